// The value-kind table and the unit tables.
#include "Database/engine/vkinds.h"

#include "Database/engine/dict.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"

namespace {
// Ties each value kind to its converters, its stored unit and the setting that picks its display
// unit, and maps sensor types to unit codes. Units_selected reads the setting's byte from db_image
// on each call, so a changed setting takes effect at once. Sensor_units gives the unit of an
// analog reading, and f2ptype_per_units leads from that unit back to a kind. Tables are indexed by
// position, so their rows must stay in the order of the kind, unit and type numbers.
constexpr int32_t PRES = syst_mmiunits_pres;
// Shared by F2DEGF and F2DEGFD, so temperatures and temperature differences switch units together.
constexpr int32_t TEMP = syst_mmiunits_temp;
}  // namespace

// clang-format off
const vkind_def vkind_defs[NUM_VKINDS] = {
  {"BYTE", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"BPCT", nullptr, nullptr, nullptr, 0, UNIT_PCT, DT_U8},
  {"BOOL", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"BPIDX", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"BLIST", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"BLISTS", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"b_6", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"b_7", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"b_8", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"b_9", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U8},
  {"WORD", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U16},
  {"WDURAT", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U16},
  {"WTIME", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U16},
  {"WNMP", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U16},
  {"w_14", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_U16},
  {"FLOAT2", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_TENTHS},
  {"F2PCT", nullptr, nullptr, nullptr, 0, UNIT_PCT, DT_TENTHS},
  {"F2PSI", Pres_to_display, Pres_from_display, Pres_to_display_int, PRES, UNIT_PSI, DT_TENTHS},
  {"F2DEGF", Temp_to_display, Temp_from_display, Temp_to_display_int, TEMP, UNIT_DEGF, DT_TENTHS},
  {"F2DEGFD", Tdiff_to_display, Tdiff_from_display, Tdiff_to_display_int, TEMP, UNIT_DEGF, DT_TENTHS},
  {"F2PPM", nullptr, nullptr, nullptr, 0, UNIT_PPM, DT_TENTHS},
  {"F2VOLT", nullptr, nullptr, nullptr, 0, UNIT_VOLT, DT_TENTHS},
  {"F2AMP", nullptr, nullptr, nullptr, 0, UNIT_AMP, DT_TENTHS},
  {"F2KW", nullptr, nullptr, nullptr, 0, UNIT_KW, DT_TENTHS},
  {"F2KWH", nullptr, nullptr, nullptr, 0, UNIT_KWH, DT_TENTHS},
  {"F2HZ", nullptr, nullptr, nullptr, 0, UNIT_HZ, DT_TENTHS},
  {"F2GPM", nullptr, nullptr, nullptr, 0, UNIT_GPM, DT_TENTHS},
  {"F2FPS", nullptr, nullptr, nullptr, 0, UNIT_FPS, DT_TENTHS},
  {"F2PH", nullptr, nullptr, nullptr, 0, UNIT_PH, DT_TENTHS},
  {"f2_29", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_TENTHS},
  {"FLOAT4", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_TENTHS},
  {"F4KW", nullptr, nullptr, nullptr, 0, UNIT_KW, DT_TENTHS},
  {"f4_32", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_TENTHS},
  {"f4_33", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_TENTHS},
  {"f4_34", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_TENTHS},
  {"SWORD", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_S16},
  {"SWPCT", nullptr, nullptr, nullptr, 0, UNIT_PCT, DT_S16},
  {"SWTIME", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_S16},
  {"sw_38", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_S16},
  {"sw_39", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_S16},
  {"INT", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_S32},
  {"IKWH", nullptr, nullptr, nullptr, 0, UNIT_KWH, DT_S32},
  {"i_42", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_S32},
  {"i_43", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_S32},
  {"i_44", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_S32},
  {"STRING", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_STRING},
  {"NAME", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_STRING},
  {"i_47", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_STRING},
  {"i_48", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_STRING},
  {"i_49", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_STRING},
  {"ARRAY", nullptr, nullptr, nullptr, 0, UNIT_NONE, DT_STRUCT},
};

// Indexed by UNIT_* code. A stored unit and its display partner share one kind: UNIT_PSI and
// UNIT_BAR both give VK_F2PSI. The codes from 17 up have no UNIT_* name and fall back to
// VK_FLOAT2.
const uint8_t f2ptype_per_units[NUM_UNIT_CODES] = {
  VK_FLOAT2, VK_F2PSI, VK_F2PSI, VK_F2DEGF, VK_F2DEGF, VK_F2PCT, VK_F2PPM, VK_F2VOLT,
  VK_F2AMP, VK_F2KW, VK_F2KWH, VK_F2HZ, VK_F2GPM, VK_F2FPS, VK_F2PH, VK_F2DEGFD, VK_F2DEGFD,
  VK_FLOAT2, VK_FLOAT2, VK_FLOAT2, VK_FLOAT2, VK_FLOAT2, VK_FLOAT2,
};

// The entries are UNIT_* codes of the stored reading, before any display setting applies;
// Db_units_of_v compares them with UNIT_PSI and UNIT_DEGF to decide whether a setting matters.
const uint8_t dbunits_per_sityp[48] = {
  3, 3, 3, 1, 1, 1, 1, 1, 3, 5, 5, 5, 5, 5, 5, 5, 6, 8, 8, 8, 8, 8, 8, 0,
  6, 6, 5, 5, 5, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 5, 5, 6, 9, 1, 1, 3, 3, 3,
};
// clang-format on

const uint8_t dtype_esize[7] = {1, 2, 4, 2, 4, 1, 1};

// The result is the setting's byte as it stands, not checked against the UNIT_* codes; a caller
// that uses it as an index must bound it first.
uint8_t Units_selected(int kind) {
  if (kind < 0 || kind >= NUM_VKINDS) return 0;
  const vkind_def& v = vkind_defs[kind];
  if (v.unit_setting == 0) return v.stored_unit;
  // The setting is a plain u8 parameter; read its stored byte.
  const parm_def* d = Db_parm_def(v.unit_setting);
  // Without a dictionary entry the stored unit is returned, which makes the Units_ conversions
  // leave the value unchanged.
  return d ? db_image[d->storage] : v.stored_unit;
}

// Types 1 to 48 come from the fixed table, 61 to 64 are percentages, and 49 to 58 take their unit
// from the database. The rest, such as 0, 59 or 65, give 0, which is UNIT_NONE.
uint8_t Sensor_units(int sensor_type) {
  if (sensor_type >= 1 && sensor_type <= 48) return dbunits_per_sityp[sensor_type - 1];
  if (sensor_type >= 61 && sensor_type <= 64) return UNIT_PCT;
  if (sensor_type >= 49 && sensor_type <= 58) {
    const parm_def* d = Db_parm_def(mis_conv_dbunits);
    if (!d) return 0;
    uint32_t entry = static_cast<uint32_t>(sensor_type - 49);
    // Type 49 reads element 0 and type 58 element 9, one byte each. The element count is checked
    // so that a shorter parameter gives 0 rather than a byte of whatever is stored after it.
    return entry < Db_parm_elems(*d) ? db_image[d->storage + entry] : 0;
  }
  return 0;
}

int Lang_number_map(int lang) {
  // Swapping 4 and 6 makes the map its own inverse: 4 becomes 6, and 6 becomes 4 again. An edit
  // must keep that, since both directions use this table.
  static const int map[8] = {0, 1, 2, 3, 6, 5, 4, 7};
  return lang >= 1 && lang <= 7 ? map[lang] : 0;
}

// The opposite direction can reuse the same map because applying it twice restores any number from
// 1 to 7.
int Lang_number_map2(int lang) { return Lang_number_map(lang); }
