// Dynamic-list callbacks: board points, lighting relays and the clear key.
#include "Database/dict.h"
#include "Mmi/dynlist_callbacks.h"
#include "Mmi/edit_list.h"
#include "Mmi/popup_list.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class Dynlist : public MmiTest {
 protected:
  v_fld f{};
  void SetUp() override {
    MmiTest::SetUp();
    global_v_fld = &f;
    f.width = 22;
  }
  // The lines of a list of up to 22 entries, built and written by a callback.
  static std::string Line(void (*cb)(int), int item) {
    cb(DYNLIST_SETUP);
    dynlist_sel = item;
    popup_list = popup_list_rec{};
    popup_list.count = dynlist_count < POPUP_LINES ? dynlist_count : POPUP_LINES;
    for (int i = 0; i < popup_list.count; i++) popup_list.item[i] = i;
    cb(DYNLIST_LINES);
    return popup_list.text[item];
  }
  // Board points 1..n of the analog inputs; only point 1 is allocated.
  static void One_analog_input(int32_t code, const char* name) {
    const int32_t codes = bptype_defs[2].pnum[0];
    for (int i = 1; i <= 255; i++) Db_raw_put(codes, 65500, i);
    Db_raw_put(codes, code, 1);
    Db_puts(name, anlg_name, IDX_BPINDEX, 1);
  }
};

TEST_F(Dynlist, BoardPointLinesShowTheAddressOnWideFieldsOnly) {
  One_analog_input(501, "Suction 1");
  struct {
    int width;
    const char* line;
  } cases[] = {{22, "01-3   Suction 1"}, {12, "Suction 1"}};
  for (auto c : cases) {
    f.width = static_cast<uint8_t>(c.width);
    EXPECT_EQ(Line(Bdpt_list_callback, 1), c.line) << c.width;
    EXPECT_EQ(dynlist_count, 2);
    EXPECT_EQ(edit_val_buf.value, 1);
  }
  f.width = 22;
  EXPECT_EQ(Line(Bdpt_list_callback, 0), "       Not configured");
}

TEST_F(Dynlist, DeleteWithoutAnEditStoresNotConfigured) {
  One_analog_input(501, "Suction 1");
  edit_val_buf.value = 1;
  Bdpt_list_callback(DYNLIST_SETUP);
  EXPECT_EQ(dynlist_sel, 1);
  key_pressed = KEY_DEL;
  Bdpt_list_callback(KEY_DEL);
  EXPECT_EQ(dynlist_sel, 0);
  EXPECT_EQ(edit_val_buf.value, 0);
  EXPECT_STREQ(edit_val_buf.text, "Not configured");
  EXPECT_EQ(key_pressed, KEY_ENTER);  // committed at once
}

TEST_F(Dynlist, LightingZoneWithTwoRelaysNamesEachRelay) {
  Db_raw_put(list_arg2, 7);
  Db_raw_put(lite_num_of_zones, 3);
  for (int z = 1; z <= 3; z++) Db_raw_put(lite_zone_type, 0, z);
  Db_raw_put(lite_num_of_relays, 1, 1);
  Db_raw_put(lite_num_of_relays, 0, 2);
  Db_raw_put(lite_num_of_relays, 2, 3);
  Db_raw_put(lite_zone_name_type, 2, 3);  // the list's third name
  const std::string name = Get_list_phrase(LIS_LIGHTING_ZONE, 2);
  f.width = 16;
  EXPECT_EQ(Line(Lite_list_callback, 0), "Not configured");
  EXPECT_EQ(dynlist_count, 4);  // none, zone 1, zone 3 a and b
  EXPECT_EQ(Line(Lite_list_callback, 2), (name + " 3a").substr(0, 15));
  EXPECT_EQ(Line(Lite_list_callback, 3), (name + " 3b").substr(0, 15));
  EXPECT_EQ(dynlist_vals[3], 3 * 8 + 2);
}

}  // namespace
