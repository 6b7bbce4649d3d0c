/*
 * Holds the lighting task's one shared record and the floor-at-zero arithmetic of its countdowns.
 */
#include "control/lite/lite_ctx.h"

#include "control/base/countdown.h"

lite_ctx_rec lite_ctx;

bool Lcd_running(const uint32_t* t) { return *t != CD_STOPPED && *t != 0; }

void Lcd_count_down(uint32_t* t, uint32_t n) {
  if (*t == CD_STOPPED) return;
  *t = *t <= n ? 0 : *t - n;
}
