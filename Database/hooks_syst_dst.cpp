// On-put hooks of the daylight-saving rule: syst_dst_active follows a changed
// rule at once, not only at the next start-up or set-time.
#include "Database/dict.h"
#include "slib/rtim.h"

namespace {

int Rule_changed() {
  Update_dst_flag();
  return 0;
}

}  // namespace

int Hook_syst_dst_sf_month(put_ctx*) { return Rule_changed(); }
int Hook_syst_dst_sf_week(put_ctx*) { return Rule_changed(); }
int Hook_syst_dst_sf_day(put_ctx*) { return Rule_changed(); }
int Hook_syst_dst_sf_time(put_ctx*) { return Rule_changed(); }
int Hook_syst_dst_fb_month(put_ctx*) { return Rule_changed(); }
int Hook_syst_dst_fb_week(put_ctx*) { return Rule_changed(); }
int Hook_syst_dst_fb_day(put_ctx*) { return Rule_changed(); }
int Hook_syst_dst_fb_time(put_ctx*) { return Rule_changed(); }
