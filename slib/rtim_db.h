// Parameter access of the clock task and the supervisor. The database sits
// above them: when it starts it installs the numbers of their parameters
// (bound to its generated constants, so a parameter the dictionary lacks
// breaks the build) and its read and write calls. A parameter is read or
// written with exactly the indices its dictionary row has: one whose row has
// another shape reads as 0 and is not written, so rules that depend on it stay
// inactive rather than act on the wrong element. Until the database is
// installed every number is 0, reads give 0 and writes do nothing.
#pragma once
#include <cstdint>

namespace rtim {

// The parameters the clock task and the supervisor use, by number.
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
  // The supervisor's: network time in use, date and time display formats.
  int32_t ntp, date_fmt, time_fmt;
};

}  // namespace rtim

namespace rtim_db {

// What the database installs. n is the number of one-based indices given.
struct access {
  const rtim::parms* parms;
  int32_t (*get)(int32_t pnum, int n, int i1, int i2);
  void (*put)(int32_t pnum, int32_t value, int n, int i1, int i2, bool global);
  bool (*has)(int32_t pnum, int n);
  void (*clear_all)(int32_t pnum);
};
// Installed by the database start-up; null uninstalls. Must outlive its use.
void Install(const access* a);

// The bound numbers (all 0 before the database is installed).
const rtim::parms& Parms();
// Whether the parameter exists with n indices.
bool Has(int32_t pnum, int n);
int32_t Get(int32_t pnum);
int32_t Get(int32_t pnum, int i1);
int32_t Get(int32_t pnum, int i1, int i2);
void Put(int32_t pnum, int32_t value);
void Put(int32_t pnum, int32_t value, int i1);
void Put(int32_t pnum, int32_t value, int i1, int i2);
// Global put (broadcast to the other units) of one element.
void Gl_put(int32_t pnum, int32_t value, int i1);
// Adds delta to one element.
void Add(int32_t pnum, int32_t delta, int i1, int i2 = 0);
// Every element of the parameter to 0 (no hooks, no broadcast).
void Clear_all(int32_t pnum);

}  // namespace rtim_db
