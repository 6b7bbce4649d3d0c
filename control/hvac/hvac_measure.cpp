// Measured values of an air handler: up to five sensors of a kind combined
// into one calculated value, the control temperatures of cooling and heating,
// enthalpy, single-coil dewpoints and the high-supply heating lockout. Sensors
// are read afresh on every call.
#include <cmath>

#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/base/psychro.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_io.h"

namespace {

using sensor_fn = void (*)(int sensor, float value);

// Sensor s of a map [.., HS]: true with its value when configured and
// without a value error.
bool Sensor(float* v, int32_t map, int s) {
  hvac_state.hvac_dim[DK_HS] = s;
  return Hv_analog(v, map);
}

// Combines n sensors of `map` by method (0 minimum, 1 maximum, 2 average,
// 3..7 sensor method - 2) into `calc`; true with the stored value when a
// sensor was usable. `each` sees every usable sensor.
bool Combine(float* out, int n, int method, int32_t map, int32_t calc, sensor_fn each) {
  if (n <= 0) return false;
  if (n == 1) method = 3;
  if (n > 5) n = 5;
  int used = 0;
  float v;
  if (method >= 3) {
    const int s = method - 2;
    if (s > 5 || !Sensor(&v, map, s)) return false;
    if (each) each(s, v);
    Hputf(v, calc);
    used = 1;
  } else {
    float acc = method == 0 ? 800.0f : method == 1 ? -800.0f : 0.0f;
    for (int s = 1; s <= n; s++) {
      if (!Sensor(&v, map, s)) continue;
      if (each) each(s, v);
      used++;
      if (method == 0) acc = std::fmin(acc, v);
      else if (method == 1) acc = std::fmax(acc, v);
      else acc += v;
    }
    if (method == 2) acc /= static_cast<float>(used ? used : 1);
    Hputf(acc, calc);
  }
  if (used == 0) return false;
  *out = Hf(calc);
  return true;
}

void Zone_alarms(int s, float v) {
  Check_alarm(alm_type::AH_LO_ZONE_TEMP, hvac_state.hvac_unit, s, 0, v);
  Check_alarm(alm_type::AH_HI_ZONE_TEMP, hvac_state.hvac_unit, s, 0, v);
}

// Raw tenths of a tenths setting of the current unit.
int32_t Tenths(int32_t pnum) { return static_cast<int32_t>(std::lround(Hf(pnum) * 10.0f)); }

// The last usable supply sensor decides the lock.
void High_supply_check(float v) {
  hvac_unit_state& u = Unit_state();
  if (Hv(hvac_high_supply_lockout) == 0) {
    u.high_supply_lock = 0;
    return;
  }
  const int32_t t = static_cast<int32_t>(v * 10.0f);
  const int32_t sp = Tenths(hvac_high_supply_setpoint);
  const int32_t half = Tenths(hvac_high_supply_deadband) / 2;
  const int hr = hvac_state.hvac_dim[DK_AHHRS] ? hvac_state.hvac_dim[DK_AHHRS] : 1;
  const bool locked = Db_getval(hvac_heat_status, hvac_state.hvac_unit, hr) == 13;
  u.high_supply_lock = locked ? t >= sp - half : t > sp + half;
}

void Supply_alarms(int s, float v) {
  Check_alarm(alm_type::AH_HI_SUPPLY_TEMP, hvac_state.hvac_unit, s, 0, v);
  High_supply_check(v);
}

// Humidity and dewpoint sensors by the unit's dehumidification method.
struct humid_source {
  int n, method;
  int32_t map;
};
humid_source Humid_source(bool dewpoint) {
  switch (Hv(hvdh_cntl_mthd)) {
    case 1:
      if (!dewpoint)
        return {Hv(hvac_num_humi_sensors), Hv(hvac_calc_dept_use_humi_sens), glob_inside_humidity};
      break;
    case 2:
      if (!dewpoint)
        return {Hv(hvac_num_dept_sensors), Hv(hvac_humi_cntl_method), glob_inside_humidity};
      break;
    case 3: return {1, 3, hvdh_outside_humidity};
    case 4: return {1, 3, hvdh_outside_dewpoint};
    default: break;
  }
  if (dewpoint) return {Hv(hvac_num_dept_sensors), Hv(hvac_humi_cntl_method), glob_dewpoint_sensor};
  return {Hv(hvac_num_humi_sensors), Hv(hvac_humi_cntl_method), glob_inside_humidity};
}

float Analog_or_zero(int32_t map) {
  float v = 0;
  Db_cgetf(&v, anlg_current_value, map, IDX_CTX, hvac_state.hvac_dim);
  return v;
}

}  // namespace

bool Hvac_zone_temp(float* v, int cooling) {
  return Combine(v, Hv(hvac_num_zone_sensors),
                 Hv(cooling ? hvac_cool_cntl_method : hvac_heat_cntl_method), hvac_zone_temp,
                 cooling ? hvac_calc_cool_temp : hvac_calc_heat_temp, Zone_alarms);
}

bool Hvac_return_temp(float* v) {
  return Combine(v, Hv(hvac_num_retn_sensors), Hv(hvac_retn_cntl_method), hvac_return_air_snsr,
                 hvac_calc_retn_temp, nullptr);
}

bool Hvac_supply_temp(float* v) {
  Unit_state().high_supply_lock = 0;
  return Combine(v, Hv(hvac_num_supp_sensors), Hv(hvac_supp_cntl_method), hvac_supply_air_snsr,
                 hvac_calc_supp_temp, Supply_alarms);
}

bool Hvac_humidity(float* v) {
  const humid_source h = Humid_source(false);
  return Combine(v, h.n, h.method, h.map, hvac_calc_humidity, nullptr);
}

bool Hvac_dewpoint(float* v) {
  const humid_source h = Humid_source(true);
  return Combine(v, h.n, h.method, h.map, hvac_calc_dewpoint_zone, nullptr);
}

bool Hvac_control_temp(float* v, int cooling) {
  int source = 0;
  if (Hvac_zone_temp(v, cooling)) source = 2;
  else if (Hvac_return_temp(v)) source = 1;
  const int32_t calc = cooling ? hvac_calc_cool_temp : hvac_calc_heat_temp;
  if (source) {
    Hputf(*v, calc);
    float rh;
    if (cooling && Hvac_humidity(&rh)) Hputf(Calc_enthalpy(*v, rh), hvac_inside_enthalpy);
  } else {
    Hputf(0, calc);
  }
  Hput(source, cooling ? hvac_calc_cool_cntl : hvac_calc_heat_cntl);
  return source != 0;
}

void Hvac_sc4_dewpoints() {
  if (Hv(hvac_cntl_mthd) != 3) return;
  float t = 0, rh = 0;
  Hvac_zone_temp(&t, 1);
  Hvac_humidity(&rh);
  Hputf(Calc_dewpoint(t, rh), hvac_calc_dewpoint_zone);
  Hputf(
      Calc_dewpoint(Analog_or_zero(hvac_entering_air_temp), Analog_or_zero(hvac_entering_air_hum)),
      hvac_calc_dewpoint_entering);
  Hputf(Calc_dewpoint(Analog_or_zero(hvac_discharge_air_temp),
                      Analog_or_zero(hvac_discharge_air_hum)),
        hvac_calc_dewpoint_discharge);
  const int cs = hvac_state.hvac_dim[DK_CLS];
  Hputf(Calc_dewpoint(Db_getfval(hvcl_target, hvac_state.hvac_unit, cs),
                      Db_getfval(hvdh_humid_target, hvac_state.hvac_unit, cs)),
        hvac_calc_dewpoint_setpoint);
}

float Calc_enthalpy(float t, float rh) {
  if (t < 30 || t > 140 || rh < 0) return 0;
  const float ps = 9.67433e-09f * t * t * t * t - 1.138045e-06f * t * t * t + 0.000135552f * t * t -
                   0.003147887f * t + 0.07784305f;
  const float p = rh / 100 * ps;
  const float w = 0.622f * p / (14.7f - p);
  return 0.241f * t + w * (1061 + 0.444f * t);
}
