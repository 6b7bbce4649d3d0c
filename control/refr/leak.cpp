// Refrigerant leak detectors: each reading drives the detector's alarm relay
// and shunt relays with cut-in and cut-out points and on and off delays.
// Both shunt relays of a detector share its delays and switch together.
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "slib/util.h"

namespace {

enum : int { LEAK_ALARM_ON, LEAK_ALARM_OFF, LEAK_SHUNT_ON, LEAK_SHUNT_OFF };

struct leak_relay {
  int32_t cutin, cutout, predelay, pstdelay;
  int on_timer;  // slot of the on delay; the off delay follows it
};
constexpr leak_relay ALARM_RELAY = {glob_leak_alarm_cutin, glob_leak_alarm_cutout,
                                    glob_leak_alarm_predelay, glob_leak_alarm_pstdelay,
                                    LEAK_ALARM_ON};
constexpr leak_relay SHUNT_RELAY = {glob_leak_shunt_cutin, glob_leak_shunt_cutout,
                                    glob_leak_shunt_predelay, glob_leak_shunt_pstdelay,
                                    LEAK_SHUNT_ON};

// The relay's new value: 1 or 0 when it switches, -1 when it stays (between
// the two points, or while a delay runs).
int Switch_to(const leak_relay& k, int d, float x) {
  uint16_t* t = refr_cd.leak[d].t;
  uint16_t* on = &t[k.on_timer];
  uint16_t* off = &t[k.on_timer + 1];
  if (x > static_cast<float>(Db_getval(k.cutin, d))) {
    Stop_timer16(off);
    return Timer16_expired(on, static_cast<uint16_t>(Db_getval(k.predelay, d))) ? 1 : -1;
  }
  if (x < static_cast<float>(Db_getval(k.cutout, d))) {
    Stop_timer16(on);
    return Timer16_expired(off, static_cast<uint16_t>(Db_getval(k.pstdelay, d))) ? 0 : -1;
  }
  return -1;
}

}  // namespace

void Leak_detector_control() {
  int n = Db_getval(glob_leak_number_of_detectors);
  if (n > CD_LEAK_DETECTORS) n = CD_LEAK_DETECTORS;
  for (int d = 1; d <= n; d++) {
    float reading = 0;
    if (Db_cgetf(&reading, anlg_current_value, glob_leak_detect, d) == 0) continue;
    const float x = reading * 10;
    if (Db_getval(glob_leak_alarm_relay_enable, d) != 0) {
      const int v = Switch_to(ALARM_RELAY, d, x);
      if (v >= 0) Put_digi_current_value(static_cast<uint8_t>(v), glob_leak_alarm_relay, d);
    }
    const int shunts = Db_getval(glob_leak_num_of_shunt_relay, d);
    if (shunts == 0) continue;
    const int v = Switch_to(SHUNT_RELAY, d, x);
    if (v < 0) continue;
    for (int s = 1; s <= shunts && s <= 2; s++)
      Put_digi_current_value(static_cast<uint8_t>(v), glob_leak_shunt_relay, d, s);
  }
}
