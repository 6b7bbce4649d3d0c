// Shared state of the clock task's files.
#pragma once
#include <cstdint>

#include "slib/rtim.h"

namespace rtim {

// Parameters the clock task uses, by number (0: not in the dictionary).
struct parms {
  int32_t year, month, day, dow, time, day_min, day_sec, min_sec, tot_sec, on_sec, bit_day;
  int32_t dst_enable, dst_active, sf_month, sf_week, sf_day, sf_time, fb_month, fb_week, fb_day,
      fb_time, utc_offset;
  int32_t hol_config, hol_start_month, hol_start_day, hol_end_month, hol_end_day, hol_open,
      hol_close, bh_open, bh_closed;
  int32_t stat_day, io_status, connected_units, sctn_groups, num_ahu, ahu_method;
  int32_t digi_last_change, cal_last_change, ro_end_of_delay, ro_next_end_of_delay,
      generic_timestamp;
  int32_t digi_value, digi_rt_today, digi_rt_yday, digi_cyc_today, digi_cyc_yday, digi_total,
      digi_maint;
  int32_t anlg_value, anlg_rt_today, anlg_rt_yday, anlg_avg_today, anlg_avg_yday,
      anlg_avgtime_today, anlg_total;
  int32_t temp_cntl_vo, algo_status;
  // Lighting statistics: [0] panels of the first kind, [1] of the second
  // kind, [2] zones.
  int32_t lite_state[3];
  int32_t lite_rt_today[3], lite_rt_yday[3], lite_cyc_today[3], lite_cyc_yday[3], lite_total[3],
      lite_maint[3];
};
const parms& P();

extern rtim_state st;

}  // namespace rtim
