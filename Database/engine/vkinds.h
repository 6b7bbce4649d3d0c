// Value kinds: what a parameter's numbers mean, the data type group they belong
// to and the engineering unit the database keeps them in.
#pragma once
#include <cstdint>
#include "Database/vkind_ids.h"

// Unit codes: stored units of the kinds, the display settings and the units of
// analog sensors.
enum : uint8_t {
  UNIT_NONE = 0,
  UNIT_PSI = 1,
  UNIT_BAR = 2,
  UNIT_DEGF = 3,
  UNIT_DEGC = 4,
  UNIT_PCT = 5,
  UNIT_PPM = 6,
  UNIT_VOLT = 7,
  UNIT_AMP = 8,
  UNIT_KW = 9,
  UNIT_KWH = 10,
  UNIT_HZ = 11,
  UNIT_GPM = 12,
  UNIT_FPS = 13,
  UNIT_PH = 14,
  UNIT_DEGFD = 15,
  UNIT_DEGCD = 16,
};
constexpr int NUM_UNIT_CODES = 23;

struct vkind_def {
  const char* name;
  float (*to_display)(float);
  float (*from_display)(float);
  int32_t (*tenths_to_display)(int32_t);
  int32_t unit_setting;  // pnum of the u8 setting that selects the display unit; 0: the stored unit
  uint8_t stored_unit;
  uint8_t dtype;  // data type group (DT_*)
};
extern const vkind_def vkind_defs[NUM_VKINDS];

// Value kind used to show a value in each unit code.
extern const uint8_t f2ptype_per_units[NUM_UNIT_CODES];
// Unit code of analog sensor types 1..48 ([type - 1]).
extern const uint8_t dbunits_per_sityp[48];
// Default element width of each data type.
extern const uint8_t dtype_esize[7];

// The unit code currently selected for showing a kind; 0 for a kind outside 0..50.
uint8_t Units_selected(int kind);
// Unit code of an analog sensor type (anlg_value_type).
uint8_t Sensor_units(int sensor_type);

// The screens' language numbers and lang_id of the image header, either way
// (1..7; 4 and 6 trade places; anything else becomes 0).
int Lang_number_map(int lang);
int Lang_number_map2(int lang);
