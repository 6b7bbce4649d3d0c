// On-put hooks of the compressor settings.
#include "Database/hooks.h"

// Releasing an oil lock-out returns the group of the put to its normal
// pattern set (on every nonzero store, changed or not).
int Hook_rfcp_clear_oil_lock(put_ctx* ctx) {
  int32_t g = Hook_ix(ctx, DK_SG);
  if (ctx->val.i != 0 && g >= 1 && g <= 5 && hook_link.use_normal_patterns)
    hook_link.use_normal_patterns(g);
  return 0;
}
