// Block stream, load side: the unit's own secrets through a load. A stream
// saved for another process (an upload) carries the secrets and guarded
// values as zeros; loading one back (a staged download of the unit's own
// upload) must not leave the unit with zero access codes, which nobody could
// log in with. A stream that carries the access codes as zeros is an
// upload's: each secret it carries as nothing but zeros keeps the value the
// unit had before the load, and the load says so.
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_stream_int.h"
#include "Database/pnums.h"
#include "platform/log.h"

namespace {

constexpr int KEPT_MAX = 16;           // secrets and guarded parameters of the dictionary
constexpr uint32_t KEPT_BYTES = 1024;  // the largest a stream carries in its own shape

struct kept_secret {
  int32_t pidx;
  int32_t count;    // elements
  uint8_t carried;  // the stream holds a record of it
  uint8_t value[KEPT_BYTES];
};
kept_secret kept[KEPT_MAX];
int kept_count = 0;

// The unit's codes, accounts and levels; not the state of a login, which a
// start begins again.
bool Is_kept(int32_t pidx) {
  return (Db_is_secret(pidx) || Db_is_guarded(pidx)) && !(parm_defs[pidx].flags_a & FA_R);
}

bool All_zero(const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// Element e of a parameter as its one-based indices, first index first.
int Indices(const parm_def* pd, int32_t e, db_arg a[3]) {
  for (int i = pd->ndims - 1; i >= 0; --i) {
    const int32_t bound = dim_defs[pd->dims[i]].bound;
    a[i] = db_arg(static_cast<int>(e % bound + 1));
    e /= bound;
  }
  return pd->ndims;
}

// The parameter's elements one after another, read through the database
// (a heap row is read where it lives).
void Read_all(const parm_def* pd, int32_t count, uint8_t* out) {
  for (int32_t e = 0; e < count; ++e) {
    db_arg a[3];
    const int n = Indices(pd, e, a);
    std::memset(out + static_cast<size_t>(e) * pd->esize, 0, pd->esize);
    Db_get_engine(OP_GETA, FORM_RAW, out + static_cast<size_t>(e) * pd->esize, pd->pnum, a, n);
  }
}

}  // namespace

void Stream_keep_secrets(db_stream* s) {
  kept_count = 0;
  if (s->object || s->check_only || s->load_mode == LOAD_IMAGE) return;
  for (int32_t pidx = 0; pidx < parm_count && pidx < STREAM_MAX_ROWS; ++pidx) {
    if (!Is_kept(pidx) || kept_count >= KEPT_MAX) continue;
    const parm_def* pd = &parm_defs[pidx];
    const int32_t count = Db_elem_count(pd);
    if (count <= 0 || static_cast<int64_t>(count) * pd->esize > KEPT_BYTES) continue;
    kept_secret& k = kept[kept_count++];
    k.pidx = pidx;
    k.count = count;
    k.carried = 0;
    Read_all(pd, count, k.value);
  }
}

void Stream_secret_carried(const db_stream* s) {
  for (int i = 0; i < kept_count; ++i)
    if (kept[i].pidx == s->pidx) kept[i].carried = 1;
}

void Stream_restore_secrets() {
  std::string names;
  uint8_t now[KEPT_BYTES];
  // An upload's stream: it carries the access codes, every one of them zero
  // (which no unit has: zero is no code). A stream that does not is taken as
  // it stands, its values out of range made defaults as ever.
  bool upload = false;
  for (int i = 0; i < kept_count; ++i) {
    const kept_secret& k = kept[i];
    const parm_def* pd = &parm_defs[k.pidx];
    if (pd->pnum != syst_auth_codes || !k.carried) continue;
    Read_all(pd, k.count, now);
    upload = All_zero(now, static_cast<uint32_t>(k.count) * pd->esize);
  }
  for (int i = 0; i < kept_count && upload; ++i) {
    const kept_secret& k = kept[i];
    const parm_def* pd = &parm_defs[k.pidx];
    const uint32_t bytes = static_cast<uint32_t>(k.count) * pd->esize;
    if (!k.carried || All_zero(k.value, bytes)) continue;
    Read_all(pd, k.count, now);
    if (!All_zero(now, bytes)) continue;
    for (int32_t e = 0; e < k.count; ++e) {
      db_arg a[3];
      const int n = Indices(pd, e, a);
      Db_put_engine(OP_PUTA, FORM_RAW, k.value + static_cast<size_t>(e) * pd->esize, pd->pnum, a,
                    n);
    }
    names += (names.empty() ? "" : ", ") + std::string(Db_parm_name(k.pidx));
  }
  kept_count = 0;
  if (!names.empty())
    Log_printf(
        "Load: the stream carries zeros for the unit's secrets; the unit keeps its own (%s)\n",
        names.c_str());
}
