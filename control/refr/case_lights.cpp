// Case-light override: two inputs (on, off) and a switch setting decide the
// light state sent to every case controller; a timed override falls back to
// automatic when its timeout runs out.
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "slib/util.h"

namespace {

enum : int { LIGHTS_AUTO = 0, LIGHTS_ON = 1, LIGHTS_OFF = 2 };
enum : int { SWITCH_NONE = 0, SWITCH_ON_OFF = 1, SWITCH_OFF_AUTO = 3, SWITCH_ON_AUTO_OFF = 4 };
constexpr uint8_t POINT_CASE_LIGHTS = 99;

bool lights_active = false;
uint8_t last_on = 0, last_off = 0;
uint8_t light_state = LIGHTS_AUTO;

void Send_state(int state) {
  light_state = static_cast<uint8_t>(state);
  const uint8_t body[3] = {POINT_CASE_LIGHTS, 0, light_state};
  Send_zmx_command(ZMX_TO_ALL, 0, 0, 3, body);
}

// An input whose point is not configured reads 0.
uint8_t Input(int32_t map) {
  uint8_t v = 0;
  Db_cgetb(&v, digi_current_value, map);
  return v != 0;
}

}  // namespace

void Case_lights_reset() {
  lights_active = false;
  last_on = last_off = 0;
  light_state = LIGHTS_AUTO;
}

void Case_lights_control() {
  int32_t* t = &refr_cd.case_lights;
  const int sw = Db_getval(refr_case_lights_ovr_switch);
  if (sw == SWITCH_NONE) {
    if (!lights_active) return;
    lights_active = false;
    last_on = last_off = 0;
    Send_state(LIGHTS_AUTO);
    Stop_timer32(t);
    return;
  }
  lights_active = true;
  const uint8_t on = Input(refr_case_lights_on);
  const uint8_t off = on ? 0 : Input(refr_case_lights_off);
  if (on != last_on || off != last_off) {
    if (Db_getval(refr_case_lights_timed) != 0 && (on || off))
      Set_timer32(t, Db_getval(refr_case_lights_timeout) * 60);
    int state = LIGHTS_AUTO;
    if (on) state = LIGHTS_ON;
    else if (sw == SWITCH_ON_OFF || ((sw == SWITCH_OFF_AUTO || sw == SWITCH_ON_AUTO_OFF) && off))
      state = LIGHTS_OFF;
    Send_state(state);
  }
  if (*t == 0) {
    Send_state(LIGHTS_AUTO);
    Stop_timer32(t);
  }
  last_on = on;
  last_off = off;
}
