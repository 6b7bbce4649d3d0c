// The on-put hook of the audit ring: every block written moves the write
// position on, so the block after the newest entry always reads unwritten.
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {
// Keeps the audit ring's position, session summary and viewer in step with the blocks written to
// it. A session start stores its number, time, level and origin, then puts a header block at the
// next position. That put runs the block hook, which advances the position, wraps it past the last
// block and marks the new position unwritten.
constexpr int32_t AUDIT_SCREEN = 50201;
}  // namespace

int Hook_audt_blocks(put_ctx* c) {
  const int32_t a = Hook_ix(c, DK_AUDTB);
  if (a < 1 || a > DIM_AUDTB) return 0;
  int32_t b = a + 1;
  if (b > DIM_AUDTB) {
    Db_putval(1, audt_is_wrapped);
    b = 1;
  }
  Db_putval(b, audt_next_bnum);
  const int32_t pidx = Db_pidx(audt_blocks);
  if (pidx >= 0) {
    // Cleared through the element pointer because a put to audt_blocks would run this hook again
    // and advance the position once more.
    const int32_t e = Db_elem_of(&parm_defs[pidx], b);
    if (e >= 0) Db_elem_ptr(&parm_defs[pidx], e)[0] = 0;
  }
  // A session header carries its number high byte first: 300 arrives as 1 and 44, and 1 << 8 | 44
  // gives 300.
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

void Hook_audit_session(int32_t n, const uint8_t when[5], int32_t level, int32_t origin) {
  const uint8_t header[11] = {0xFF,
                              static_cast<uint8_t>(n >> 8),
                              static_cast<uint8_t>(n),
                              when[0],
                              when[1],
                              when[2],
                              when[3],
                              when[4],
                              static_cast<uint8_t>(level >> 8),
                              static_cast<uint8_t>(level),
                              static_cast<uint8_t>(origin)};
  Db_putval(n, audu_first_anum, 1);
  Db_puta(when, audu_ymdhm_auth, 1);
  Db_putval(level, audu_level, 1);
  Db_putval(origin, audu_origin, 1);
  Db_puta(header, audt_blocks, Db_getval(audt_next_bnum));
}
