// Point lists, point values and alarm set points over the request server.
#include <gtest/gtest.h>

#include "quill_env.h"
#include "slib/view_buf.h"

namespace {

class QuillPoints : public QuillTest {
 protected:
  // A request record {tag, type, node, board, point, item}.
  static void Rec(std::vector<uint8_t>& d, int tag, int t, int node, int board, int point,
                  int item) {
    for (int b : {tag, t, node, board, point, item}) d.push_back(static_cast<uint8_t>(b));
  }
};

TEST_F(QuillPoints, TypeCountsAndNames) {
  answer a = Ask(2, {});
  EXPECT_EQ(a.p[8], 17);
  for (int i = 9; i < 29; ++i) EXPECT_EQ(a.p[i], 0) << i;
  const std::string names = a.text(29);
  EXPECT_EQ(names.substr(0, 28), "On/Off Inputs$Relay Outputs$");
  EXPECT_EQ(names.substr(names.size() - 27), "Carrier$Generic Controller$");
  EXPECT_EQ(std::count(names.begin(), names.end(), '$'), 17);
  EXPECT_EQ(a.length(), static_cast<int>(names.size()) + 22);
  // Configured points are counted by type; allocated ones without an address
  // are not.
  Point(PT_SI, 4, 301);
  Point(PT_SI, 5, 302);
  Point(PT_EM, 1, 7);
  ASSERT_EQ(Db_putval(0, bptype_defs[2].pnum[0], IDX_BPINDEX, 6), DB_AOK);
  a = Ask(2, {});
  EXPECT_EQ(a.p[9 + 2], 2);
  EXPECT_EQ(a.p[9 + 6], 1);
  EXPECT_EQ(a.p[9 + 0], 0);
}

TEST_F(QuillPoints, ListsAtMostTenPointsOfAType) {
  for (int k = 1; k <= 12; ++k) Point(PT_SI, k, 200 + 100 * ((k - 1) % 8 + 1) + (k - 1) / 8 + 1);
  Db_puts("Suction A", anlg_name, IDX_BPINDEX, 1);
  answer a = Ask(3, {2, 1, 10});
  const std::string text = a.text(11);
  EXPECT_EQ(std::count(text.begin(), text.end(), '$'), 10);
  EXPECT_EQ(a.length(), static_cast<int>(text.size()) + 4);
  // Address, unit, the tag in 16 columns, the name.
  EXPECT_EQ(text.substr(0, 7), "0010001");
  EXPECT_NE(text.find("Suction A$"), std::string::npos);
  a = Ask(3, {2, 1, 11});  // eleven asked
  EXPECT_EQ(a.length(), 12);
  EXPECT_EQ(a.text(11), "");
  a = Ask(3, {2, 11, 20});  // the last two
  const std::string last = a.text(11);
  EXPECT_EQ(std::count(last.begin(), last.end(), '$'), 2);
  struct row {
    std::vector<uint8_t> req;
    const char* view;  // line in the view buffer, "" none
    int length;
  } rows[] = {
      {{17, 1, 2}, "Quill_POINTS: ntype >= MX_NTYPE\n", 12},
      {{2, 0, 2}, "Quill_POINTS: first < 1\n", 12},
      {{2, 5, 3}, "Quill_POINTS: last < first\n", 12},
      {{2, 1}, "", 0},  // wrong length
  };
  for (const row& r : rows) {
    alt_view_len = 0;
    alt_view_buf[0] = 0;
    a = Ask(3, r.req);
    EXPECT_EQ(a.length(), r.length) << r.view;
    EXPECT_STREQ(alt_view_buf, r.view);
  }
  // With the board-point type setting on, board points of the module form
  // show the module and node apart.
  Db_raw_put(bxio_legacy_iotype, 1);
  EXPECT_EQ(Ask(3, {2, 1, 1}).text(11).substr(0, 7), "1010001");
  Db_raw_put(bxio_legacy_iotype, 0);
  // Node types: node number, "0000", the type letter.
  Point(PT_EM, 1, 7);
  Db_puts("Main meter", octl_name, IDX_BPINDEX, 1);
  a = Ask(3, {6, 1, 1});
  EXPECT_EQ(a.text(11), "0070000K                Main meter$");
}

TEST_F(QuillPoints, ValuesOfAListOfPoints) {
  Point(PT_RO, 1, 301);  // relay 1.1
  ASSERT_EQ(Db_putval(1, digi_current_value, IDX_BPINDEX, 1), DB_AOK);
  Point(PT_EM, 2, 7);  // energy meter at node 7
  Point(PT_CR, 3, 9);
  Point(PT_CT, 4, 11);
  std::vector<uint8_t> d;
  Rec(d, 0xA1, 1, 1, 0, 1, 0);
  Rec(d, 0xA2, 1, 2, 0, 1, 0);  // no such point: nothing
  Rec(d, 0xA3, 6, 7, 0, 0, 0);
  Rec(d, 0xA4, 15, 9, 0, 0, 0);  // nothing at all
  Rec(d, 0xA5, 12, 11, 0, 0, 34);
  Rec(d, 0xA6, 1, 1, 0, 1, 0);
  d.push_back(0xA7);  // a record cut by the length: not read
  DebugQuill = 1;
  answer a = Ask(4, d);
  DebugQuill = 0;
  EXPECT_EQ(Log_capture_take(),
            "Quill_VAL  ntype:1 node:1 mod:0 pt:1\nQuill_VAL  ntype:6 node:7 mod:0 pt:0\n"
            "Quill_VAL  ntype:15 node:9 mod:0 pt:0\nQuill_VAL  ntype:12 node:11 mod:0 pt:0\n"
            "Quill_VAL  ntype:1 node:1 mod:0 pt:1\n");
  const std::vector<uint8_t> want = {0xA1, 0,    1, 0, 0xA3, 0,    0, 0, 0,
                                     0,    0xA5, 0, 0, 0,    0xA6, 0, 1, 0};
  ASSERT_EQ(a.length(), static_cast<int>(want.size()));
  EXPECT_EQ(std::vector<uint8_t>(a.p.begin() + 8, a.p.begin() + 8 + a.length()), want);
  // With the CT records in, items map to their bits; item 34 stays 0.
  have_records_state.have_ct_channels = have_records_state.have_ct_status =
      have_records_state.have_ct_temps = 1;
  std::vector<uint8_t> chan(31, 0);
  chan[30] = 0xFF;
  chan[0] = 0x34;
  chan[1] = 0x12;
  Record(hvac_ct_nvochanvals, 4, chan);
  d.clear();
  Rec(d, 1, 12, 11, 0, 0, 34);
  Rec(d, 2, 12, 11, 0, 0, 35);
  Rec(d, 3, 12, 11, 0, 0, 25);
  Rec(d, 4, 12, 11, 0, 0, 44);
  a = Ask(4, d);
  EXPECT_EQ(std::vector<uint8_t>(a.p.begin() + 8, a.p.begin() + 8 + a.length()),
            (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 1, 0, 3, 0x12, 0x34, 0, 4, 0, 0, 0}));
}

TEST_F(QuillPoints, OnePointsValue) {
  Point(PT_RO, 1, 301);
  Point(PT_EM, 2, 7);
  Point(PT_ZMX, 3, 8);
  struct row {
    std::vector<uint8_t> point;
    int unit, length;
  } rows[] = {
      {{1, 1, 0, 1, 0}, 0, 20},  // relay
      {{6, 7, 0, 0, 1}, 0, 22},  // energy meter
      {{4, 8, 0, 0, 0}, 0, 0},   // case controller
      {{1, 1, 0, 1, 0}, 3, 0},   // another unit
      {{1, 2, 0, 1, 0}, 0, 0},   // no such point
  };
  for (const row& r : rows) {
    std::vector<uint8_t> d = {0, 0, static_cast<uint8_t>(r.unit)};
    d.insert(d.end(), r.point.begin(), r.point.end());
    const answer a = Ask(11, d);
    EXPECT_EQ(a.length(), r.length) << int(r.point[0]);
    if (r.length) {
      EXPECT_EQ(std::vector<uint8_t>(a.p.begin() + 8, a.p.begin() + 16), d);
    }
  }
  EXPECT_EQ(Ask(11, {0, 0, 0, 1, 1, 0, 1}).length(), 0);
  EXPECT_EQ(Log_capture_take(), "Quill_INFO length wrong: 7\n");
}

TEST_F(QuillPoints, AlarmSetPointsOfPressureSensors) {
  Point(PT_SI, 1, 301);
  Db_raw_put(boot_anlg_pnum, rfsg_sctn_psi, 1);
  Db_raw_put(boot_anlg_dim1, 1, 1);
  std::vector<uint8_t> d;
  Rec(d, 9, 2, 1, 0, 1, 0);
  answer a = Ask(23, d);
  EXPECT_EQ(std::vector<uint8_t>(a.p.begin() + 8, a.p.begin() + 8 + a.length()),
            (std::vector<uint8_t>{9, 0, 0, 0, 0}));
  // Rows 2 and 7 of the configuration hold the limits.
  Db_raw_put(almr_lo_suction_psi, 2, 1);
  Db_raw_put(almr_hi_suction_psi, 7, 1);
  Db_raw_put(acfg_setpoint, 155, 3);
  Db_raw_put(acfg_setpoint, 655, 8);
  a = Ask(23, d);
  EXPECT_EQ(std::vector<uint8_t>(a.p.begin() + 8, a.p.begin() + 8 + a.length()),
            (std::vector<uint8_t>{9, 0, 155, 655 >> 8, 655 & 255}));
}

}  // namespace
