// On-put hooks of the condenser settings.
#include "Database/hooks.h"

// A request to clear the fan-drive bypass: the bypass output is released to
// control and the drive supervision sees the request on its next pass.
int Hook_rfcd_clear_inv_bypass(put_ctx* ctx) {
  if (ctx->val.i == 0) return 0;
  Hook_put_point(ctx, digi_override_status, rfcd_inv_bypass, 0);
  Hook_put_ctx(ctx, rfcd_inv_bypass_stat, 2);
  return 0;
}

// Switching lead rotation starts again from the first fan stage.
int Hook_rfcd_auto_rotate(put_ctx* ctx) {
  int32_t r = Hook_ix(ctx, DK_RK);
  if (r >= 1 && r <= 5 && hook_link.reset_lead_cond_fan) hook_link.reset_lead_cond_fan(r);
  return 0;
}
