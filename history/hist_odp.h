// The loggable-point list (odp_*): plain parameter elements that may be
// logged, sorted by parameter number, then by their three indices; at most
// 300 entries, no duplicates. The on-put hooks of the parameters that define
// loggable values keep it current.
#pragma once
#include <cstdint>

#include "Database/engine/db.h"

constexpr int ODP_MAX = 300;
constexpr int ODP_ADD = 0xFFFF;
constexpr int ODP_REMOVE = 65500;

// Adds (ODP_ADD) or removes (ODP_REMOVE) every element that the index
// arguments name (wildcards allowed). 0; 9 when the list is full; 3 for bad
// indices of a known parameter, 2 for an unknown one; 6 for another mode.
int Odp_list_update_v(int mode, int32_t pnum, const db_arg* args, int nargs);
template <class... A>
inline int Odp_list_update(int mode, int32_t pnum, A... ix) {
  const db_arg args[sizeof...(A) + 1] = {db_arg(ix)...};
  return Odp_list_update_v(mode, pnum, args, static_cast<int>(sizeof...(A)));
}
// The same for the element a hook's context names: the indices under the
// parameter's dimension kinds.
void Odp_list_update_ctx(int32_t pnum, const int32_t* dim_ctx, int add);

// Inserts an entry at position pos (1-based): 0, or 9 when the list is full.
int Odp_insert(int32_t pnum, const int32_t idx[3], int pos);
// Removes the entry at pos and deletes the logged points of exactly it.
void Odp_remove(int pos);
