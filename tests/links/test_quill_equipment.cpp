// The request server's equipment: the tree page by page, the summary, the
// suction groups and the status rows of cases, lighting zones and HVAC units.
#include <gtest/gtest.h>

#include "quill_env.h"

namespace {

class QuillEquipment : public QuillTest {
 protected:
  // Rack 1 "A" with groups 1 (20 circuits) and 2 (10 circuits): 30 circuits.
  static void Store() {
    Db_raw_put(refr_num_of_racks, 1);
    Db_raw_put(refr_rack_exists, 1, 1);
    Db_puts("A", refr_racks_id, 1);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 1);
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
    Db_raw_put(refr_sctn_grp_index, 2, 1, 2);
    Db_raw_put(rfct_num_of_circuits, 20, 1);
    Db_raw_put(rfct_num_of_circuits, 10, 2);
    for (int g = 1; g <= 2; ++g)
      for (int c = 1; c <= 40; ++c) Db_raw_put(rfct_type, 0, g, c);
    Db_raw_put(hvac_num_of_ahu, 2);
    Db_puts("North", hvac_unit_name, 1);
    Db_puts("South", hvac_unit_name, 2);
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(QuillEquipment, TreePages) {
  Store();
  struct row {
    int page;
    int circuits, hvac;  // records of each kind
    const char* first;   // the first record's tag, "" for none
    int length;          // -1: the text's end
  } rows[] = {
      {4, 12, 0, "RK01SG01CT01", -1},  // circuits 1..12
      {5, 12, 0, "RK01SG01CT13", -1},
      {6, 6, 0, "RK01SG02CT05", -1},  // circuits 25..30
      {7, 0, 2, "AH01", -1},          // the first HVAC units
      {0, 0, 0, "", -1},              // no record
      {8, 0, 0, "", 1},               // a page of no kind
      {2, 0, 0, "RK00", -1},
  };
  for (const row& r : rows) {
    const answer a = Ask(20, {static_cast<uint8_t>(r.page)});
    const std::string text = a.text(10);
    EXPECT_EQ(Count(text, "$Circuit$"), r.circuits) << r.page;
    EXPECT_EQ(Count(text, "$HVAC$"), r.hvac) << r.page;
    EXPECT_EQ(text.substr(0, std::string(r.first).size()), r.first) << r.page;
    if (r.length < 0) {
      EXPECT_EQ(a.length(), static_cast<int>(text.size()) + 10) << r.page;
    } else {
      EXPECT_EQ(a.length(), r.length) << r.page;
      EXPECT_EQ(a.p[8], 0) << r.page;
    }
  }
  // Page 1: all, the rack and its two groups.
  const std::string one = Ask(20, {1}).text(10);
  EXPECT_EQ(one.substr(0, 25), "ZZ00$All$ $RK01$Rack$Rack");
  EXPECT_EQ(Count(one, "$Suction Group$"), 2);
  EXPECT_EQ(Count(Ask(20, {3}).text(10), "$ $"), 8);
}

TEST_F(QuillEquipment, SummaryAndGroups) {
  Store();
  answer a = Ask(27, {2});
  EXPECT_EQ(a.length(), 1);
  EXPECT_EQ(a.p[8], 0);
  a = Ask(27, {1});
  const std::string text = a.text(10);
  EXPECT_EQ(text.substr(0, 12), "201000000000");
  EXPECT_EQ(text.substr(48, 4), "0200");  // HVAC units, zones
  EXPECT_EQ(Count(text, "$Suct$"), 2);
  EXPECT_EQ(a.length(), static_cast<int>(text.size()) + 10);
  // Mode 1 of group index 0: group 1's compressors.
  Db_raw_put(rfcp_num_of_comp, 2, 1);
  Db_raw_put(rfcp_num_of_comp, 5, 2);
  Db_raw_put(rfcp_btus, 123, 1, 1);
  Db_raw_put(rfcp_btus, 456, 1, 2);
  a = Ask(13, {0, 0, 1, 0, 0});
  EXPECT_EQ(a.length(), 13 + 4 + 2 * 6);
  EXPECT_EQ(a.p[17] << 8 | a.p[18], 123);
  EXPECT_EQ(a.p[23] << 8 | a.p[24], 456);
  // Mode 0: the racks, their groups with names and compressor types.
  a = Ask(13, {0, 0, 0, 0, 0});
  EXPECT_EQ(a.p[13], 1);  // racks
  EXPECT_EQ(a.p[15], 'A');
  EXPECT_EQ(a.p[16], 2);  // groups of the rack
  EXPECT_EQ(a.p[17], 0);  // group 1, 0-based
  EXPECT_EQ(Ask(13, {0, 0, 2, 0, 0}).length(), 0);
  EXPECT_EQ(Ask(13, {0, 0, 1, 0}).length(), 0);
  EXPECT_EQ(Ask(13, {1, 0, 1, 0, 0}).length(), 0);
}

TEST_F(QuillEquipment, RowsAndPages) {
  Store();
  char row[512];
  EXPECT_STREQ(Quill_case_rows(row, sizeof row, 0, 40, 0), "g error");
  EXPECT_STREQ(Quill_case_rows(row, sizeof row, 5, 0, 0), "g error");
  EXPECT_STREQ(Quill_case_rows(row, sizeof row, 0, 0, 15), "g error");
  // An own circuit without sensors: its name, no temperature.
  Quill_case_rows(row, sizeof row, 0, 2, 0);
  EXPECT_EQ(std::string(row).size(), 57u);
  EXPECT_EQ(std::string(row).substr(26, 6), "      ");
  // A case row of circuit index 40 through sub-code 28.
  answer a = Ask(28, {0, 40, 0, 0});
  EXPECT_EQ(a.text(22), "g error");
  EXPECT_EQ(a.length(), 22 + 7);
  EXPECT_EQ(Ask(28, {0, 0, 0, 3}).length(), 0);  // another unit
  // HVAC pages: first = the number of units answers 1.
  EXPECT_EQ(Ask(35, {2, 0}).length(), 1);
  a = Ask(35, {0, 0});
  EXPECT_EQ(a.p[20], 2);
  Quill_hvac_rows(row, sizeof row, 0);
  EXPECT_EQ(a.length(), 21 + 2 * static_cast<int>(strlen(row)));
  EXPECT_EQ(a.text(21).substr(0, 5), "North");
  // Case pages of group 2 from circuit index 8: two rows.
  a = Ask(37, {1, 8, 0, 0});
  EXPECT_EQ(a.p[22], 2);
  EXPECT_EQ(a.length(), 23 + 2 * 57);
  EXPECT_EQ(Ask(37, {1, 10, 0, 0}).length(), 1);
  // Three lighting rows do not fit the packet: the count says how many came.
  Db_raw_put(lite_num_of_zones, 3);
  a = Ask(36, {0, 0});
  Quill_lighting_rows(row, sizeof row, 0);
  const int len = static_cast<int>(strlen(row));
  EXPECT_EQ(a.p[20], 2);
  EXPECT_EQ(a.length(), 21 + 2 * len);
  EXPECT_LE(a.length(), 520);
  a = Ask(29, {1, 0});
  EXPECT_EQ(a.length(), 20 + len);
}

}  // namespace
