// The slot records, their base and working copies and the device-kind tests.
#include "devices/device_slot.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

// Holds the description slots and the small operations on them: clearing, refreshing the working
// copy, converting units and recognising device kinds by id. The slots have static storage and
// start as zeros. Clearing and restoring take slots from 0, while the kind tests take numbers from
// 1 and share one id comparison.
device_desc_slot device_slots[DEV_SLOTS];

int Clear_device_slot(int slot) {
  if (slot < 0 || slot >= DEV_SLOTS) return -1;
  memset(&device_slots[slot], 0, sizeof device_slots[slot]);
  return 0;
}

void Restore_device_slot_base(int slot) {
  if (slot < 0 || slot >= DEV_SLOTS) return;
  device_desc_slot& s = device_slots[slot];
  // Overrides held in the working copy are lost here. Each size is taken from the base array, so a
  // work_ array must keep the same dimensions as its partner.
  memcpy(s.work_group_text, s.group_text, sizeof s.group_text);
  memcpy(s.work_param_hidden, s.param_hidden, sizeof s.param_hidden);
  memcpy(s.work_param_hist, s.param_hist, sizeof s.param_hist);
  memcpy(s.work_param_value, s.param_value, sizeof s.param_value);
  memcpy(s.work_param_name, s.param_name, sizeof s.param_name);
  memcpy(s.work_alarm_setting, s.alarm_setting, sizeof s.alarm_setting);
  memcpy(s.work_alarm_text, s.alarm_text, sizeof s.alarm_text);
  // The lists are copied member by member because the working form has no name and so a different
  // layout.
  for (int l = 0; l < DEV_LISTS; ++l) {
    s.work_text_list[l].count = s.text_list[l].count;
    memcpy(s.work_text_list[l].value, s.text_list[l].value, sizeof s.text_list[l].value);
    memcpy(s.work_text_list[l].text, s.text_list[l].text, sizeof s.text_list[l].text);
  }
}

int Get_language_index(int language) { return language >= 1 && language <= 6 ? language : 0; }

int32_t Cut_float(float f) {
  // Only NaN differs from itself.
  if (!(f == f)) return 0;
  // 2147483520 is the largest float below 2^31; from there on the result is held, as casting a
  // float outside the range is undefined.
  if (f >= 2147483520.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

int32_t Unit_convert_scaled(int32_t value, int unit) {
  const float v = static_cast<float>(value);
  switch (unit) {
    case 2: return Cut_float(v * 14.5f);
    // The offset is 32 degrees in tenths: 45 (4.5 C) gives 81 + 320 = 401, or 40.1 F.
    case 4: return Cut_float(v * 1.8f + 320.0f);
    case 16: return Cut_float(v * 1.8f);
    default: return value;
  }
}

int32_t Unit_convert_whole(int32_t value, int unit) {
  const float v = static_cast<float>(value);
  switch (unit) {
    case 2: return Cut_float(v * 14.5f);
    case 4: return Cut_float(v * 1.8f + 32.0f);
    case 16: return Cut_float(v * 1.8f);
    // Returns the integer itself, not v, as a float loses digits above 16777216.
    default: return value;
  }
}

namespace {

const char did_dt_stat0A_rt1_000x[] = "GT440016_000x";
const char did_dt_stat0A_rt1_003x[] = "GT440016_003x";
const char did_dt_stat0A_rt2_003x[] = "GT440015_003x";
const char did_dt_stat12_rt1_001x[] = "GT441216_001x";
const char did_dt_stat12_rt2_001x[] = "GT441215_001x";
const char did_dt_stat12_rtX_003x[] = "GT4412XX_003x";
const char did_mun168_010x[] = "MUN168_010x";
const char did_lennox_010x[] = "LENNOX_010x";
const char did_carrier_010x[] = "CARRIER_010x";
const char did_W52T9200_010x[] = "W52T9200_010x";
const char did_W52T9000_540x[] = "W52T9000_540x";

// The whole id of slot number n (1..10) equals one of ids.
bool Id_is(int n, std::initializer_list<const char*> ids) {
  if (n < 1 || n > DEV_SLOTS) return false;
  const char* id = device_slots[n - 1].device_id;
  // The compared length includes the closing zero, so a longer id that merely begins with a listed
  // one does not match.
  for (const char* d : ids)
    if (strncmp(id, d, sizeof device_slots[0].device_id) == 0) return true;
  return false;
}

}  // namespace

bool Is_dt_stat0A_device(int n) {
  return Id_is(n, {did_dt_stat0A_rt1_000x, did_dt_stat0A_rt1_003x, did_dt_stat0A_rt2_003x});
}
bool Is_dt_stat12_device(int n) {
  return Id_is(n, {did_dt_stat12_rt1_001x, did_dt_stat12_rt2_001x, did_dt_stat12_rtX_003x});
}
bool Is_dt_stat_device(int n) { return Is_dt_stat0A_device(n) || Is_dt_stat12_device(n); }
bool Is_distech_munters_carrier(int n) {
  return Is_dt_stat_device(n) || Id_is(n, {did_mun168_010x, did_carrier_010x});
}
bool Is_munters_device(int n) { return Id_is(n, {did_mun168_010x}); }
bool Is_lennox_device(int n) { return Id_is(n, {did_lennox_010x}); }
bool Is_carrier_device(int n) { return Id_is(n, {did_carrier_010x}); }
bool Is_w52t_device(int n) { return Id_is(n, {did_W52T9200_010x, did_W52T9000_540x}); }
bool Is_w52t9200_device(int n) { return Id_is(n, {did_W52T9200_010x}); }

uint16_t Designation_word(const device_designations& g, int word) {
  uint16_t w;
  // The bytes are copied because shared need not be aligned for 16-bit access. Word 1 is bytes 2
  // and 3, in the machine's byte order.
  std::memcpy(&w, g.shared + 2 * word, 2);
  return w;
}

int Sections_parm(const device_designations& g) { return Designation_word(g, 1); }
