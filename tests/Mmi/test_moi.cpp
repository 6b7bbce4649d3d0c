// Screen-object ids, names, lists, icons and screen lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/draw/code_map.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "slib/charset.h"

namespace {

// Checks the single range of ids that all screen objects share, where each kind owns one run of
// consecutive ids. Names are built before each test, then looked up from id to name and back, and
// ids are followed to their list, icon and screen records. Several tests probe the ids on both
// sides of a border between kinds, where a shifted table would show first; others walk a whole
// range. The last ones follow list texts into the database dictionary and character codes to
// glyphs and icons.
class Moi : public ::testing::Test {
 protected:
  void SetUp() override { Init_moi_names(); }
  std::string Name(int id) {
    // Get_moi_name takes no size, unlike Get_moi_text, so the buffer has to be large enough for
    // the longest name. The returned string is a copy and outlives it.
    char b[48];
    return Get_moi_name(b, id);
  }
};

TEST_F(Moi, NamesOfIds) {
  // Id 0 means no object and has an empty name, while ids outside the range, such as 7879 just
  // past the last one, give a question mark.
  EXPECT_EQ(Name(0), "");
  EXPECT_EQ(Name(7879), "?");
  EXPECT_EQ(Name(-1), "?");
  EXPECT_EQ(Name(6311), "SCN_00_0001");
  EXPECT_EQ(Name(4020), "VIF_yes_func");
  EXPECT_EQ(Name(4021), "VIF_no_func");
  EXPECT_EQ(Name(5198), "GEF_Get_mmi_fld");
  EXPECT_EQ(Name(7027), "SCN_99_1008");
  EXPECT_EQ(Name(7028), "SCN_99_9990");
  char t[64];
  // The text form drops the kind's prefix, and for a phrase id it gives the phrase itself. Id 0
  // reads "(none)" here, not empty as its name does.
  EXPECT_STREQ(Get_moi_text(t, sizeof t, 0), "(none)");
  EXPECT_STREQ(Get_moi_text(t, sizeof t, 6311), "00_0001");
  EXPECT_STREQ(Get_moi_text(t, sizeof t, 4020), "yes_func");
  EXPECT_STREQ(Get_moi_text(t, sizeof t, 9000), "?");
  EXPECT_STREQ(Get_moi_text(t, sizeof t, FPH_Screen_not_built_yet), "Screen not built yet");
}

TEST_F(Moi, FindByName) {
  // Only an exact name is found: a wrong separator, a shortened prefix, a missing last letter or
  // lower case all give 0, the same answer as for null.
  const std::map<std::string, int> cases = {{"FPH_?", 0},
                                            {"FPHX?", 0},
                                            {"XYZ_abc", 0},
                                            {"VI_yes_func", 0},
                                            {"VIF_yes_func", 4020},
                                            {"VIF_yes_fun", 0},
                                            {"vif_yes_func", 0},
                                            {"SCN_00_0001", 6311},
                                            {"SCN_99_1008", 7027},
                                            {"LIS_REFRIGERANT", LIS_REFRIGERANT},
                                            {"", 0},
                                            {"VIF_", 0}};
  for (const auto& [name, id] : cases) EXPECT_EQ(Find_moi_by_name(name.c_str()), id) << name;
  EXPECT_EQ(Find_moi_by_name(nullptr), 0);
}

TEST_F(Moi, EveryNameFindsItsId) {
  // The round trip also proves that names are unique, since two ids sharing a name could not both
  // be found by it. It starts at 1 because id 0 has no name to look up.
  for (int id = 1; id <= MOI_MAX; ++id) {
    const std::string n = Name(id);
    ASSERT_EQ(Find_moi_by_name(n.c_str()), id) << n;
  }
}

TEST_F(Moi, KindsAndRecordLookups) {
  // Most entries are the first or last id of a kind: 4019 is still kind 1 and 4020 already kind 2.
  // Id 0 counts as kind 0, and past the end the answer is -1.
  const std::map<int, int> kinds = {
      {0, 0},    {3717, 0}, {3718, 1}, {4019, 1}, {4020, 2}, {5197, 2},  {5198, 3},  {6208, 4},
      {6209, 5}, {6311, 6}, {7029, 7}, {7348, 8}, {7494, 9}, {7810, 10}, {7878, 11}, {7879, -1}};
  for (const auto& [id, k] : kinds) EXPECT_EQ(Moi_kind(id), k) << id;
  // Each lookup gives null for ids of another kind, so a caller has to check before using the
  // record. 7028 is the last screen and 7348 the first id after the lists.
  EXPECT_EQ(Get_list_rec(7028), nullptr);
  EXPECT_EQ(Get_list_rec(7348), nullptr);
  EXPECT_NE(Get_list_rec(7347), nullptr);
  EXPECT_EQ(Get_icon_rec(6208), nullptr);
  EXPECT_NE(Get_icon_rec(6310), nullptr);
  EXPECT_EQ(Get_screen_rec(6310), nullptr);
  EXPECT_EQ(Get_screen_rec(7029), nullptr);
  EXPECT_STREQ(Get_screen_rec(6311)->title, "Main Menu");
}

TEST_F(Moi, ScreenCatalogue) {
  int32_t last = -1;
  std::map<int, int> groups;
  for (int id = FIRST_SCN; id < FIRST_LIS; ++id) {
    const screen_rec* s = Get_screen_rec(id);
    // Group and number form one key, so screen 99-1008 has key 991008. Keys must rise strictly
    // with the id, which also rules out duplicates; the answer for a missing key depends on that
    // order.
    const int32_t key = s->nn * 10000 + s->nnnn;
    ASSERT_GT(key, last) << id;
    last = key;
    ++groups[s->nn];
    EXPECT_EQ(Find_screen_moi(key), id);
  }
  // The counts add up to 718, which is 7029 less 6311, the whole run of screen ids.
  const std::map<int, int> want = {{0, 7},   {1, 216}, {2, 145}, {3, 27}, {4, 67}, {5, 2},
                                   {6, 29},  {7, 4},   {8, 51},  {9, 71}, {10, 4}, {11, 31},
                                   {12, 23}, {13, 8},  {14, 4},  {99, 29}};
  EXPECT_EQ(groups, want);
  // Key 11071 is screen 01-1071, which is found although its title is empty.
  const int id = Find_screen_moi(11071);
  ASSERT_GT(id, 0);
  EXPECT_STREQ(Get_screen_rec(id)->title, "");
  // A missing key gives the complement of the next screen; above all, of 7029.
  EXPECT_EQ(~Find_screen_moi(6), 6316);  // 00-0100 follows 00-0005
  EXPECT_EQ(~Find_screen_moi(999999), 7029);
  EXPECT_EQ(~Find_screen_moi(999999), FIRST_LIS);
  EXPECT_LT(Find_screen_moi(999999), 0);
  // Key 0 comes before the first screen, so the answer is the complement of 6311, which is -6312.
  // Being negative, it cannot be taken for a found id.
  EXPECT_EQ(Find_screen_moi(0), ~6311);
}

TEST_F(Moi, TextLists) {
  // The refrigerant list: the 39 designations from 0.
  EXPECT_STREQ(Get_list_phrase(LIS_REFRIGERANT, 0), "R12");
  EXPECT_STREQ(Get_list_phrase(LIS_REFRIGERANT, 3), "R22");
  EXPECT_STREQ(Get_list_phrase(LIS_REFRIGERANT, 20), "R404A");
  EXPECT_STREQ(Get_list_phrase(LIS_REFRIGERANT, 38),
               Get_phrase_in_lang(Get_list_phrase_id(LIS_REFRIGERANT, 38), 0));
  EXPECT_NE(Get_list_phrase_id(LIS_REFRIGERANT, 38), 0);
  // Value 39 is the first past the end and gives phrase id 0, which no entry of the list may use.
  EXPECT_EQ(Get_list_phrase_id(LIS_REFRIGERANT, 39), 0);
  EXPECT_STREQ(Get_list_phrase(LIS_REFRIGERANT, -1), "?");
  // The literal is split because a hex escape takes in every hex digit that follows, and C is one.
  EXPECT_STREQ(Get_list_phrase(LIS_UNITS, 4),
               "\xB0"
               "C");
  EXPECT_STREQ(Get_list_phrase(LIS_OFF_ON, 1), "On");
  EXPECT_STREQ(Get_list_phrase(4020, 0), "?");
  // Language 9 has no text of its own here, so the English one is returned.
  EXPECT_STREQ(Get_list_phrase_in_lang(LIS_OFF_ON, 0, 9), "Off");
  // Units: "°F" appears twice; the first value wins.
  const int degf = Get_list_phrase_id(LIS_UNITS, 3);
  EXPECT_EQ(Get_list_phrase_id(LIS_UNITS, 15), degf);
  EXPECT_EQ(Find_list_value(LIS_UNITS, degf), 3);
  // Phrase id 0 marks a missing entry, so searching for it must fail and not match a value.
  EXPECT_EQ(Find_list_value(LIS_UNITS, 0), -1);
  EXPECT_EQ(Find_list_value(LIS_UNITS, 4020), -1);
  EXPECT_EQ(Find_list_value(4020, degf), -1);
  EXPECT_EQ(Find_list_value(LIS_OFF_ON, degf), -1);
}

TEST_F(Moi, DictionaryListsFromTheObjectTable) {
  EXPECT_EQ(Db_list_id(1004, 1), LIS_REFRIGERANT);
  // The next line calls through this pointer, so the test has to stop here if it is null.
  ASSERT_NE(Db_list_text_hook, nullptr);
  EXPECT_STREQ(Db_list_text_hook(LIS_REFRIGERANT, 3), "R22");
  // Rows whose list the screens name carry it.
  EXPECT_EQ(Db_list_id(rfcp_type, 1), LIS_COMPRESSOR_TYPE);
  EXPECT_STREQ(Db_list_text_hook(LIS_COMPRESSOR_TYPE, 1), "Screw");
  EXPECT_EQ(Db_list_id(rfcd_cond_style, 1), LIS_CONDENSER_TYPE);
  EXPECT_STREQ(Get_list_phrase(LIS_CONDENSER_TYPE, 2), "Evaporative");
}

TEST_F(Moi, CodeMap) {
  // Glyph numbers start at the space, code 0x20, so 'A' (0x41) is glyph 0x21.
  EXPECT_EQ(mmicode_map['A'], 'A' - 0x20);
  EXPECT_NE(mmicode_map[CS_PLUS_MINUS], NO_GLYPH);  // the plus-minus sign's special glyph
  EXPECT_EQ(mmicode_map[0x00], NO_GLYPH);
  EXPECT_EQ(mmicode_map[0xC5], NO_GLYPH);
  EXPECT_EQ(sb_glyph_codes[NUM_SB_GLYPHS - 1], 0xFC);
  // U+4E00 is stored as FF 4E; hiragana A (U+3042) as lead 1, trail 0x42.
  int ichi = -1, a = -1;
  // Finds both characters by code point. The indexes start at -1 so that the checks after the loop
  // catch a missing one before it is used to index a table.
  for (int i = 0; i < NUM_DB_GLYPHS; ++i) {
    if (db_glyph_code_points[i] == 0x4E00) ichi = i;
    if (db_glyph_code_points[i] == 0x3042) a = i;
  }
  ASSERT_GE(ichi, 0);
  ASSERT_GE(a, 0);
  EXPECT_EQ(db_glyph_codes[ichi], 0xFF4E);
  EXPECT_EQ(mmicode_map[0xFF4E], ichi);
  // The map is indexed by both bytes as one number with the lead byte high, so lead 1 and trail
  // 0x42 make 0x0142.
  EXPECT_EQ(mmicode_map[0x0142], a);
  // An icon with several images takes that many consecutive codes, and each must map to the icon's
  // id, not to a glyph number. Two icons with overlapping codes would fail here.
  for (int id = FIRST_ICO; id < FIRST_SCN; ++id) {
    const icon_rec* ic = Get_icon_rec(id);
    for (int k = 0; k < ic->images; ++k) ASSERT_EQ(mmicode_map[ic->code + k], id);
  }
}

}  // namespace
