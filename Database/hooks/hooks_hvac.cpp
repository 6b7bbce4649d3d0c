// On-put hooks of the air-handler settings.
#include "Database/hooks/hooks.h"

// A request to clear the supply-fan inverter bypass: the bypass relay is
// released to control and the HVAC task sees the request on its next run.
int Hook_hvfn_clear_inv_bypass(put_ctx* ctx) {
  if (ctx->val.i == 0) return 0;
  Hook_put_point(ctx, digi_override_status, hvfn_inv_bypass, 0);
  Hook_put_ctx(ctx, hvfn_inv_bypass_stat, 2);
  return 0;
}
