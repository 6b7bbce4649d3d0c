// Anti-sweat heaters of an own circuit by the store dewpoint: a relay cycled
// on for a share of a fixed period, or an analog output 0..100 %. The
// dewpoint band compares stored tenths.
#include "control/refr/circuit.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "slib/util.h"

namespace {

enum : int { AS_OFF = 0, AS_ON = 1, AS_CYCLING = 2 };
constexpr int32_t FIRST_CYCLE_DELAY = 60;  // s before a stopped countdown's first cycle

bool In_defrost() {
  const int s = Cv(rfct_algo_status);
  return (s == CS_DRIP || s == CS_DEFROST || s == CS_MANUAL_DEFROST) &&
         Cv(rfct_antisw_cntl_during_defr) == 0;
}

// The band's upper end is at least one tenth above its lower end.
void Band(int32_t low_pnum, int32_t high_pnum, int32_t* low, int32_t* high) {
  *low = Ct(low_pnum);
  *high = Ct(high_pnum);
  if (*high <= *low) *high = *low + 1;
}

// Writes only a configured output that the operator has not forced.
bool Free_relay() {
  return Point_configured(rfct_antisweat) && Digital_override(rfct_antisweat) == 0;
}

bool Free_analog() {
  if (!Point_configured(rfct_anlg_antisweat)) return false;
  uint8_t st = 0;
  Db_cgetb(&st, anlg_override_status, rfct_anlg_antisweat, IDX_CTX, dims);
  return st == 0;
}

void Relay_mode(int32_t dewpoint) {
  int32_t* t = &refr_cd.group[suction_group].circ[circuit].antisweat;
  if (In_defrost()) {
    Set_timer32(t, 0);  // a new cycle right after the defrost
    Cput(AS_OFF, rfct_antisweat_state);
    if (Free_relay()) Digital_out(0, rfct_antisweat);
    return;
  }
  if (!Timer32_expired(t, FIRST_CYCLE_DELAY)) return;
  Stop_timer32(t);
  const int32_t period = Db_getval(rfct_antisweat_cycle, suction_group) * 60;
  int32_t next, state;
  if (Cv(rfct_antisweat_state) == AS_CYCLING) {
    // The on part has ended: off for the rest of the period.
    const int32_t on = Cv(rfct_antisweat_cycle_counter);
    next = on < period ? period - on : period;
    state = AS_OFF;
  } else {
    int32_t low, high;
    Band(rfct_low_as_setting, rfct_high_as_setting, &low, &high);
    if (dewpoint <= low) {
      state = AS_OFF;
      next = period;
    } else if (dewpoint >= high) {
      state = AS_ON;
      next = period;
    } else {
      state = AS_CYCLING;
      next = static_cast<int32_t>(static_cast<int64_t>(dewpoint - low) * period / (high - low));
    }
  }
  Set_timer32(t, next);
  Cput(next, rfct_antisweat_cycle_counter);
  Cput(state, rfct_antisweat_state);
  if (Free_relay()) Digital_out(state == AS_OFF ? 0 : 1, rfct_antisweat);
}

void Analog_mode(int32_t dewpoint) {
  if (In_defrost()) {
    Cput(AS_OFF, rfct_antisweat_state);
    if (Free_analog()) Analog_out(0.0f, rfct_anlg_antisweat);
    return;
  }
  int32_t low, high;
  Band(rfct_low_as_setting_anlg, rfct_high_as_setting_anlg, &low, &high);
  int state;
  float out;
  if (dewpoint <= low) {
    state = AS_OFF;
    out = 0.0f;
  } else if (dewpoint < high) {
    state = AS_CYCLING;
    out = 100.0f * static_cast<float>(dewpoint - low) / static_cast<float>(high - low);
  } else {
    state = AS_ON;
    out = 100.0f;
  }
  const int32_t min_tenths = Ct(rfct_min_antisweat_percent);
  if (static_cast<float>(min_tenths * 100 / 1000) > out) out = static_cast<float>(min_tenths) / 10;
  Cput(state, rfct_antisweat_state);
  if (Free_analog()) Analog_out(out, rfct_anlg_antisweat);
}

}  // namespace

void Antisweat_control() {
  if (Cv(rfct_antisweat_enable) == 0) return;
  const int32_t dewpoint = To_tenths(Db_getfval(glob_calculated_dewpoint));
  if (Cv(rfct_antisweat_digi_anlg) == 0) Relay_mode(dewpoint);
  else Analog_mode(dewpoint);
}
