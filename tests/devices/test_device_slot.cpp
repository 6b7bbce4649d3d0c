// Slot records: clearing, the working copy, language columns, unit
// conversion and the device-kind tests.
#include <gtest/gtest.h>

#include <cstring>

#include "devices/device_slot.h"

namespace {

// Calls the slot functions directly on the global slots, without files or a database. Clearing and
// restoring take a slot index from 0 to 9, while the device-kind tests take a device number from 1
// to 10. The tests that fill slots clear them again, since the records are shared by the whole
// program; language columns and unit conversion need no slot.
TEST(DeviceSlot, ClearAndRestoreBase) {
  device_desc_slot& s = device_slots[3];
  s.loaded = 1;
  // The last element of each array is filled, so a copy that stops early shows up.
  s.param_value[299] = 7;
  strcpy(s.alarm_text[499], "late alarm");
  s.text_list[39].count = 2;
  s.text_list[39].value[100] = -4;
  strcpy(s.group_text[15], "Group 16");
  s.param_count = 1;  // counts do not limit the copy
  Restore_device_slot_base(3);
  EXPECT_EQ(s.work_param_value[299], 7);
  EXPECT_STREQ(s.work_alarm_text[499], "late alarm");
  EXPECT_EQ(s.work_text_list[39].count, 2);
  EXPECT_EQ(s.work_text_list[39].value[100], -4);
  EXPECT_STREQ(s.work_group_text[15], "Group 16");

  EXPECT_EQ(Clear_device_slot(10), -1);
  EXPECT_EQ(Clear_device_slot(3), 0);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&s);
  // Every byte is checked, any padding included; the assertion stops at the first one that is not
  // zero.
  for (size_t i = 0; i < sizeof s; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(DeviceSlot, LanguageColumns) {
  // Languages 0 to 6 have their own column; anything outside, on either side, falls back to column
  // 0.
  const int expect[] = {0, 1, 2, 3, 4, 5, 6, 0, 0};
  for (int l = 0; l < 9; ++l) EXPECT_EQ(Get_language_index(l), expect[l]) << l;
  EXPECT_EQ(Get_language_index(-1), 0);
}

TEST(DeviceSlot, UnitConversion) {
  const struct {
    int32_t v;
    int unit;
    // The two differ only where the unit has an offset: -5 x 1.8 = -9, then + 320 = 311 or + 32 =
    // 23. For 10 bar both give 10 x 14.5 = 145, and -3 gives -5.4, cut to -5 and not -6.
    int32_t scaled, whole;
  } rows[] = {
      {-5, 4, 311, 23},                       // degrees C: x1.8 + 320 (tenths) or + 32
      {100, 4, 500, 212},                     //
      {10, 2, 145, 145},                      // bar to psi
      {3, 16, 5, 5},                          // kelvin difference, cut toward zero
      {-3, 16, -5, -5},                       //
      {77, 1, 77, 77},                        // already the unit's own
      {2000000000, 2, INT32_MAX, INT32_MAX},  // held in range
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Unit_convert_scaled(r.v, r.unit), r.scaled) << r.v << " unit " << r.unit;
    EXPECT_EQ(Unit_convert_whole(r.v, r.unit), r.whole) << r.v << " unit " << r.unit;
  }
}

TEST(DeviceSlot, DeviceKindsByWholeId) {
  const struct {
    const char* id;
    // A device can be of several kinds at once. The last two ids are one character short and one
    // too long, and match none.
    bool stat, stat0a, stat12, dmc, mun, lennox, carrier, w52t, w9200;
  } rows[] = {
      {"GT440016_000x", 1, 1, 0, 1, 0, 0, 0, 0, 0}, {"GT440015_003x", 1, 1, 0, 1, 0, 0, 0, 0, 0},
      {"GT4412XX_003x", 1, 0, 1, 1, 0, 0, 0, 0, 0}, {"MUN168_010x", 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {"CARRIER_010x", 0, 0, 0, 1, 0, 0, 1, 0, 0},  {"LENNOX_010x", 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {"W52T9200_010x", 0, 0, 0, 0, 0, 0, 0, 1, 1}, {"W52T9000_540x", 0, 0, 0, 0, 0, 0, 0, 1, 0},
      {"MUN168_010", 0, 0, 0, 0, 0, 0, 0, 0, 0},    {"MUN168_010xy", 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& r : rows) {
    // Slot 9 is device 10, the highest valid number.
    strcpy(device_slots[9].device_id, r.id);
    EXPECT_EQ(Is_dt_stat_device(10), r.stat) << r.id;
    EXPECT_EQ(Is_dt_stat0A_device(10), r.stat0a) << r.id;
    EXPECT_EQ(Is_dt_stat12_device(10), r.stat12) << r.id;
    EXPECT_EQ(Is_distech_munters_carrier(10), r.dmc) << r.id;
    EXPECT_EQ(Is_munters_device(10), r.mun) << r.id;
    EXPECT_EQ(Is_lennox_device(10), r.lennox) << r.id;
    EXPECT_EQ(Is_carrier_device(10), r.carrier) << r.id;
    EXPECT_EQ(Is_w52t_device(10), r.w52t) << r.id;
    EXPECT_EQ(Is_w52t9200_device(10), r.w9200) << r.id;
  }
  strcpy(device_slots[0].device_id, "MUN168_010x");
  EXPECT_TRUE(Is_munters_device(1));
  // Numbers 0 and 11 lie just outside the range and must give false.
  EXPECT_FALSE(Is_munters_device(0));
  EXPECT_FALSE(Is_munters_device(11));
  Clear_device_slot(0);
  Clear_device_slot(9);
}

}  // namespace
