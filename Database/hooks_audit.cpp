// The on-put hook of the audit ring: every block written moves the write
// position on, so the block after the newest entry always reads unwritten.
#include "Database/dict.h"
#include "Database/hooks.h"
#include "Database/index_codes.h"

namespace {
constexpr int32_t AUDIT_BLOCKS = 3000;
constexpr int32_t AUDIT_SCREEN = 50201;
}  // namespace

int Hook_audt_blocks(put_ctx* c) {
  const int32_t a = Hook_ix(c, DK_AUDTB);
  if (a < 1 || a > AUDIT_BLOCKS) return 0;
  int32_t b = a + 1;
  if (b > AUDIT_BLOCKS) {
    Db_putval(1, audt_is_wrapped);
    b = 1;
  }
  Db_putval(b, audt_next_bnum);
  const int32_t pidx = Db_pidx(audt_blocks);
  if (pidx >= 0) {
    const int32_t e = Db_elem_of(&parm_defs[pidx], b);
    if (e >= 0) Db_elem_ptr(&parm_defs[pidx], e)[0] = 0;
  }
  if (c->new_buf[0] == 0xFF) Db_putval(c->new_buf[1] << 8 | c->new_buf[2], audu_final_anum, 1);
  if (a == Db_getval(audt_view_bnum)) {
    Db_putval(0, audt_view_bnum);
    Db_putval(0, audt_view_top);
  }
  if (hook_link.current_screen && hook_link.current_screen() == AUDIT_SCREEN &&
      hook_link.request_refresh)
    hook_link.request_refresh(4);
  return 0;
}
