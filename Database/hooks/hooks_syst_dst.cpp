// On-put hooks of the daylight-saving rule: syst_dst_active follows a changed
// rule at once, not only at the next start-up or set-time, and the other units
// of the site get the changed rule.
#include "Database/engine/dict.h"
#include "Database/hooks/hooks.h"
#include "slib/rtim.h"

namespace {

int Rule_changed(put_ctx* c) {
  Update_dst_flag();
  if (Hook_changed(c)) Broadcast_parm_change(c);
  return 0;
}

}  // namespace

int Hook_syst_dst_sf_month(put_ctx* c) { return Rule_changed(c); }
int Hook_syst_dst_sf_week(put_ctx* c) { return Rule_changed(c); }
int Hook_syst_dst_sf_day(put_ctx* c) { return Rule_changed(c); }
int Hook_syst_dst_sf_time(put_ctx* c) { return Rule_changed(c); }
int Hook_syst_dst_fb_month(put_ctx* c) { return Rule_changed(c); }
int Hook_syst_dst_fb_week(put_ctx* c) { return Rule_changed(c); }
int Hook_syst_dst_fb_day(put_ctx* c) { return Rule_changed(c); }
int Hook_syst_dst_fb_time(put_ctx* c) { return Rule_changed(c); }
