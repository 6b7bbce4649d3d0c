// Value kinds, unit codes and display conversions.
#include <gtest/gtest.h>

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"

namespace {

// Settings are plain u8 parameters; set their stored byte.
void Set_u8(int32_t pnum, uint8_t v, uint32_t elem = 0) {
  const parm_def* d = Db_parm_def(pnum);
  // These assertions return only from this helper. The calling test goes on, but the image is not
  // written with a bad parameter.
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->dtype, DT_U8);
  // The byte is stored directly in the image, bypassing Db_putval, and elem counts from 0.
  db_image[d->storage + elem] = v;
}

// Selects display units for one scope. The destructor puts back psi and degrees Fahrenheit, also
// when a failed assertion leaves the test early. It restores these fixed units and not the
// previous ones, so an inner instance would undo an outer one.
struct UnitSettings {
  UnitSettings(uint8_t pres, uint8_t temp) {
    Set_u8(syst_mmiunits_pres, pres);
    Set_u8(syst_mmiunits_temp, temp);
  }
  ~UnitSettings() {
    Set_u8(syst_mmiunits_pres, UNIT_PSI);
    Set_u8(syst_mmiunits_temp, UNIT_DEGF);
  }
};

TEST(Vkinds, TenthsConversionsRoundHalfAwayFromZero) {
  struct Case {
    int32_t (*fn)(int32_t);
    int32_t in, out;
  } cases[] = {
      {Pres_to_display_int, 1450, 100},    {Pres_to_display_int, -1450, -100},
      {Pres_to_display_int, 7, 0},         {Pres_to_display_int, 8, 1},  // t = 4 / 5
      {Temp_to_display_int, 0, -178},      {Temp_to_display_int, 320, 0},
      {Temp_to_display_int, 321, 1},       {Temp_to_display_int, 319, -1},
      {Temp_to_display_int, 2120, 1000},   {Tdiff_to_display_int, 180, 100},
      {Tdiff_to_display_int, -9, -5},      {Temp_from_display_int, -178, 0},
      {Temp_from_display_int, 1000, 2120}, {Tdiff_from_display_int, 100, 180},
      {Mul_0145_round, 1000, 145},         {Mul_0145_round, -35, -5},
  };
  // All values are tenths: 321 is 32.1 degrees Fahrenheit, 0.1 above freezing, which is 0.56
  // tenths Celsius and rounds to 1. Differences leave out the offset of 32, so 180 gives exactly
  // 100.
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.in;
  // Large tenths do not overflow on the way.
  EXPECT_EQ(Temp_to_display_int(INT32_MAX), 1193046293);
  // The true result lies below the int32_t range, so it is held at INT32_MIN.
  EXPECT_EQ(Temp_from_display_int(INT32_MIN), INT32_MIN);
}

TEST(Vkinds, FloatConversionsFollowTheSettings) {
  {
    UnitSettings s(UNIT_PSI, UNIT_DEGF);
    EXPECT_FLOAT_EQ(Units_to_display(145.0f, VK_F2PSI), 145.0f);
    EXPECT_FLOAT_EQ(Units_to_display(212.0f, VK_F2DEGF), 212.0f);
    EXPECT_EQ(Units_to_display_int(1450, VK_F2PSI), 1450);
    EXPECT_EQ(Units_selected(VK_F2PSI), UNIT_PSI);
  }
  {
    UnitSettings s(UNIT_BAR, UNIT_DEGC);
    // 14.5 psi count as one bar, so 145 psi are 10 bar.
    EXPECT_FLOAT_EQ(Units_to_display(145.0f, VK_F2PSI), 10.0f);
    EXPECT_FLOAT_EQ(Units_from_display(10.0f, VK_F2PSI), 145.0f);
    EXPECT_FLOAT_EQ(Units_to_display(212.0f, VK_F2DEGF), 100.0f);
    EXPECT_FLOAT_EQ(Units_from_display(100.0f, VK_F2DEGF), 212.0f);
    // A difference only scales by 5/9: 18 gives 10, without subtracting 32 first.
    EXPECT_FLOAT_EQ(Units_to_display(18.0f, VK_F2DEGFD), 10.0f);
    EXPECT_FLOAT_EQ(Units_from_display(10.0f, VK_F2DEGFD), 18.0f);
    EXPECT_EQ(Units_to_display_int(1450, VK_F2PSI), 100);
    EXPECT_EQ(Units_to_display_int(0, VK_F2DEGF), -178);
    EXPECT_EQ(Units_selected(VK_F2PSI), UNIT_BAR);
    EXPECT_EQ(Units_selected(VK_F2DEGFD), UNIT_DEGC);
    // Kinds without a setting never convert.
    for (int kind : {int(VK_WORD), int(VK_F2PCT), int(VK_FLOAT2), int(VK_FLOAT4)}) {
      EXPECT_FLOAT_EQ(Units_to_display(145.0f, kind), 145.0f) << kind;
      EXPECT_FLOAT_EQ(Units_from_display(145.0f, kind), 145.0f) << kind;
      EXPECT_EQ(Units_to_display_int(1450, kind), 1450) << kind;
    }
    // Kinds outside the table pass unchanged and have no unit.
    for (int kind : {51, -1, 255}) {
      EXPECT_FLOAT_EQ(Units_to_display(145.0f, kind), 145.0f);
      EXPECT_EQ(Units_to_display_int(1450, kind), 1450);
      EXPECT_EQ(Units_selected(kind), 0);
    }
  }
  // Both scopes have ended here; these units are fixed by the kind and do not depend on the
  // settings.
  EXPECT_EQ(Units_selected(VK_F2PCT), UNIT_PCT);
  EXPECT_EQ(Units_selected(VK_IKWH), UNIT_KWH);
}

TEST(Vkinds, TableAgreesWithTheDictionary) {
  for (int k = 0; k < NUM_VKINDS; ++k) ASSERT_NE(vkind_defs[k].name, nullptr);
  EXPECT_STREQ(vkind_defs[VK_F2PSI].name, "F2PSI");
  EXPECT_STREQ(vkind_defs[VK_ARRAY].name, "ARRAY");
  // Every parameter's kind belongs to its data type.
  for (int32_t i = 0; i < parm_count; ++i) {
    // A kind that belongs to another data type would make the stored bytes be read in the wrong
    // form.
    EXPECT_EQ(vkind_defs[parm_defs[i].vkind].dtype, parm_defs[i].dtype) << Db_parm_name(i);
  }
  EXPECT_EQ(f2ptype_per_units[UNIT_BAR], VK_F2PSI);
  EXPECT_EQ(f2ptype_per_units[UNIT_DEGCD], VK_F2DEGFD);
  // A unit without a display kind of its own falls back to the plain VK_FLOAT2.
  EXPECT_EQ(f2ptype_per_units[22], VK_FLOAT2);
}

TEST(Vkinds, SensorUnits) {
  struct Case {
    int type;
    uint8_t unit;
  } cases[] = {
      {1, UNIT_DEGF},  {4, UNIT_PSI},  {24, UNIT_NONE}, {43, UNIT_KW},
      {48, UNIT_DEGF}, {61, UNIT_PCT}, {64, UNIT_PCT},  {0, 0},
      {59, 0},         {65, 0},        {-3, 0},
  };
  // Types outside the table, negative ones included, give 0 instead of reading past its ends.
  for (const Case& c : cases) EXPECT_EQ(Sensor_units(c.type), c.unit) << c.type;
  Set_u8(mis_conv_dbunits, UNIT_GPM, 0);
  Set_u8(mis_conv_dbunits, UNIT_PPM, 9);
  // Types 49 and 58 take their unit from the settings, at elements 0 and 9, which is the type
  // minus 49.
  EXPECT_EQ(Sensor_units(49), UNIT_GPM);
  EXPECT_EQ(Sensor_units(58), UNIT_PPM);
  // The image outlives the test, so the configured units are cleared again.
  Set_u8(mis_conv_dbunits, 0, 0);
  Set_u8(mis_conv_dbunits, 0, 9);
}

TEST(Vkinds, UnitsOfParameters) {
  // 99 is not an expected kind, so the checks show that the call really wrote one.
  uint8_t kind = 99;
  EXPECT_EQ(Db_units_of(&kind, 1020), 0);
  EXPECT_EQ(kind, VK_FLOAT2);
  kind = 99;
  EXPECT_EQ(Db_units_of(&kind, refr_rack_exists, 1), 0);
  EXPECT_EQ(kind, parm_defs[Db_pidx(refr_rack_exists)].vkind);

  // An analog point follows its sensor type.
  const parm_def* vt = Db_parm_def(anlg_value_type);
  ASSERT_NE(vt, nullptr);
  const int point = 7;
  UnitSettings s(UNIT_BAR, UNIT_DEGC);
  // Points count from 1 and image elements from 0, so point 7 is element 6.
  db_image[vt->storage + point - 1] = 4;  // a pressure sensor
  EXPECT_EQ(Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, point), UNIT_BAR);
  EXPECT_EQ(kind, VK_F2PSI);
  db_image[vt->storage + point - 1] = 1;  // a temperature sensor
  EXPECT_EQ(Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, point), UNIT_DEGC);
  EXPECT_EQ(kind, VK_F2DEGF);
  // A calibration is an amount added to a reading, so its kind is a temperature difference and its
  // display conversion has no offset.
  EXPECT_EQ(Db_units_of(&kind, anlg_calibration, IDX_BPINDEX, point), UNIT_DEGC);
  EXPECT_EQ(kind, VK_F2DEGFD);
  db_image[vt->storage + point - 1] = 24;
  EXPECT_EQ(Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, point), 0);
  EXPECT_EQ(kind, VK_FLOAT2);
  db_image[vt->storage + point - 1] = 17;
  // The kind pointer may be null when only the unit is wanted.
  EXPECT_EQ(Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, point), UNIT_PPM);
  db_image[vt->storage + point - 1] = 0;
}

TEST(Vkinds, LanguageNumbers) {
  // Only 4 and 6 change places; 8 is out of range and gives 0.
  const int expect[] = {0, 1, 2, 3, 6, 5, 4, 7, 0};
  for (int lang = 0; lang <= 8; ++lang) {
    EXPECT_EQ(Lang_number_map(lang), expect[lang]);
    EXPECT_EQ(Lang_number_map2(lang), expect[lang]);
    if (lang >= 1 && lang <= 7) {
      // Because the map is an exchange, applying it twice returns the same language, so it serves
      // both directions.
      EXPECT_EQ(Lang_number_map(Lang_number_map(lang)), lang);
    }
  }
  EXPECT_EQ(Lang_number_map(-1), 0);
}

}  // namespace
