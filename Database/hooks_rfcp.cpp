// On-put hooks of the compressor settings.
#include "Database/dict.h"
#include "Database/dimkinds.h"
#include "Database/refr_link.h"

refr_links refr_link = {};

// Releasing an oil lock-out returns the group of the put to its normal
// pattern set (a nonzero store, changed or not).
int Hook_rfcp_clear_oil_lock(put_ctx* ctx) {
  if (ctx->val.i == 0 || !refr_link.use_normal_patterns) return 0;
  int g = ctx->dim_ctx[DK_SG];
  if (g >= 1 && g <= 5) refr_link.use_normal_patterns(g);
  return 0;
}
