// A fixed alarm as one record from its report to the log, the notifier and
// the outputs: its type, the indexes of the device it is about and the state
// reported; what its type keeps for that device, read and written as one row.
#pragma once
#include <cstdint>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/alarm_type.h"

enum : uint8_t { FIXED_CLEAR = 0, FIXED_RAISE = 1, FIXED_CLEAR_ALL = 255 };

struct fixed_alarm {
  alm_type type;
  int i1, i2, i3;  // 0 for the indexes the type lacks
  int state;       // FIXED_RAISE, FIXED_CLEAR, FIXED_CLEAR_ALL (every row of the type)
};

// The alarm task's event of a fixed alarm: sub-kind 12, then state, type and
// the three indexes, a byte each.
constexpr uint8_t FIXED_EVENT_KIND = 12;
constexpr int FIXED_EVENT_LEN = 6;
void Fixed_alarm_body(const fixed_alarm& a, uint8_t body[FIXED_EVENT_LEN]);
fixed_alarm Fixed_alarm_of_body(const uint8_t body[FIXED_EVENT_LEN]);

// The type's row, null for a type outside the table.
const alarm_type* Fixed_type_of(const fixed_alarm& a);

// What the type keeps for the alarm's device: its level (0 off), its action
// and its status (1 active, 2 cleared, 0 never raised); 0 for what the type
// lacks or cannot be read.
struct fixed_settings {
  int32_t level, action, status;
};
fixed_settings Fixed_settings(const alarm_type& at, const fixed_alarm& a);
// A new status of the alarm's device (global put); nothing for a type without one.
void Put_fixed_status(const alarm_type& at, const fixed_alarm& a, int status);
