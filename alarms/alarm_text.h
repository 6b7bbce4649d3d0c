// Building blocks of every alarm text the unit shows, sends, prints or
// exports: the alarm-text language, phrase and list texts in it, times and
// dates, alarm type names, point names and addresses, values in display
// units and the limit text of a configuration row.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

// Room for any text of this file, terminator included.
constexpr int ALARM_TEXT_SIZE = 128;
constexpr int ALARM_NAME_MAX = 17;  // names are cut to this many characters

// The alarm-text language 0..7.
extern uint8_t alm_lang;

// Sets alm_lang for its lifetime and puts the former value back on every path.
class Alarm_lang_scope {
 public:
  explicit Alarm_lang_scope(int lang) : saved_(alm_lang) { alm_lang = static_cast<uint8_t>(lang); }
  ~Alarm_lang_scope() { alm_lang = saved_; }
  Alarm_lang_scope(const Alarm_lang_scope&) = delete;
  Alarm_lang_scope& operator=(const Alarm_lang_scope&) = delete;

 private:
  uint8_t saved_;
};

// Phrases and lists of the alarm texts, as the phrase table numbers them.
enum : int {
  PH_PERCENT = 8,
  PH_V = 387,
  PH_CYCLES = 825,
  PH_ERROR = 1210,
  PH_MINUTES = 2051,
  PH_PPM = 2605,
  PH_ABOVE = 2801,
  PH_BELOW = 2802,
  PH_IF_ON = 2803,
  PH_IF_OFF = 2804,
  PH_TRIPPED = 2805,
  PH_IF_ERROR = 2806,
  PH_BREAKER_FAULT = 2808,
  PH_DIMMER_FAULT = 2810,
  PH_IN = 2812,
  PH_MINUTE = 2813,
  PH_HOUR = 2814,
  PH_HOURS = 2815,
  PH_TYPE_ERROR = 2816,
  PH_HEAT_1_PROOF = 2817,
  PH_CLOGGED_FILTER = 2818,
  PH_AT = 2997,
  PH_WHEN = 2998,
  PH_NOW = 2999,
  PH_TRIP_LOWER = 3000,
  PH_CYC = 3001,
  PH_CURRENT_VALUE = 3002,
  PH_OFF = 2346,
  PH_OK = 2399,
  PH_ON = 2401,
  PH_TRIP = 3404,
  PH_FC = 3472,
  PH_KWH = 3480,
  PH_KW = 3481,
  PH_AMP = 3482,
  PH_SECONDS = 3540,
  PH_SECOND = 3541,
  PH_FOR = 3545,
  PH_PRODUCT = 196,
  PH_BCAST_REC = 394,
  PH_DEFROST = 879,
  PH_CASE_TEMP = 491,
  PH_DISCH_B = 1009,
  PH_DISCH_C = 1010,
  PH_GAS_OUT = 1408,
  PH_LIQUID_IN = 1802,
  PH_LIGHTING = 1789,
  PH_PRINTING_FAILED = 2662,
  PH_SYSTEM_ALARMS = 3302,
  PH_UNABLE_TO_LOAD = 3431,
  PH_UNKNOWN = 3560,
  PH_RACK = 3584,
  PH_NOT_SENT = 3607,
  PH_NO = 3618,
  PH_HVAC = 3666,
  PH_FAIL = 3674,
  PH_CASE = 3703,
  PH_ALARMS = 3717,
  PH_USER_DEF = 3517,
  PH_UTILITY_METER = 3528,
  PH_HALVO = 3562,
  PH_BITZER = 401,
  PH_SOLVO = 1131,
  PH_REZIRIZAR = 544,
  PH_DCU = 858,
  PH_CARRIER = 2967,
  PH_VELKOR_UNIT = 3100,
  PH_RIVO_CM_MODULE = 3101,
  PH_CALCULATION = 3102,
  PH_OI8_BOARD = 3103,
  PH_RO8_BOARD = 3104,
  PH_SI8_BOARD = 3105,
  PH_SI16_BOARD = 3106,
  PH_VO2_BOARD = 3107,
  PH_RTC = 3108,
  PH_ROV_EZIZOD = 3109,
  PH_PARSE_ERROR = 3110,
  PH_ACK = 3111,
  PH_YES = 3112,
  PH_ERROR_LOWER = 3113,
  PH_NOT_SELECTED = 3114,
  PH_LVL = 3115,
  PH_ACC = 3116,
  PH_LVL_ERR = 3117,
  PH_ADDR = 3118,
  PH_STAT = 3119,
  PH_DISCH_A = 3120,
  LIST_LIGHTING_ZONE = 7060,
  LIST_UNITS = 7210,
  LIST_NODE_TYPE_ABBREV = 7263,
  LIST_ALT_DEFROST_NAME = 7345,
  LIST_ALARM_TYPE = 7346,
};

const char* Alarm_phrase(int id);
const char* Alarm_list_item(int list, int value);

// secs: seconds since 1970, 0 now. Time style 0 12-hour ("08:05AM"), 1
// 24-hour ("20:05" and two blanks). Date style 0 MM/DD/YY, 1 MM/DD/YYYY, 2
// DD/MM/YY, 3 DD/MM/YYYY, each printed with a two-digit year. out: at least
// ALARM_TEXT_SIZE bytes, as for every builder here.
char* Format_alarm_time(char* out, uint32_t secs, int style);
char* Format_alarm_date(char* out, uint32_t secs, int style);

// Name of alarm type t; row: the log row 0..99 it is shown for, -1 none.
char* Alarm_type_name(char* out, int t, int row, int lang);
// Case-controller sensor failures: out holds the type name of alarm type t
// raised by field node `node`; it becomes the sensor's name and "Fail" when
// the node is a case controller and t names a sensor. Cut to 17 characters.
char* Case_circuit_text(char* out, int node, int t);
// Device text of alarm type t: v is the one-based configuration row for the
// unit, rack and suction-group forms, the node number for the node classes.
char* Alarm_index_text(char* out, int v, int t);
// Device alarm text of a generic node's alarm number (1..150), "***" when the
// node has no description slot or the number no text.
char* Device_alarm_text(char* out, int node, int alarm);

// Name of a board point of point type ptype (0..16).
char* Alarm_point_name(char* out, int bpidx, point_type ptype, int lang);
// Address of a board point; index 0: no point.
char* Alarm_point_address(char* out, point_type ptype, int bpidx);

// Label shown beside the value of an alarm of type t: "%", the temperature
// unit, "ppm", "hours" or empty. Humidity types 94, 95, 102 and 103 show the
// temperature unit when air handler ah (0 none) controls by calculated
// dewpoint (hvdh_cntl_mthd 1).
char* Alarm_value_label(char* out, int t, int ah);
// Group label of alarm type t: the unit word of an energy meter alarm
// ("V", "Amp", "kW", "kWh"), empty for every other type.
char* Alarm_group_label(char* out, int t);
// The unit word of a meter alarm type's limit ("V", "Amp", "kW", "kWh"; " "
// for a meter value without one); null for every other type.
const char* Alarm_meter_unit(int t);

// Sources of Alarm_display_value.
enum { ADV_LOG_ROW = 0, ADV_CONFIG_ROW = 1, ADV_ANALOG_POINT = 2 };
// The value in display units; FLOAT2 takes the unit kind of the alarm type of
// configuration row i (one-based).
float Alarm_display_value(int i, int kind, int source);

// "Alarm if above 40.0°F for 15 minutes" of configuration row `row`
// (one-based) of alarm type t; point: the board point or node of the alarm.
char* Alarm_limit_text(char* out, int row, int t, int point, int lang);

// Value text of log row r (0..99): the line form (trip part, blanks to column
// 12, "Now" and the current value); for r < 0 the current-value form of log
// row -1 - r. Built in alm_lang as it stands.
char* Alarm_text(char* out, int r);
