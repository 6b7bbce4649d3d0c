// The loggable-point list (see hist_odp.h).
#include "history/hist_odp.h"
#include "Database/engine/dim_sizes.h"

#include "Database/pnums.h"
#include "history/hist.h"
#include "history/hist_ldp.h"

namespace {

// Keeps the loggable elements sorted and free of duplicates while whole index ranges are added or
// taken out. Odp_list_update_v steps through the wanted index tuples and the parameter's stored
// run side by side, calling Odp_insert where a tuple is absent or Odp_remove where it matches.
// Entries and their count live in the database, so one change is several separate writes. Taking
// an entry out also deletes the logged points made for it.
struct odp_entry {
  int32_t pnum;
  uint8_t idx[3];
};

int Count() { return Db_getval(odp_num_of_allocated_odps); }

odp_entry Get(int pos) {
  odp_entry e{Db_getval(odp_param_num, pos), {}};
  Db_geta(e.idx, odp_param_args, pos);
  return e;
}

void Put(int pos, const odp_entry& e) {
  Db_putval(e.pnum, odp_param_num, pos);
  Db_puta(e.idx, odp_param_args, pos);
}

// The first position whose parameter is pnum or above.
int First_of(int32_t pnum, int count) {
  int pos = 1;
  while (pos <= count && Db_getval(odp_param_num, pos) < pnum) ++pos;
  return pos;
}

}  // namespace

// Keeping the sort order is up to the caller: pos is only clamped to 1..count + 1.
int Odp_insert(int32_t pnum, const int32_t idx[3], int pos) {
  const int count = Count();
  if (count >= ODP_MAX) return 9;
  if (pos < 1) pos = 1;
  if (pos > count + 1) pos = count + 1;
  // Working down from the end keeps entries from being overwritten: with count 5 and pos 3, 5
  // moves to 6, 4 to 5, 3 to 4.
  for (int k = count; k >= pos; --k) Put(k + 1, Get(k));
  odp_entry e{pnum, {}};
  for (int d = 0; d < 3; ++d) e.idx[d] = static_cast<uint8_t>(idx[d]);
  Put(pos, e);
  Db_putval(count + 1, odp_num_of_allocated_odps);
  return 0;
}

void Odp_remove(int pos) {
  const int count = Count();
  if (pos < 1 || pos > count) return;
  // Copied first, because the shift overwrites pos and the search for matching logged points still
  // needs the entry.
  const odp_entry gone = Get(pos);
  for (int k = pos; k < count; ++k) Put(k, Get(k + 1));
  Put(count, odp_entry{0, {}});
  Db_putval(count - 1, odp_num_of_allocated_odps);
  for (int n = 1; n <= DIM_LDP; ++n) {
    if (Db_getval(hist_ldp_create_time, n) == 0 ||
        Db_getval(hist_ldp_node_type, n) != HIST_NODE_PLAIN ||
        Db_getval(hist_ldp_param_num, n) != gone.pnum)
      continue;
    uint8_t args[3] = {};
    Db_geta(args, hist_ldp_param_args, n);
    if (args[0] == gone.idx[0] && args[1] == gone.idx[1] && args[2] == gone.idx[2])
      Hist_delete_ldp(n);
  }
}

int Odp_list_update_v(int mode, int32_t pnum, const db_arg* args, int nargs) {
  if (mode != ODP_ADD && mode != ODP_REMOVE) return 6;
  int32_t first[3], last[3];
  if (Db_index_range_v(first, last, pnum, args, nargs) == 0) return Db_pidx(pnum) >= 0 ? 3 : 2;
  int32_t cur[3] = {first[0], first[1], first[2]};
  int count = Count();
  int pos = First_of(pnum, count);
  bool more = true;
  if (mode == ODP_ADD) {
    while (more && pos <= count && Db_getval(odp_param_num, pos) == pnum) {
      const odp_entry e = Get(pos);
      const int c = Db_index_cmp(cur, e.idx);
      // The tuple is absent, so it goes in before e. With 2 and 4 stored, adding 1 to 4 inserts 1
      // and 3 and skips the others.
      if (c < 0) {
        if (Odp_insert(pnum, cur, pos) != 0) return 9;
        ++count;
        ++pos;
        more = Db_index_next(cur, first, last);
      } else if (c == 0) {
        more = Db_index_next(cur, first, last);
        ++pos;
      } else {
        ++pos;
      }
    }
    // The stored run is used up; the remaining tuples follow at its end.
    for (; more; more = Db_index_next(cur, first, last), ++pos)
      if (Odp_insert(pnum, cur, pos) != 0) return 9;
    return 0;
  }
  while (more && pos <= count && Db_getval(odp_param_num, pos) == pnum) {
    const int c = Db_index_cmp(cur, Get(pos).idx);
    if (c > 0) {
      ++pos;
    } else {
      if (c == 0) {
        // pos stays put, since the following entry slides into it.
        Odp_remove(pos);
        --count;
      }
      more = Db_index_next(cur, first, last);
    }
  }
  return 0;
}

void Odp_list_update_ctx(int32_t pnum, const int32_t* dim_ctx, int add) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0 || !dim_ctx) return;
  const parm_def& d = parm_defs[pidx];
  db_arg args[3];
  for (int k = 0; k < d.ndims && k < 3; ++k) args[k] = db_arg(dim_ctx[d.dims[k]]);
  Odp_list_update_v(add ? ODP_ADD : ODP_REMOVE, pnum, args, d.ndims < 3 ? d.ndims : 3);
}
