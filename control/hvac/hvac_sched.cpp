// Air-handler schedules: the first active schedule of a family, the night
// setbacks of cooling, dehumidification and heating with their override
// input, and the outside damper.
#include <cstring>

#include "control/base/schedules.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_io.h"

namespace {

int32_t Clamp_day(int32_t m) { return m < 0 ? 0 : m > 1439 ? 1439 : m; }

// Parameter numbers and the countdown index of one setback, so that Setback_active can serve all
// three families.
struct setback_family {
  int32_t type, count, on, off, days, holidays;
  int32_t active, enable, duration;
  int countdown;
};

const setback_family cool_family = {hvcl_nsetbk_sched_type,   hvcl_nsetbk_num_of_scheds,
                                    hvcl_nsetbk_on_time,      hvcl_nsetbk_off_time,
                                    hvcl_nsetbk_days,         hvcl_nsetbk_hdays,
                                    hvcl_nsetbk_active,       hvcl_nsetbk_override_enable,
                                    hvcl_nsetbk_override_dur, HCD_SETBACK_COOL};
const setback_family dehum_family = {hvdh_nsetbk_sched_type,   hvdh_nsetbk_num_of_scheds,
                                     hvdh_nsetbk_on_time,      hvdh_nsetbk_off_time,
                                     hvdh_nsetbk_days,         hvdh_nsetbk_hdays,
                                     hvdh_nsetbk_active,       hvdh_nsetbk_override_enable,
                                     hvdh_nsetbk_override_dur, HCD_SETBACK_DEHUM};
const setback_family heat_family = {hvht_nsetbk_sched_type,   hvht_nsetbk_num_of_scheds,
                                    hvht_nsetbk_on_time,      hvht_nsetbk_off_time,
                                    hvht_nsetbk_days,         hvht_nsetbk_hdays,
                                    hvht_nsetbk_active,       hvht_nsetbk_override_enable,
                                    hvht_nsetbk_override_dur, HCD_SETBACK_HEAT};

// True while the family's setback is in effect (its active flag written).
bool Setback_active(const setback_family& f) {
  // The manager override, or no schedule in effect, ends the setback before the override input is
  // looked at.
  if (Hv(hvac_manager_override) ||
      Hvac_in_schedule(f.type, f.count, f.on, f.off, f.days, f.holidays) == 0) {
    Hput(0, f.active);
    return false;
  }
  uint8_t in = 0;
  if (Hv(f.enable) && Db_cgetb(&in, digi_current_value, hvac_nsetbk_override) != 0) {
    uint32_t* cd = Unit_cd(f.countdown);
    // The input starts the override and the countdown carries it on after the input goes off. A
    // duration of 90 minutes gives 5400 s.
    if (in) Cd_start_expired(cd, static_cast<uint32_t>(Hv(f.duration)) * 60u);
    // A countdown at 0 has run out but is not yet marked stopped. Stopping it here lets the
    // setback come back in this same pass.
    if (Cd_running(cd) && *cd == 0) Cd_stop(cd);
    if (Cd_running(cd)) {
      Hput(0, f.active);
      return false;
    }
  }
  Hput(1, f.active);
  return true;
}

}  // namespace

uint8_t Hvac_in_schedule(int32_t type, int32_t count, int32_t on, int32_t off, int32_t days,
                         int32_t holidays) {
  // The search changes the schedule index in a copy, so the current context of the pass stays as
  // it was.
  int32_t ctx[NUM_DIM_KINDS];
  std::memcpy(ctx, hvac_state.hvac_dim, sizeof ctx);
  const int n = Db_getval(count, IDX_CTX, ctx);
  const int32_t bit_day = Db_getval(syst_current_bit_day);
  const int32_t now = Db_getval(syst_current_day_min);
  // At most 12 schedules are looked at. The first one in effect wins and its number is returned,
  // so overlapping schedules are settled by their order.
  for (int i = 1; i <= n && i <= 12; i++) {
    ctx[DK_SCHED] = i;
    const bool today = Schedule_applies_today(bit_day, Db_getval(days, IDX_CTX, ctx),
                                              Db_getval(holidays, IDX_CTX, ctx));
    if (!today) continue;
    int32_t on_min = Hhmm_to_minutes(Db_getval(on, IDX_CTX, ctx));
    int32_t off_min = Hhmm_to_minutes(Db_getval(off, IDX_CTX, ctx));
    // The times of a relative schedule are offsets from the building's opening and closing. An on
    // time of 0030 with opening at 0800 gives 30 + 480 = 510, which is 08:30. An off time of 0100
    // with closing at 2300 gives 1440 and is held to 1439, the last minute of the day.
    if (Db_getval(type, IDX_CTX, ctx) == SCHED_RELATIVE) {
      int32_t open, close;
      Building_hours_today(&open, &close);
      on_min = Clamp_day(on_min + Hhmm_to_minutes(open));
      off_min = Clamp_day(off_min + Hhmm_to_minutes(close));
    }
    if (In_schedule_window(on_min, off_min, now)) return static_cast<uint8_t>(i);
  }
  return 0;
}

// Setback_active also writes the family's active flag, so a call matters even when the offset
// comes out as 0.
float Hvac_cool_setback() { return Setback_active(cool_family) ? Hf(hvcl_nsetbk_offset) : 0.0f; }

float Hvac_heat_setback() { return Setback_active(heat_family) ? Hf(hvht_nsetbk_offset) : 0.0f; }

float Hvac_dehum_setback() {
  if (!Setback_active(dehum_family)) return 0.0f;
  // The offset has to match the quantity being controlled, humidity or dewpoint, and the control
  // methods decide which one applies.
  const bool humidity = Hv(hvac_cntl_mthd) == 3 || Hv(hvdh_cntl_mthd) == 0;
  return Hf(humidity ? hvdh_humid_nsetbk_offset : hvdh_dewpt_nsetbk_offset);
}

// Works out the damper status: 0 or 1 follows an override, 2 is open by schedule, 3 is closed
// outside the schedules and 4 is the ambient lockout.
void Hvac_damper() {
  if (!Hv(hvdm_damper_enabled)) return;
  int32_t st = Hv(hvac_damper_status);
  float outside;
  if (Hv(hvdm_amb_lockout_enable) &&
      Db_cgetf(&outside, anlg_current_value, glob_outside_air_temp) != 0) {
    // With a setpoint of 40.0 and a deadband of 2.0 the lockout holds below 38.0. Leaving it goes
    // to 3, so that the schedules below decide again in the same pass.
    if (outside < Hf(hvdm_amb_lockout_sp) - hvac_state.hvac_outside_db) st = 4;
    else if (st == 4) st = 3;
  }
  if (Hv_override(hvdm_outside_damper) == 0) {
    // A status left over from an override that has ended goes back to 3, or the schedule test
    // below would pass it by.
    if (st == 0 || st == 1) st = 3;
  } else {
    // An override also replaces the ambient lockout, as it is applied after it.
    st = Hv_digital_state(hvdm_outside_damper) ? 1 : 0;
  }
  if (st != 0 && st != 1 && st != 4)
    st = Hvac_in_schedule(hvdm_sched_type, hvdm_num_of_scheds, hvdm_sched_on_time,
                          hvdm_sched_off_time, hvdm_sched_days, hvdm_sched_hdays)
             ? 2
             : 3;
  Hput(st, hvac_damper_status);
}

void Hvac_damper_outputs() {
  // With control method 3 only the bypass damper is driven, from the position the stages left in
  // the unit state.
  if (Hv(hvac_cntl_mthd) == 3) {
    Hv_analog_out(Unit_state().bypass_position, hvac_bypass_damper);
    return;
  }
  const int32_t st = Hv(hvac_damper_status);
  // Statuses 0 and 1 write nothing, which leaves the relay to its override; 3 and 4 both switch it
  // off.
  if (Hv(hvdm_damper_enabled) && st > 1) Hv_relay(st == 2 ? 1 : 0, hvdm_outside_damper);
}
