// Display conversions of pressures and temperatures.
#include "Database/engine/units_display.h"

#include <cstdint>

#include "Database/engine/dict.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"

// Converts pressures, temperatures and temperature differences between stored and display units,
// as floats or as integer tenths. The Units_ functions find the kind's row through Converting_row
// and call its function pointer, so the setting in force at the time of the call decides.
// Db_units_of_v reports the matching unit code and kind, taking analog points from their sensor
// type.
float Pres_to_display(float x) { return x / 14.5f; }
float Pres_from_display(float x) { return x * 14.5f; }
float Temp_to_display(float x) { return (x - 32.0f) * 5.0f / 9.0f; }
float Temp_from_display(float x) { return x * 9.0f / 5.0f + 32.0f; }
float Tdiff_to_display(float x) { return x * 5.0f / 9.0f; }
float Tdiff_from_display(float x) { return x * 9.0f / 5.0f; }

namespace {

// Hundredths to tenths, half away from zero. The intermediate is 64-bit so
// that the multiplication cannot overflow for any s32 tenths value.
int32_t Round_hundredths(int64_t t) {
  int64_t r = t >= 0 ? (t + 5) / 10 : (t - 5) / 10;
  // The conversions to degrees F can get here, as they scale by 1.8: a large s32 input saturates
  // instead of wrapping in the cast.
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(r);
}

}  // namespace

int32_t Pres_to_display_int(int32_t x) { return Round_hundredths(int64_t{x} * 100 / 145); }
int32_t Temp_to_display_int(int32_t x) { return Round_hundredths((int64_t{x} - 320) * 500 / 90); }
int32_t Tdiff_to_display_int(int32_t x) { return Round_hundredths(int64_t{x} * 500 / 90); }
int32_t Temp_from_display_int(int32_t x) { return Round_hundredths(int64_t{x} * 900 / 50 + 3200); }
int32_t Tdiff_from_display_int(int32_t x) { return Round_hundredths(int64_t{x} * 900 / 50); }
int32_t Mul_0145_round(int32_t x) { return Round_hundredths(int64_t{x} * 145 / 100); }

namespace {

const vkind_def* Converting_row(int kind) {
  if (kind < 0 || kind >= NUM_VKINDS) return nullptr;
  const vkind_def* v = &vkind_defs[kind];
  // Units_selected returns the stored unit for a kind without a setting, so such a kind ends here
  // as null and stays unconverted.
  return Units_selected(kind) != v->stored_unit ? v : nullptr;
}

}  // namespace

float Units_to_display(float value, int kind) {
  const vkind_def* v = Converting_row(kind);
  return v && v->to_display ? v->to_display(value) : value;
}

float Units_from_display(float value, int kind) {
  const vkind_def* v = Converting_row(kind);
  return v && v->from_display ? v->from_display(value) : value;
}

int32_t Units_to_display_int(int32_t tenths, int kind) {
  const vkind_def* v = Converting_row(kind);
  return v && v->tenths_to_display ? v->tenths_to_display(tenths) : tenths;
}

uint8_t Db_units_of_v(uint8_t* kind_out, int32_t pnum, const db_arg* args, int nargs) {
  uint8_t kind = VK_FLOAT2;
  uint8_t unit = 0;
  const parm_def* d = Db_parm_def(pnum);
  if (d && (pnum == anlg_current_value || pnum == anlg_calibration)) {
    uint8_t u = Sensor_units(Db_getval_v(anlg_value_type, args, nargs));
    if (u == UNIT_PSI) {
      unit = Units_selected(VK_F2PSI);
      kind = VK_F2PSI;
    } else if (u == UNIT_DEGF) {
      // A calibration is an offset, so it takes the difference kind, without the 32-degree shift:
      // 9.0 F becomes 5.0 C, not -12.8.
      kind = pnum == anlg_current_value ? uint8_t{VK_F2DEGF} : uint8_t{VK_F2DEGFD};
      unit = Units_selected(kind);
    } else {
      unit = u;
      // Sensor_units can return a raw database byte, so u is bounded before it indexes the table.
      kind = u < NUM_UNIT_CODES ? f2ptype_per_units[u] : uint8_t{VK_FLOAT2};
    }
  } else if (d) {
    kind = d->vkind;
    unit = Units_selected(kind);
  }
  if (kind_out) *kind_out = kind;
  return unit;
}
