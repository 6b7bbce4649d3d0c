// Heat reclaim of a rack: up to four stages, each sending discharge heat to
// an air handler, a water heater or an outside demand. Low or high discharge
// pressure and a low receiver level shut the stages down until released; a
// daily flush runs a stage that has not cycled that day.
#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"
#include "slib/util.h"

namespace {

enum : int {
  HR_ON = 0,
  HR_OFF = 1,
  HR_MANUAL_ON = 2,
  HR_MANUAL_OFF = 3,
  HR_FLUSH = 4,
  HR_LOW_DISCH = 5,
  HR_LIQ_LEVEL = 6,
  HR_HIGH_DISCH = 7
};
enum : int { HR_TYPE_HVAC = 4, HR_TYPE_INPUT = 6 };
enum : int { LEVEL_SENSOR = 0, LEVEL_SWITCH = 1 };
constexpr int SENSOR_DROPLEG_PSI = 4;
constexpr int MAX_STAGES = 4;

bool Shutdown_status(int s) { return s == HR_LOW_DISCH || s == HR_LIQ_LEVEL || s == HR_HIGH_DISCH; }

// Heating statuses of an air handler in which it takes reclaimed heat.
bool Heating(int s) { return (s >= 7 && s <= 11) || s == 15 || s == 16; }

// The rack's condenser control pressure.
bool Control_pressure(float* p) {
  return Analog_in(p,
                   Cv(rfcd_cntl_sensor_type) == SENSOR_DROPLEG_PSI ? rfcd_dleg_psi : rfcd_dsch_psi);
}

struct stage_state {
  int prev, status;
  bool shut, release;
};

// A latched shutdown: `trip` shuts now; otherwise a stage already shut for
// the same reason stays shut and `free` marks its release.
void Latch(stage_state* s, int reason, bool trip, bool free) {
  if (trip) {
    s->status = reason;
    s->shut = true;
  } else if (s->prev == reason) {
    s->shut = true;
    s->release = free;
  }
}

void Shutdowns(stage_state* s) {
  float p = 0;
  if (!s->shut && Cv(rfhr_shut_lo_dsch_psi_enabl) && Control_pressure(&p))
    Latch(s, HR_LOW_DISCH, p<Cf(rfhr_shut_psi_sp), p> Cf(rfhr_shut_psi_sp_cutin));
  if (!s->shut && Cv(rfhr_shut_hi_dsch_psi_enabl) && Control_pressure(&p))
    Latch(s, HR_HIGH_DISCH, p > Cf(rfhr_shut_hi_psi_sp_cutout), p < Cf(rfhr_shut_hi_psi_sp_cutin));
  if (s->shut || !Cv(rfhr_shut_low_liq_lvl_enabl)) return;
  switch (Cv(rfsu_mntr_liq_lvl_type)) {
    case LEVEL_SENSOR: {
      float level = 0;
      const bool reads = Analog_in(&level, rfsu_liq_lvl_anlg_inp);
      Latch(s, HR_LIQ_LEVEL, reads && level < Cf(rfhr_liq_lvl_sp),
            reads && level > Cf(rfhr_liq_lvl_sp_cutin));
      break;
    }
    case LEVEL_SWITCH: {
      int on = 0;
      const bool low = Digital_in(&on, rfsu_liq_lvl_digi_inp) && on;
      Latch(s, HR_LIQ_LEVEL, low, true);
      break;
    }
    default: break;
  }
}

void Run_stage(int r, int h) {
  const int output = Digital_state(rfhr_outp);
  switch (Point_configured(rfhr_outp) ? Digital_override(rfhr_outp) : 0) {
    case 1:
    case 2:
    case 3:
      // Held by the operator: shown, never written.
      Cput(output ? HR_MANUAL_ON : HR_MANUAL_OFF, rfhr_algo_status);
      return;
    default: break;
  }
  stage_state s{Cv(rfhr_algo_status), output ? HR_ON : HR_OFF, false, false};
  const int start = Cv(rfhr_flush_start_time) / 100 * 60 + Cv(rfhr_flush_start_time) % 100;
  int end = start + Cv(rfhr_flush_duration);
  if (end >= 1440) end -= 1440;
  if (Cv(rfhr_flush_cyc_enabl) && s.prev != HR_ON &&
      Get_at_point(digi_stat_cyc_today, rfhr_outp) == 0 && Time_in_window(start, end)) {
    s.status = HR_FLUSH;
    s.shut = true;
  }
  Shutdowns(&s);
  uint16_t* min_off = &refr_cd.rack[r].t[CD_RK_RECLAIM_MIN_OFF];
  const int min_off_time = Cv(rfhr_min_off_time);
  if (s.shut) {
    if (Shutdown_status(s.status) && s.status != s.prev && min_off_time != 0)
      Set_timer16(min_off, static_cast<uint16_t>(min_off_time));
    if (Shutdown_status(s.prev)) {
      // A countdown another stage stopped counts as run out: the latch must
      // not outlive its release.
      if (s.release && (min_off_time == 0 || !Timer16_running(min_off))) {
        s.status = HR_OFF;
        s.shut = false;
      } else {
        s.status = s.prev;
      }
    }
    Digital_out(s.status == HR_FLUSH ? 1 : 0, rfhr_outp);
  }
  Cput(s.status, rfhr_algo_status);
  Put_at_point(s.shut ? 1 : 0, digi_ignore_broadcast, rfhr_outp);
  if (s.shut) return;
  Stop_timer16(min_off);
  switch (Cv(rfhr_type)) {
    case HR_TYPE_HVAC:
      if (Cv(rfhr_use_htrm_status))
        Digital_out(Heating(Db_getval(hvht_htrm_status, Cv(rfhr_use_htrm_status_addr) + 1,
                                      Cv(rfhr_use_htrm_status_unit), Cv(rfhr_use_htrm_status_stge)))
                        ? 1
                        : 0,
                    rfhr_outp);
      break;
    case HR_TYPE_INPUT: {
      int in = 0;
      Digital_in(&in, rfhr_global_inp);
      Digital_out(in ? 1 : 0, rfhr_outp);
      break;
    }
    default: {
      float t = 0;
      if (!Analog_in(&t, rfhr_water_temp)) break;
      if (!Alarm_override_running()) Check_alarm(alm_type::LO_WATER_TEMP, r, h, 0, t);
      if (To_tenths(t) <= Ct(rfhr_ci_sp)) Digital_out(1, rfhr_outp);
      else if (To_tenths(t) > Ct(rfhr_co_sp)) Digital_out(0, rfhr_outp);
      break;
    }
  }
}

}  // namespace

bool Time_in_window(int start, int end) {
  const int m = Db_getval(syst_current_day_min);
  if (start < end) return start <= m && m < end;
  return m >= start || m < end;
}

void Heat_reclaim_control() {
  if (Cv(rfhr_cntl_enabl) == 0) return;
  int stages = Cv(rfhr_num_of_stages);
  if (stages > MAX_STAGES) stages = MAX_STAGES;
  for (int h = 1; h <= stages; h++) {
    dims[DK_RKHRS] = h;
    Run_stage(rack, h);
  }
}
