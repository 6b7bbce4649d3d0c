// The constant alarm type table: one row per alarm type (alm_index 0..246),
// compiled from alarms/alarm_types.tbl, and the class table beside it (one row
// per alarm class 0..27, from alarms/alarm_classes.tbl). It sits with the dictionary because
// the database's start-up, migrations and hooks read it as well as the alarm
// core.
#pragma once
#include <cstdint>

#include "Database/engine/vkinds.h"
#include "slib/point_types.h"
#include "slib/task_ids.h"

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

// Flags of a type.
enum : uint8_t {
  ATF_DEVICE = 1,      // raised by the I/O network task; none while that network is in alarm
  ATF_WHOLE = 2,       // the limit is shown in whole units
  ATF_DEGF = 4,        // the limit is kept in degrees F tenths (ALU_PCT_DP: when it is a dew point)
  ATF_NETWORK = 8,     // a logger's network alarm: raised by its link task, listed only on a logger
  ATF_PPM_WHOLE = 16,  // the limit is shown in whole units where the point's unit is ppm
};

// The unit a type's limit is shown in.
enum alarm_limit_unit : uint8_t {
  ALU_NONE,    // the point's own, or none
  ALU_PCT,     // percent
  ALU_PCT_DP,  // percent, or a temperature where the unit controls dew point
  ALU_TEMP,
  ALU_TEMPD,  // a temperature difference
  ALU_PPM,
  ALU_HOURS,
  ALU_VOLT,  // ALU_VOLT..ALU_METER: a meter's
  ALU_AMP,
  ALU_KW,
  ALU_KWH,
  ALU_METER,  // a meter's value without a unit word
};

// The settings a configured alarm of the type starts with on its setup list.
struct alarm_start {
  int16_t limit;       // tenths
  uint16_t delay;      // in delay_unit
  uint8_t delay_unit;  // 0 seconds, 1 minutes, 2 hours
  bool stored;         // the limit is in the type's stored units (shown as its limits are)
};

struct alarm_type {
  uint16_t code;  // code of the alarm event (its message's alarm field), the alarm's number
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
  uint8_t flags;     // ATF_*
  alarm_limit_unit limit;
  alarm_start start;
};

extern const alarm_type alarm_types[NUM_ALARM_TYPES];

constexpr int NUM_ALARM_CLASSES = 28;
constexpr point_type AC_NO_NODE = PT_NONE;

// The heading of a class's alarm setup screen.
enum alarm_class_screen : uint8_t {
  ACS_NONE,
  ACS_POINT,  // the point's name
  ACS_RACK,   // the rack's name
  ACS_MONITOR,
  ACS_UNIT,  // the HVAC unit's name
  ACS_SYSTEM,
  ACS_MISC,
  ACS_LEAK,
  ACS_METER,
};

// What a log row's source line names.
enum alarm_class_source : uint8_t {
  ACL_POINT,   // the configuration row's point
  ACL_NODE,    // the node (of the class's node type) of the first argument
  ACL_UNIT,    // the HVAC unit of the first argument
  ACL_ZONE,    // the lighting zone of the first argument
  ACL_SYSTEM,  // the system alarm's own line
};

// The builder of a class's alarm setup list.
enum alarm_class_list : uint8_t {
  ACB_NONE,
  ACB_CIRCUIT,
  ACB_SUCTION,
  ACB_COMPRESSORS,
  ACB_CONDENSER,
  ACB_RECEIVER,
  ACB_WATER_LOOP,
  ACB_WATER_RECEIVER,  // the water loop, then the receiver
  ACB_RACK,            // suction, compressors, condenser, water loop
  ACB_AIR_HANDLER,
  ACB_SYSTEM,
  ACB_GENERIC,
  ACB_ROOFTOP,
  ACB_CT_UNIT,
  ACB_CRAC_UNIT,
  ACB_LEAKS,
  ACB_ZONE,
  ACB_METER,
  NUM_ALARM_CLASS_LISTS
};

// An alarm class (alarm_type::klass, the class a log row keeps).
struct alarm_class {
  task_id sender;  // task a configured alarm's event names as its sender
  uint8_t action;  // action a configuration row gets when a pre-2080 database is migrated
  alarm_class_screen screen;
  point_type node;  // point type of the node the first argument names; AC_NO_NODE none
  alarm_class_source source;
  alarm_class_list list;
  // Which alarms of the class's setup list are fixed, and of which element:
  // IK_UNIT every one (element 1); a dimension kind those of a type with a
  // status (the screen context's element); IK_NONE only a case controller's.
  uint8_t fixed;
  bool rows_by_point;  // a configured alarm's row is found by its source point
};

extern const alarm_class alarm_classes[NUM_ALARM_CLASSES];

// Whether a limit of type at is shown in whole units; point_unit is the source
// point's unit code.
inline bool Alarm_limit_whole(const alarm_type& at, int point_unit) {
  return (at.flags & ATF_WHOLE) || ((at.flags & ATF_PPM_WHOLE) && point_unit == UNIT_PPM);
}

// The row of alarm type t, null outside 0..246.
inline const alarm_type* Alarm_type_of(int t) {
  return t >= 0 && t < NUM_ALARM_TYPES ? &alarm_types[t] : nullptr;
}

// The row of alarm class k, null outside 0..27.
inline const alarm_class* Alarm_class_of(int k) {
  return k >= 0 && k < NUM_ALARM_CLASSES ? &alarm_classes[k] : nullptr;
}
