// Database-backed entries of the lower services' link tables (see db_links.h).
#include "Database/db_links.h"

#include <strings.h>

#include "Database/db.h"
#include "Database/dict.h"
#include "slib/util.h"

namespace {

// Lets lower services read a few database values without knowing the dictionary. The install step
// looks the parameters up by name, keeps their numbers in pn, and hooks a reader into util_link
// only where the lookup succeeded. The readers use pn unchecked, so that step has to run before
// them.
constexpr int UCONN_COUNT = 4;
constexpr int UCONN_UNUSED = 255;
constexpr int AUTH_LOGGED_OUT = 7;
constexpr int NEURON_ID_BYTES = 6;

// Number of a parameter by name when its row has ndims dimensions; 0 when the
// dictionary has no such row (the reader then stays unwired).
int32_t Pnum_of(const char* name, int ndims) {
  // The first name match, ignoring case, settles the answer: a row of another shape gives 0 and
  // the search stops.
  for (int p = 0; p < parm_count; ++p)
    if (strcasecmp(Db_parm_name(p), name) == 0)
      return parm_defs[p].ndims == ndims ? parm_defs[p].pnum : 0;
  return 0;
}

struct link_pnums {
  int32_t uconn_info, auth_level, uconn_vals;
  int32_t rl_QX, new_db_time, first_JX_time, neuron_id;
};
link_pnums pn;

bool Uconn_ok(int conn) { return conn >= 1 && conn <= UCONN_COUNT; }

// A connection outside 1..4 answers 255, as an unused one, without a database read.
int Uconn_info(int conn) { return Uconn_ok(conn) ? Db_getval(pn.uconn_info, conn) : UCONN_UNUSED; }

int Auth_level(int conn) {
  return Uconn_ok(conn) ? Db_getval(pn.auth_level, conn) : AUTH_LOGGED_OUT;
}

int32_t Uconn_val(int conn, int elem) {
  if (!Uconn_ok(conn) || elem < 1 || elem > UCONN_COUNT) return 0;
  return Db_getval(pn.uconn_vals, conn, elem);
}

bool Unit_ident(unit_ident* out) {
  out->rl_QX = static_cast<uint16_t>(Db_getval(pn.rl_QX));
  out->new_db_time = Db_getval(pn.new_db_time);
  out->first_JX_time = Db_getval(pn.first_JX_time);
  // Array elements count from 1, so byte 0 comes from element 1.
  for (int k = 0; k < NEURON_ID_BYTES; ++k)
    out->neuron_id[k] = static_cast<uint8_t>(Db_getval(pn.neuron_id, k + 1));
  return true;
}

}  // namespace

void Db_install_links() {
  pn.uconn_info = Pnum_of("syst_uconn_info", 1);
  pn.auth_level = Pnum_of("syst_auth_level", 1);
  pn.uconn_vals = Pnum_of("syst_uconn_vals", 2);
  pn.rl_QX = Pnum_of("quik_rl_QX", 0);
  pn.new_db_time = Pnum_of("quik_new_db_time", 0);
  pn.first_JX_time = Pnum_of("quik_first_JX_time", 0);
  pn.neuron_id = Pnum_of("quik_QX_neuron_id", 1);

  if (!util_link.uconn_info && pn.uconn_info) util_link.uconn_info = Uconn_info;
  if (!util_link.auth_level && pn.auth_level) util_link.auth_level = Auth_level;
  if (!util_link.uconn_val && pn.uconn_vals) util_link.uconn_val = Uconn_val;
  // Unit_ident reads all four parameters and reports success unconditionally, so it is hooked only
  // when every number was found.
  if (!util_link.unit_ident && pn.rl_QX && pn.new_db_time && pn.first_JX_time && pn.neuron_id)
    util_link.unit_ident = Unit_ident;
}
