// The constant alarm type table: one row per alarm type (alm_index 0..246),
// compiled from alarms/alarm_types.tbl. It sits with the dictionary because
// the database's start-up, migrations and hooks read it as well as the alarm
// core.
#pragma once
#include <cstdint>

typedef uint16_t alm_index;

constexpr int NUM_ALARM_TYPES = 247;

// Index kinds beside the dimension kinds.
enum : uint8_t {
  IK_UNIT = 252,   // the unit's address; its parameters have no dimension for it
  IK_POINT = 253,  // a point number on the field node of the first index
  IK_NODE = 254,   // a field node number; its parameters take the OCTL dimension
  IK_NONE = 255,
};

// Value kinds.
enum : uint8_t { AVK_ANALOG = 0, AVK_COUNT = 1, AVK_DIGITAL = 2 };

struct alarm_type {
  uint16_t code;  // function code of the alarm event, the alarm's number
  uint8_t vkind;  // AVK_*
  uint8_t klass;  // owning group (event sub-kind of configured alarms)
  uint8_t check;  // compare kind of the condition; 12 fixed, 13 case controller
  uint8_t group;  // point type of the source point, 255 none
  uint8_t idx_kind[3];
  uint8_t extra[3];
  uint16_t unit;     // 0 none, 1 number, 2 temperature, 3 temperature difference, 4 pressure
  uint16_t setting;  // configured: alarm index parameter; fixed: level parameter
  uint16_t status;   // fixed alarms: state parameter; 0 for configured alarms
  uint16_t action;   // fixed alarms: action parameter; 0 none
};

extern const alarm_type alarm_types[NUM_ALARM_TYPES];

// The row of alarm type t, null outside 0..246.
inline const alarm_type* Alarm_type_of(int t) {
  return t >= 0 && t < NUM_ALARM_TYPES ? &alarm_types[t] : nullptr;
}
