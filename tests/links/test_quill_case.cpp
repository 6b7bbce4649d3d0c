// The request server's case data (14): the record of an own case sensor, a
// subcooler sensor, a case controller, a degree master, a DCU and a generic
// case controller, asked by point or by the element of an address parameter.
#include <gtest/gtest.h>

#include "Mmi/mmi_ids.h"
#include "alarms/alarm_text.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "links/quill_generic.h"
#include "quill_env.h"

namespace {

// Reads an answer's record in order.
struct reader {
  // Held by reference, so the answer must outlive the reader. A test that gives its answer
  // variable a new value needs a new reader before it walks the new record, since the old one
  // keeps its advanced position.
  const std::vector<uint8_t>& p;
  // The record starts at byte 17. The two bytes before it, an index and a set of flag bits, are
  // checked straight from the answer.
  int at = 17;
  int Byte() { return p[at++]; }
  int Word() {
    // High byte first: the bytes 0x01 and 0x5E give 350.
    const int v = p[at] << 8 | p[at + 1];
    at += 2;
    return v;
  }
  std::string Text() {
    std::string s(reinterpret_cast<const char*>(p.data() + at));
    // The added 1 steps over the terminating zero, so even an empty text moves the reader on by
    // one byte.
    at += static_cast<int>(s.size()) + 1;
    return s;
  }
  std::vector<int> Descriptor() {
    // A braced list evaluates its elements from left to right, so the two reads are sure to happen
    // in record order. The whole descriptor takes 15 bytes and yields 11 values: elements 0 and 1
    // are the set point parameters, 6 and 7 the low and high alarm parameters. The fields after it
    // therefore start at byte 17 + 15 = 32.
    std::vector<int> d = {Word(), Word()};
    for (int k = 0; k < 4; ++k) d.push_back(Byte());
    d.push_back(Word());
    d.push_back(Word());
    for (int k = 0; k < 3; ++k) d.push_back(Byte());
    return d;
  }
};

class QuillCase : public QuillTest {
 protected:
  void TearDown() override {
    Gn_reset();
    // The generic controller test writes straight into device_slots[0], which is global, so the
    // slot is emptied here before the next test can find a description in it.
    Clear_device_slot(0);
    QuillTest::TearDown();
  }
  // Length 15: address kind, group, circuit, index.
  static answer By_element(int kind, int g, int c, int i, int celsius = 0) {
    std::vector<uint8_t> d = {0,
                              static_cast<uint8_t>(celsius),
                              0,
                              static_cast<uint8_t>(kind),
                              static_cast<uint8_t>(g),
                              static_cast<uint8_t>(c),
                              static_cast<uint8_t>(i)};
    // The address fills the first seven bytes and zeros the rest. The total of 15 is what makes
    // the server read the request as an element and not as a point.
    d.resize(15, 0);
    return Ask(14, d);
  }
  // Length 7 or, with an item code, 8: the point itself.
  static answer By_point(int k, point_type t, int code = -1) {
    bp_addr a{};
    // EXPECT and not ASSERT, because the ASSERT forms return without a value and cannot stand in a
    // function that returns an answer.
    EXPECT_TRUE(Db_bp_from_bpidx(&a, t, k));
    std::vector<uint8_t> d = {0,      0,       0,      static_cast<uint8_t>(Pt_row(a.ptype)),
                              a.node, a.board, a.point};
    // The extra byte lengthens the request from 7 to 8, so without an item code none may be sent,
    // not even a zero.
    if (code >= 0) d.push_back(static_cast<uint8_t>(code));
    return Ask(14, d);
  }
  static std::string Limit(int row, int type, int k) {
    char t[ALARM_TEXT_SIZE];
    // The database holds the alarm row 0-based and the text function wants it 1-based: a stored 4
    // is asked as row 5. The result becomes a std::string before the local buffer goes away.
    return Alarm_limit_text(t, row + 1, type, k, 0);
  }
};

TEST_F(QuillCase, OwnCaseSensor) {
  Point(PT_SI, 5, 301);
  // Links sensor 5 to group 1, circuit 2, index 1. The element request finds the sensor through
  // this entry, and the refused request for index 2 fails for want of one.
  Db_raw_put(rfct_case_temp, 5, 1, 2, 1);
  Db_raw_put(rfct_manual_defr_state, 1, 1, 2);
  Db_raw_put(rfct_target_temp, 350, 1, 2);
  Db_raw_put(rfct_defr_interval, 40, 1, 2);
  Db_raw_put(rfct_defr_num_per_day, 3, 1, 2);
  const int starts[3] = {600, 1400, 2200};
  for (int j = 0; j < 3; ++j) Db_raw_put(rfct_defr_start_time, starts[j], 1, 2, j + 1);
  Db_raw_put(rfct_defr_type, 1, 1, 2);
  Db_raw_put(rfct_defr_term_type, 2, 1, 2);
  Db_raw_put(rfct_algo_status, 3, 1, 2);
  // 0xFFFF stands for no alarm row and must come back as a single blank, while the 4 on the next
  // line must come back as a limit text.
  Db_raw_put(almr_lo_case_temp, 0xFFFF, 1, 2, 1);
  Db_raw_put(almr_hi_case_temp, 4, 1, 2, 1);

  const answer a = By_element(0, 1, 2, 1);
  reader r{a.p};
  EXPECT_EQ(a.p[15], 5);
  // The last three values are the indices of the alarm parameters: group, circuit and sensor here.
  // Parameters with fewer indices leave zeros, as the subcooler's 2, 0, 0 shows.
  EXPECT_EQ(r.Descriptor(), (std::vector<int>{rfct_target_temp, rfct_temp_range, 1, 1, 2, 1,
                                              almr_lo_case_temp, almr_hi_case_temp, 1, 2, 1}));
  EXPECT_EQ(r.Byte(), 1);  // manual defrost
  r.Word();                // the sensor's value
  EXPECT_EQ(r.Word(), 350);
  EXPECT_EQ(r.Byte(), 40);
  // Fatal on a mismatch, because the count says how many start times follow. With a wrong count
  // the later reads would all be out of step.
  ASSERT_EQ(r.Byte(), 3);
  for (int s : starts) EXPECT_EQ(r.Word(), s);
  EXPECT_EQ(r.Text(), Quill_list_text(LIS_DEFROST, 1));
  EXPECT_EQ(r.Text(), Quill_list_text(LIS_DEFROST_TERMINATION, 2));
  EXPECT_EQ(r.Text(), " ");  // no low alarm row
  EXPECT_EQ(r.Text(), Limit(4, 38, 5));
  EXPECT_EQ(r.Text(), Quill_list_text(LIS_CIRCUIT_CONTROL_STATES, 3));
  // The length equals the reader's end position, counted from the start of the answer and not from
  // the record. This catches surplus or missing bytes at the end that the single field checks
  // would miss.
  EXPECT_EQ(a.length(), r.at);
  // The request's point bytes now name the sensor; asked by it, the same record.
  const answer b = By_point(5, PT_SI);
  // Compared from byte 15, so the index, the flags and the whole record must agree, while the
  // bytes ahead of them are left out.
  EXPECT_EQ(std::vector<uint8_t>(b.p.begin() + 15, b.p.begin() + r.at),
            std::vector<uint8_t>(a.p.begin() + 15, a.p.begin() + r.at));

  // The requests run while the table is being built, so all four answers exist before the first
  // one is checked.
  struct refused {
    const char* what;
    answer a;
  } rows[] = {
      {"a circuit without that sensor", By_element(0, 1, 2, 2)},
      {"a group beyond five", By_element(0, 6, 2, 1)},
      {"an address kind beyond six", By_element(7, 1, 2, 1)},
      {"no case controller there", By_element(2, 1, 2, 1)},
  };
  for (const refused& x : rows) EXPECT_EQ(x.a.length(), 0) << x.what;
  // Drops what earlier requests logged, so that the exact comparison below sees just the line for
  // the wrong length. Nine bytes fit none of the accepted forms of 7, 8 and 15.
  Log_capture_take();
  EXPECT_EQ(Ask(14, {0, 0, 0, Pt_row(PT_SI), 0, 0, 0, 0, 0}).length(), 0);
  EXPECT_EQ(Log_capture_take(), "Quill_CASE length wrong: 9\n");
}

TEST_F(QuillCase, SubcoolerSensor) {
  Point(PT_SI, 7, 302);
  Db_raw_put(rfsc_temp, 7, 2);
  // The path to the sensor has two steps: circuit 4 of group 1 names subcooler 2, and subcooler 2
  // names sensor 7.
  Db_raw_put(rfct_subc_index, 2, 1, 4);
  Db_raw_put(rfsc_cutin_sp, 480, 2, 1);
  Db_raw_put(almr_lo_subcool_temp, 0xFFFF, 2);
  Db_raw_put(almr_hi_subcool_temp, 0xFFFF, 2);
  const answer a = By_element(1, 1, 4, 1);
  reader r{a.p};
  EXPECT_EQ(r.Descriptor(),
            (std::vector<int>{rfsc_cutin_sp, rfsc_cutout_sp, 2, 2, 1, 0, almr_lo_subcool_temp,
                              almr_hi_subcool_temp, 2, 0, 0}));
  EXPECT_EQ(r.Byte(), 0);
  r.Word();
  EXPECT_EQ(r.Word(), 480);
  EXPECT_EQ(r.Byte(), 0);
  EXPECT_EQ(r.Byte(), 0);
  // Two defrost texts and two alarm texts that do not apply. Each is sent as one blank and keeps
  // its place, so the state text is still the fifth.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.Text(), " ") << k;
  EXPECT_EQ(r.Text(), Quill_list_text(LIS_CIRCUIT_CONTROL_STATES, 0));
  EXPECT_EQ(a.length(), r.at);
  EXPECT_EQ(By_element(1, 1, 5, 1).length(), 0);  // the circuit has no subcooler
}

TEST_F(QuillCase, CaseControllerDegreeMasterAndDcu) {
  Point(PT_ZMX, 3, 12);
  Db_raw_put(rfzmx_addr, 3, 2, 1, 1);
  Db_raw_put(rfzmx_valve_type, 2, 2, 1);
  Db_raw_put(rfzmx_defr_num_per_day_sp, 2, 2, 1);
  Db_raw_put(rfzmx_defr_start_time_sp, 130, 2, 1, 1);
  Db_raw_put(rfzmx_defr_start_time_sp, 1330, 2, 1, 2);
  Db_raw_put(alma_lo_case_temp, 0xFFFF, 3);
  Db_raw_put(alma_hi_case_temp, 0xFFFF, 3);
  Db_putval(5, octl_regulator_status, IDX_BPINDEX, 3);
  answer a = By_element(2, 2, 1, 1);
  reader z{a.p};
  EXPECT_EQ(z.Descriptor(),
            (std::vector<int>{rfzmx_temp_target_sp, rfzmx_temp_target_range_sp, 0, 2, 1, 1,
                              alma_lo_case_temp, alma_hi_case_temp, 3, 0, 0}));
  // Masked, so that the other flag bits in this byte do not matter to the check.
  EXPECT_EQ(a.p[16] & 2, 2);  // the regulator is in defrost
  z.at += 1 + 4 + 1;          // manual state, temperatures, duration
  ASSERT_EQ(z.Byte(), 2);
  EXPECT_EQ(z.Word(), 130);
  EXPECT_EQ(z.Word(), 1330);
  EXPECT_EQ(z.Word(), 0);
  z.at += 4;
  EXPECT_EQ(z.Text(), Quill_list_text(LIS_REGULATOR_STATES, 5));
  EXPECT_EQ(z.Text(), "0");
  EXPECT_EQ(z.Text(), "0");
  EXPECT_EQ(z.Text(), " ");
  EXPECT_EQ(z.Text(), " ");
  EXPECT_EQ(a.length(), z.at);

  // Degree master: the highest of state bits 0..5 names the state.
  Point(PT_DM, 4, 13);
  Db_raw_put(rfdm_addr, 4, 1, 3, 1);
  Db_raw_put(rfdm_sensor_channel, 5, 1, 3, 6);
  std::vector<uint8_t> dm(53, 0);
  // The answer must name bit 3 and not bit 0, which shows that the search takes the highest bit
  // set.
  dm[6] = 0x09;  // bits 0 and 3
  // The device record is low byte first and the answer high byte first, so 0x34, 0x12 must be read
  // back as 0x1234.
  dm[8] = 0x34, dm[9] = 0x12;
  Record(octl_dm_current_value, 4, dm);
  for (int32_t p : {almd_case_lo_temp, almd_case_hi_temp, almd_prod_lo_temp, almd_prod_hi_temp})
    Db_raw_put(p, 0xFFFF, 4);
  a = By_point(4, PT_DM);
  reader d{a.p};
  // Only the low alarm parameter is compared, but the call also moves the reader over the whole
  // descriptor.
  EXPECT_EQ(d.Descriptor()[6], almd_case_lo_temp);
  d.Byte();
  EXPECT_EQ(d.Word(), 0x1234);  // the record's field at offset 8 first
  d.at += 16 + 5;
  EXPECT_EQ(d.Byte(), 5);  // channel 6
  d.at += 3 + 2;
  EXPECT_EQ(d.Text(), Quill_phrase(1281));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(d.Text(), " ");
  EXPECT_EQ(a.length(), d.at);

  // DCU: its temperature only once all its records came; high limit first.
  Point(PT_DC, 6, 14);
  Db_raw_put(rfdc_addr, 6, 1, 5, 2);
  Db_raw_put(rfdc_cutin, 410, 1, 5);
  Db_raw_put(rfdm_num_of_defr, 1, 1, 5);
  Db_raw_put(rfdc_start_time, 2300, 1, 5, 1);
  Db_raw_put(almu_case_hi_temp, 3, 6);
  Db_raw_put(almu_case_lo_temp, 0xFFFF, 6);
  std::vector<uint8_t> st(30, 0);
  st[18] = 4;
  Record(octl_dc_status, 6, st);
  Record(octl_dc_system_temps, 6, {0x2C, 0x01});
  a = By_point(6, PT_DC);
  reader u{a.p};
  EXPECT_EQ(u.Descriptor(), (std::vector<int>{rfdc_cutin, rfdc_cutout, 2, 1, 5, 2,
                                              almu_case_lo_temp, almu_case_hi_temp, 6, 0, 0}));
  u.Byte();
  EXPECT_EQ(u.Word(), 0);  // no records yet
  EXPECT_EQ(u.Word(), 410);
  u.at += 2 + 2;
  ASSERT_EQ(u.Byte(), 1);
  EXPECT_EQ(u.Word(), 2300);
  EXPECT_EQ(u.Text(), Quill_phrase(1054));
  // The texts have the high limit before the low one, although the descriptor above lists the low
  // parameter first.
  EXPECT_EQ(u.Text(), Limit(3, 167, 6));
  EXPECT_EQ(u.Text(), " ");
  // Raises all four flags directly, as if the records had arrived. The stored bytes 0x2C, 0x01
  // then count as 0x012C = 300, where the same request gave 0 before.
  have_records_state.have_dcu_status = have_records_state.have_dcu_sys_temps =
      have_records_state.have_dcu_val1 = have_records_state.have_dcu_val2 = 1;
  a = By_point(6, PT_DC);
  // The temperature follows the 15 descriptor bytes and the manual defrost byte, hence 17 + 16.
  EXPECT_EQ(a.p[17 + 16] << 8 | a.p[17 + 17], 300);
}

TEST_F(QuillCase, GenericCaseController) {
  // Parameter numbers are 1-based, while param_type is indexed from 0: the type of P_LIMIT, 13, is
  // at index 12.
  constexpr int P_TEMP2 = 11, P_SP2 = 12, P_LIMIT = 13, P_DELAY = 14;
  Point(PT_GN, 5, 35);
  Db_raw_put(rfgn_addr, 5, 1, 1, 1);
  EXPECT_EQ(By_point(5, PT_GN).length(), 0);  // no description slot
  // The stored index is 1-based too: 1 leads to device_slots[0].
  Db_raw_put(octl_generic_file_idx, 1, 5);
  device_desc_slot& s = device_slots[0];
  s.loaded = 1;
  s.param_count = 20;
  for (int p = 0; p < 20; ++p) s.param_type[p] = 'I';
  device_designations& g = s.designations;
  g.wr_target_type = 3;
  // The designation arrays are indexed by item - 1, so entry 1 belongs to item 2, the one asked
  // for with code 26.
  g.case_temp_parm[1] = P_TEMP2;
  g.case_cutout_parm[1] = P_SP2;
  // Ties alarm 7 to its limit and delay parameters. The alarm list below holds the same 7 in entry
  // 4, and the almg_generic_rivo value is stored under that entry as well.
  g.temp_alarm_hi_list[1] = {3, {7, P_LIMIT, P_DELAY}};
  Db_raw_put(octl_generic_category, 1, 1, 1);  // a case controller's description
  Db_raw_put(octl_generic_value, 382, 5, P_TEMP2);
  Db_raw_put(octl_generic_value, 350, 5, P_SP2);
  Db_raw_put(octl_generic_value, 410, 5, P_LIMIT);
  Db_raw_put(octl_generic_value, 5, 5, P_DELAY);
  Db_raw_put(octl_generic_alarm_list, 7, 5, 4);
  Db_raw_put(almg_generic_rivo, 2, 5, 4);

  const answer a = By_point(5, PT_GN, 26);  // item 2
  reader r{a.p};
  EXPECT_EQ(a.p[16] & 8, 8);  // the description is installed
  EXPECT_EQ(r.Descriptor(), (std::vector<int>{20000, 20001, 3, 1, 1, 1, 0, 0, 1, 1, 1}));
  EXPECT_EQ(r.Byte(), 0);
  EXPECT_EQ(r.Word(), 382);
  EXPECT_EQ(r.Word(), 350);
  r.Word();
  // The item number. It lies after the manual byte and three words, which is the offset 17 + 15 +
  // 1 + 6 used further down for items 1 and 3.
  EXPECT_EQ(r.Byte(), 2);
  EXPECT_EQ(r.Byte(), 0);  // no defrost schedule
  EXPECT_EQ(r.Byte(), 0);
  char grid[96];
  EXPECT_EQ(r.Text(), Quill_gn_text(grid, sizeof grid, 5, 22));
  EXPECT_EQ(r.Text(), " ");  // no low alarm designated
  char want[160];
  snprintf(want, sizeof want, "%s  41.0%cF %s 5 %s", Quill_phrase(230), 186, Quill_phrase(1369),
           Alarm_phrase(2051));
  EXPECT_EQ(r.Text(), want);
  EXPECT_EQ(a.length(), r.at);
  EXPECT_EQ(By_point(5, PT_GN, 30).p[17 + 15 + 1 + 6], 1);  // any other code: item 1
  // Its temperatures: tenths, whole degrees for "W", offsets from the set point, Celsius.
  EXPECT_FLOAT_EQ(Quill_gn_temperature(0, 5, 2, P_LIMIT, 0, false), 41.0f);
  s.param_type[P_LIMIT - 1] = 'W';
  EXPECT_FLOAT_EQ(Quill_gn_temperature(0, 5, 2, P_LIMIT, 0, false), 410.0f);
  s.param_type[P_LIMIT - 1] = 'I';
  g.alarm_set_type = 1;
  // With alarm_set_type 1 the limit is added to the item's set point: 41.0 + 35.0 = 76.0. The
  // Celsius form converts the sum, about 24.4, and not the offset alone.
  EXPECT_FLOAT_EQ(Quill_gn_temperature(0, 5, 2, P_LIMIT, 0, false), 76.0f);
  EXPECT_FLOAT_EQ(Quill_gn_temperature(0, 5, 2, P_LIMIT, 0, true), (76.0f - 32) * 5 / 9);
  // Parameter 301 is far beyond the 20 of this description and gives 0 instead of a reading.
  EXPECT_FLOAT_EQ(Quill_gn_temperature(0, 5, 2, 301, 0, false), 0.0f);
  // By the element form the index is the item.
  EXPECT_EQ(By_element(6, 1, 1, 3).length(), 0);  // no device there
  // Enters the same device 5 under index 3 as well, so the request just refused is now served,
  // with 3 as its item.
  Db_raw_put(rfgn_addr, 5, 1, 1, 3);
  EXPECT_EQ(By_element(6, 1, 1, 3).p[17 + 15 + 1 + 6], 3);
}

}  // namespace
