// The helpers every hook file shares (see hooks.h).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Database/engine/db_heap.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "platform/log.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

// Starts with null pointers, so a caller has to test a link before using it.
hook_links hook_link = {};

bool Hook_unit_role() { return unit_type == QX; }

namespace {

// Holds 63 characters; a longer rule is cut.
char last_refusal[64] = "";
task_id refusal_task = NO_TASK;  // the watching task

}  // namespace

// The task that is about to put calls this first, to drop any older text and have its own refusals
// kept. A later call from another task takes over the watch.
void Hook_refusal_start() {
  last_refusal[0] = '\0';
  refusal_task = Current_task_id();
}

// Points at the shared buffer, which the next start or watched refusal overwrites. Empty means
// nothing was refused since the start.
const char* Hook_last_refusal() { return last_refusal; }

// Returns DB_VAL so that a hook can return the call itself. Every refusal is logged, but only the
// watching task's text is kept.
int Hook_refuse(const put_ctx* c, const char* rule) {
  const int32_t pidx = c->pidx >= 0 ? c->pidx : Db_pidx(c->pnum);
  char ix[48] = "";
  if (pidx >= 0 && c->dim_ctx) {
    const parm_def& d = parm_defs[pidx];
    int len = 0;
    // Builds the index text from at most three dimensions: indices 2 and 5 give "[2,5]", and a
    // parameter without dimensions gets no brackets.
    for (int k = 0; k < d.ndims && k < 3; ++k)
      len += std::snprintf(ix + len, sizeof ix - len, "%s%d", k ? "," : "[",
                           static_cast<int>(c->dim_ctx[d.dims[k]]));
    if (d.ndims) std::snprintf(ix + len, sizeof ix - len, "]");
  }
  Log_printf("%s%s refused: %s\n", pidx >= 0 ? Db_parm_name(pidx) : "?", ix, rule);
  if (Current_task_id() == refusal_task)
    std::snprintf(last_refusal, sizeof last_refusal, "%s", rule ? rule : "");
  return DB_VAL;
}

// For values written without a put: a heap parameter is posted, and the change is counted in
// either case.
void Hook_stored_directly(int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return;
  if (parm_defs[pidx].flags_b & FB_HEAP) Db_heap_post(pidx);
  Db_count_change(pnum);
}

void Hook_queue_recalcs(int32_t per_pnum, int words, int32_t i1, int32_t i2) {
  const parm_def* per = Db_parm_def(per_pnum);
  const parm_def* pend = Db_parm_def(dbsy_calc_pt_pending);
  if (!per || !pend) return;
  // A three-dimensional table is indexed by i1, i2 and word; otherwise by i1 and word, with i2
  // unused.
  const int32_t e = per->ndims == 3 ? Db_elem_of(per, i1, i2, 1) : Db_elem_of(per, i1, 1, 1);
  if (e < 0) return;
  // The smallest of the three limits keeps the loop inside both tables.
  const int32_t n =
      std::min<int32_t>({words, Db_elem_count(pend), dim_defs[per->dims[per->ndims - 1]].bound});
  // OR keeps requests already pending: 5 combined with 3 leaves 7.
  for (int32_t w = 0; w < n; ++w)
    Db_store_int(pend, w, Db_load_int(pend, w) | Db_load_int(per, e + w));
}

int Hook_put_ctx(const put_ctx* c, int32_t pnum, int32_t value) {
  return Db_putval(value, pnum, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx));
}

int32_t Hook_get_ctx(const put_ctx* c, int32_t pnum) {
  return Db_getval(pnum, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx));
}

// The map element at the context's indices selects the point whose bp_pnum is written.
int Hook_put_point(const put_ctx* c, int32_t bp_pnum, int32_t map_pnum, int32_t value) {
  return Db_putval(value, bp_pnum, map_pnum, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx));
}

int Hook_map_special(const put_ctx* c, int32_t map_pnum, int32_t value, int kind, int32_t first,
                     int32_t last) {
  if (kind == 0) return Hook_put_ctx(c, map_pnum, value);
  int32_t dims[NUM_DIM_KINDS];
  // A copy is stepped, so the caller's context keeps its own index.
  std::memcpy(dims, c->dim_ctx, sizeof dims);
  int res = DB_AOK;
  for (int32_t i = first; i <= last; ++i) {
    dims[kind] = i;
    const int r = Db_putval(value, map_pnum, IDX_CTX, static_cast<const int32_t*>(dims));
    // Later elements are still put after a failure, and the first error is the one returned.
    if (res == DB_AOK) res = r;
  }
  return res;
}

// Handles shrinking only; a growing count allocates nothing here.
int Hook_count_change(const put_ctx* c, int32_t map_pnum, int kind, int32_t o, int32_t n) {
  if (n >= o) return DB_AOK;
  const parm_def* d = Db_parm_def(map_pnum);
  if (!d) return DB_PNUM;
  int32_t bound = 0;
  for (int k = 0; k < d->ndims; ++k)
    if (d->dims[k] == kind) bound = dim_defs[kind].bound;
  if (bound == 0) return DB_DIM;
  // Clamped to the dimension: with bound 8, going from 12 to 5 frees 6..8, and a negative n frees
  // from 1.
  return Hook_map_special(c, map_pnum, BP_FREE, kind, n < 0 ? 1 : n + 1, o > bound ? bound : o);
}

int32_t Hook_rack_of_sg(int32_t sg) {
  int32_t dims[NUM_DIM_KINDS] = {};
  dims[DK_SG] = sg;
  put_ctx tc{};
  tc.dim_ctx = dims;
  Db_ctx_rack_of_sg(&tc);
  return dims[DK_RK];
}

int Hook_rack_groups(int32_t r, int32_t groups[5]) {
  int n = 0;
  if (r < 1 || r > 5) return 0;
  const int32_t count = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  for (int32_t i = 1; i <= count && i <= 5; ++i) {
    const int32_t g = Db_getval(refr_sctn_grp_index, r, i);
    // Entries outside 1..5 are skipped and the rest closed up: 3, 0, 4 gives 3, 4 and a result of
    // 2. Elements past the result are not written.
    if (g >= 1 && g <= 5) groups[n++] = g;
  }
  return n;
}

// Falls back to Get_phrase, which takes no language, when the link is unset or has no text.
const char* Hook_phrase(int id, int lang) {
  if (hook_link.phrase_in_lang)
    if (const char* t = hook_link.phrase_in_lang(id, lang)) return t;
  return Get_phrase(id);
}

const char* Hook_list_text(int list_id, int value, int lang) {
  if (hook_link.list_text)
    if (const char* t = hook_link.list_text(list_id, value, lang)) return t;
  return Hook_phrase(0, lang);
}
