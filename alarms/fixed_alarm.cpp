/*
 * Packs a fixed alarm into its six-byte event and back, and reads or writes the device's row
 * through the parameters that its alarm type names.
 */
#include "alarms/fixed_alarm.h"

#include <iterator>

#include "Database/engine/db.h"
#include "Database/engine/db_row.h"

void Fixed_alarm_body(const fixed_alarm& a, uint8_t body[FIXED_EVENT_LEN]) {
  body[0] = FIXED_EVENT_KIND;
  // Each field is cut to one byte, so an index of 256 would arrive as 0.
  body[1] = static_cast<uint8_t>(a.state);
  body[2] = static_cast<uint8_t>(Alm_row(a.type));
  body[3] = static_cast<uint8_t>(a.i1);
  body[4] = static_cast<uint8_t>(a.i2);
  body[5] = static_cast<uint8_t>(a.i3);
}

fixed_alarm Fixed_alarm_of_body(const uint8_t body[FIXED_EVENT_LEN]) {
  // Bytes come back unsigned, so state 255 stays FIXED_CLEAR_ALL instead of turning negative.
  return {Alm_of_row(body[2]), body[3], body[4], body[5], body[1]};
}

const alarm_type* Fixed_type_of(const fixed_alarm& a) { return Alarm_type_of(Alm_row(a.type)); }

fixed_settings Fixed_settings(const alarm_type& at, const fixed_alarm& a) {
  db_row_col c[] = {{at.setting, 0, false}, {at.action, 0, false}, {at.status, 0, false}};
  Db_get_device_row(c, static_cast<int>(std::size(c)), a.i1, a.i2, a.i3);
  return {c[0].value, c[1].value, c[2].value};
}

void Put_fixed_status(const alarm_type& at, const fixed_alarm& a, int status) {
  if (!at.status) return;
  const db_row_col c[] = {{at.status, status, false}};
  Db_put_device_row(OP_GL_PUTVAL, c, 1, a.i1, a.i2, a.i3);
}
