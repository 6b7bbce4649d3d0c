// The hooks in effect: the dictionary's columns, with registrations on top.
#include "Database/engine/hook_registry.h"

#include "Database/engine/db_quick.h"

put_hook_fn* hook_put_tab = nullptr;
text_hook_fn* hook_text_tab = nullptr;
init_fn* hook_init_tab = nullptr;

namespace {

// The tables are made once, on the first registration, and live as long as the
// program: the engines read them on every put.
void make_tables() {
  if (hook_put_tab) return;
  hook_put_tab = new put_hook_fn[parm_count];
  hook_text_tab = new text_hook_fn[parm_count];
  hook_init_tab = new init_fn[parm_count];
  for (int i = 0; i < parm_count; ++i) {
    hook_put_tab[i] = parm_defs[i].on_put;
    hook_text_tab[i] = parm_defs[i].text_hook;
    hook_init_tab[i] = parm_defs[i].initialiser;
  }
}

}  // namespace

int Hook_set_put(int32_t pnum, put_hook_fn fn, put_hook_fn* prev) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return 2;
  make_tables();
  if (prev) *prev = hook_put_tab[pidx];
  hook_put_tab[pidx] = fn;
  Db_quick_put_hook_changed(pidx);
  return 0;
}

int Hook_set_text(int32_t pnum, text_hook_fn fn, text_hook_fn* prev) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return 2;
  make_tables();
  if (prev) *prev = hook_text_tab[pidx];
  hook_text_tab[pidx] = fn;
  return 0;
}

int Hook_set_init(int32_t pnum, init_fn fn, init_fn* prev) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return 2;
  make_tables();
  if (prev) *prev = hook_init_tab[pidx];
  hook_init_tab[pidx] = fn;
  return 0;
}

void Hook_reset_all() {
  if (!hook_put_tab) return;
  for (int i = 0; i < parm_count; ++i) {
    hook_put_tab[i] = parm_defs[i].on_put;
    hook_text_tab[i] = parm_defs[i].text_hook;
    hook_init_tab[i] = parm_defs[i].initialiser;
    Db_quick_put_hook_changed(i);
  }
}
