// The texts the request server's families share: phrases and list items in
// the request's language and the display name of a circuit.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "links/quill_server.h"

namespace {

// Builds display texts by joining database fields with phrases in the language set in
// quill_state.quill_lang at the time of the call. Circuit_name_text looks for the rack that holds
// a suction group and hands it to Quill_point_name, which picks between a generic device's name,
// the subcooler phrase and a fixture name. Names go into the caller's buffer, cut to its size.
constexpr int CIRCUIT_SUBCOOLER = 1, CIRCUIT_GENERIC = 6;
constexpr int TEXT = 48;

// The name of a circuit served by a generic device, with its marker: "?"
// when no device description is installed, "a" when the description's
// category says so.
void Generic_name(char* out, size_t size, int group, int circuit) {
  bp_addr a{};
  Db_getbpaddr(&a, rfgn_addr, group, circuit, 1);
  const int n = a.bpidx;
  char name[TEXT] = "";
  if (n) Db_gets(name, octl_description, n, 1);
  // An installed description is used as it stands, without a marker. A circuit with no point index
  // (n is 0) has neither text to look up and gets "no name".
  if (name[0] || n == 0) {
    snprintf(out, size, "%s", name[0] ? name : "no name");
    return;
  }
  Db_gets(name, octl_name, IDX_BPINDEX, n);
  if (!name[0]) snprintf(name, sizeof name, "%s", "no name");
  const int slot = Db_getval(octl_generic_file_idx, IDX_BPINDEX, n);
  // When neither marker applies the space stays, so a name built on this path ends in one extra
  // character.
  char mark = ' ';
  if (slot == 0) mark = '?';
  else if (Db_getval(octl_generic_category, slot, 2) & 1) mark = 'a';
  snprintf(out, size, "%s%c", name, mark);
}

}  // namespace

const char* Quill_phrase(int id) { return Get_phrase_in_lang(id, quill_state.quill_lang); }

const char* Quill_list_text(int list, int value) {
  return Get_list_phrase_in_lang(list, value, quill_state.quill_lang);
}

char* Quill_point_name(char* out, size_t size, int rack, int group, int circuit) {
  if (!out || size == 0) return out;
  const int t = Db_getval(rfct_type, group, circuit);
  if (t == CIRCUIT_GENERIC) {
    Generic_name(out, size, group, circuit);
    return out;
  }
  char fixture[TEXT];
  // The circuit's own number is shown except for a subcooler, which is counted by its own index.
  int number = circuit;
  if (t == CIRCUIT_SUBCOOLER) {
    snprintf(fixture, sizeof fixture, "%s", Quill_phrase(FPH_Subcooler));
    number = Db_getval(rfct_subc_index, group, circuit);
  } else {
    const int item = Db_getval(rfct_fixture_name_num, group, circuit);
    if (Get_list_phrase_id(LIS_CASE_FIXTURE_NAME, item) == FPH_User_Def)
      Db_gets(fixture, rfct_edited_name, group, circuit);
    else snprintf(fixture, sizeof fixture, "%s", Quill_list_text(LIS_CASE_FIXTURE_NAME, item));
  }
  char rack_id[TEXT] = "";
  Db_gets(rack_id, refr_racks_id, rack);
  // With fixture "Dairy", rack id "A", suction text "2" and number 5 the result is "Dairy A25".
  snprintf(out, size, "%s %s%s%d", fixture, rack_id,
           Quill_list_text(LIS_SUCTION_ID, Db_getval(rfsg_sctn_grps_id, group)), number);
  return out;
}

char* Circuit_name_text(char* out, size_t size, int group, int circuit) {
  // The first rack whose table lists the group wins. A group below 1 skips the search, so a zero
  // entry in the table can't match it, and the answer is "n error".
  for (int r = 1; r <= DIM_RK && group >= 1; ++r)
    for (int i = 1; i <= DIM_SG; ++i)
      if (Db_getval(refr_sctn_grp_index, r, i) == group)
        return Quill_point_name(out, size, r, group, circuit);
  if (out && size) snprintf(out, size, "%s", "n error");
  return out;
}

char* Quill_zone_name(char* out, size_t size, int zone) {
  if (!out || size == 0) return out;
  const int item = Db_getval(lite_zone_name_type, zone);
  if (Get_list_phrase_id(LIS_LIGHTING_ZONE, item) == FPH_User_Def) {
    char t[TEXT] = "";
    Db_gets(t, lite_zone_edited_name, zone);
    snprintf(out, size, "%s", t);
  } else {
    snprintf(out, size, "%s", Quill_list_text(LIS_LIGHTING_ZONE, item));
  }
  return out;
}
