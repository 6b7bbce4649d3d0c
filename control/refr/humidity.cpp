// Store humidity and dewpoint from up to five sensors: the minimum, maximum,
// average or one chosen sensor, written to the result parameter.
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"

namespace {

constexpr int METHOD_MIN = 0, METHOD_MAX = 1, METHOD_AVERAGE = 2, METHOD_FIRST_SENSOR = 3;

struct selector {
  int32_t method, count, map, result;
};

// A sensor counts when its point is configured and reads without an error.
bool Sensor(const selector& s, int i, float* v) {
  const int b = Db_checkbp(s.map, i);
  if (b == 0 || Db_getval(anlg_value_error, IDX_BPINDEX, b) != 0) return false;
  *v = Db_getfval(anlg_current_value, IDX_BPINDEX, b);
  return true;
}

bool Select(const selector& s, float* out) {
  int n = Db_getval(s.count);
  if (n > 5) n = 5;
  const int method = n == 1 ? METHOD_FIRST_SENSOR : Db_getval(s.method);
  bool any = false;
  float v = 0;
  if (method >= METHOD_FIRST_SENSOR) {
    const int i = method - METHOD_FIRST_SENSOR + 1;
    if (i <= n && Sensor(s, i, &v)) {
      Gl_putfval(v, s.result);
      any = true;
    }
  } else {
    float acc = method == METHOD_MIN ? 800.0f : method == METHOD_MAX ? -800.0f : 0.0f;
    int used = 0;
    for (int i = 1; i <= n; i++) {
      if (!Sensor(s, i, &v)) continue;
      used++;
      if (method == METHOD_MIN) acc = v < acc ? v : acc;
      else if (method == METHOD_MAX) acc = v > acc ? v : acc;
      else acc += v;
    }
    any = used > 0;
    // An average over no sensor leaves the result as it was.
    if (method == METHOD_AVERAGE) {
      if (any) Gl_putfval(acc / static_cast<float>(used), s.result);
    } else {
      Gl_putfval(acc, s.result);
    }
  }
  if (!any) return false;
  *out = Db_getfval(s.result);
  return true;
}

}  // namespace

bool Select_inside_humidity(float* value) {
  return Select(
      {rfct_humi_calc_method, hvac_num_humi_sensors, glob_inside_humidity, rfct_inside_humidity},
      value);
}

bool Select_inside_dewpoint(float* value) {
  return Select(
      {rfct_dept_sensor_to_use, hvac_num_dept_sensors, glob_dewpoint_sensor, rfct_inside_dewpoint},
      value);
}
