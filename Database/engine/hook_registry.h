// The per-parameter hooks the engines call. The dictionary's hook columns give
// each parameter its hooks; code that is linked in later (or a test) can put a
// hook in place of the dictionary's, or take one away, by parameter number.
#pragma once
#include <cstdint>
#include "Database/engine/dict.h"

// Tables of the hooks in effect, one entry per pidx; null until the first
// registration (then the dictionary's columns apply).
extern put_hook_fn* hook_put_tab;
extern text_hook_fn* hook_text_tab;
extern init_fn* hook_init_tab;

inline put_hook_fn Hook_put_of(int32_t pidx) {
  return hook_put_tab ? hook_put_tab[pidx] : parm_defs[pidx].on_put;
}
inline text_hook_fn Hook_text_of(int32_t pidx) {
  return hook_text_tab ? hook_text_tab[pidx] : parm_defs[pidx].text_hook;
}
inline init_fn Hook_init_of(int32_t pidx) {
  return hook_init_tab ? hook_init_tab[pidx] : parm_defs[pidx].initialiser;
}

// Install fn (null: none) as the hook of a parameter. Returns 0, or 2 (PNUM)
// for an unknown parameter number. The previous hook is written to *prev when
// prev is not null.
int Hook_set_put(int32_t pnum, put_hook_fn fn, put_hook_fn* prev = nullptr);
int Hook_set_text(int32_t pnum, text_hook_fn fn, text_hook_fn* prev = nullptr);
int Hook_set_init(int32_t pnum, init_fn fn, init_fn* prev = nullptr);
// Back to the dictionary's hooks everywhere.
void Hook_reset_all();
