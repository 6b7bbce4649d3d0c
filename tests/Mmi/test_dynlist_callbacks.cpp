// Dynamic-list callbacks: board points, lighting relays and the clear key.
#include "Database/dimkinds.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/text/list_phrases.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// Calls the list callbacks directly, without going through a screen, and reads what they leave in
// the shared edit_state. A callback is first called with DYNLIST_SETUP, which builds the entries,
// their count and the selection from the field and the database, and then with DYNLIST_LINES,
// which writes the popup texts. The field f stands in as global_v_fld, so a test sets its width
// and pnum before the setup call. Line wraps both calls and returns the text of one entry.
class Dynlist : public MmiTest {
 protected:
  v_fld f{};
  void SetUp() override {
    MmiTest::SetUp();
    edit_state.global_v_fld = &f;
    f.width = 22;
  }
  // The lines of a list of up to 22 entries, built and written by a callback.
  static std::string Line(void (*cb)(int), int item) {
    cb(DYNLIST_SETUP);
    // The selection is set after the setup call because setup picks one of its own from the stored
    // value.
    edit_state.dynlist_sel = item;
    edit_state.popup_list = popup_list_rec{};
    edit_state.popup_list.count =
        edit_state.dynlist_count < POPUP_LINES ? edit_state.dynlist_count : POPUP_LINES;
    // Popup line i shows list entry i, with no scrolling, so item must be below the popup's count
    // for text[item] to be a line just written.
    for (int i = 0; i < edit_state.popup_list.count; i++) edit_state.popup_list.item[i] = i;
    cb(DYNLIST_LINES);
    return edit_state.popup_list.text[item];
  }
  // Board points 1..n of the analog inputs; only point 1 is allocated.
  static void One_analog_input(int32_t code, const char* name) {
    const int32_t codes = bptype_defs[2].pnum[0];
    // Points with code 65500 are left out of the lists. Filling all 255 first means that only
    // point 1 can add a line to the empty entry.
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
    EXPECT_EQ(edit_state.dynlist_count, 2);
    EXPECT_EQ(edit_state.edit_val_buf.value, 1);
  }
  f.width = 22;
  // The empty entry has no address; its seven leading blanks keep the text in line with names that
  // follow an address such as "01-3   ".
  EXPECT_EQ(Line(Bdpt_list_callback, 0), "       Not configured");
}

TEST_F(Dynlist, DeleteWithoutAnEditStoresNotConfigured) {
  One_analog_input(501, "Suction 1");
  edit_state.edit_val_buf.value = 1;
  // Setup finds the entry to select from the value in the edit buffer, here point 1, so the value
  // has to be in place before the call.
  Bdpt_list_callback(DYNLIST_SETUP);
  EXPECT_EQ(edit_state.dynlist_sel, 1);
  edit_state.key_pressed = KEY_DEL;
  Bdpt_list_callback(KEY_DEL);
  EXPECT_EQ(edit_state.dynlist_sel, 0);
  EXPECT_EQ(edit_state.edit_val_buf.value, 0);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "Not configured");
  EXPECT_EQ(edit_state.key_pressed, KEY_ENTER);  // committed at once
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
  // One empty entry, one for zone 1, none for zone 2, which has no relays, and two for zone 3 give
  // 4.
  EXPECT_EQ(edit_state.dynlist_count, 4);  // none, zone 1, zone 3 a and b
  // A field 16 wide shows at most 15 characters, so the expected text is cut the same way.
  EXPECT_EQ(Line(Lite_list_callback, 2), (name + " 3a").substr(0, 15));
  EXPECT_EQ(Line(Lite_list_callback, 3), (name + " 3b").substr(0, 15));
  // An entry packs zone and relay into one value, zone * 8 + relay: zone 3, relay 2 is 26.
  EXPECT_EQ(edit_state.dynlist_vals[3], 3 * 8 + 2);
}

}  // namespace

namespace {

// Gives the address of one parameter element in the database, for tests that set single bytes or
// bits in it. Indexes that Db_elem_of turns down with a negative result give a null pointer.
uint8_t* Elem(int32_t pnum, int32_t i1, int32_t i2, int32_t i3 = 1) {
  const parm_def* pd = Db_parm_def(pnum);
  const int32_t e = Db_elem_of(pd, i1, i2, i3);
  return e < 0 ? nullptr : Db_elem_ptr(pd, e);
}

TEST_F(Dynlist, SensorListsOfferTheAggregatesThenTheFamilysPoints) {
  // Two analog inputs and a digital one with names.
  const int32_t acodes = bptype_defs[2].pnum[0], dcodes = bptype_defs[0].pnum[0];
  for (int i = 1; i <= 3; i++) Db_raw_put(acodes, 300 + i, i);
  Db_raw_put(dcodes, 305, 1);
  Db_puts("Return 2", anlg_name, IDX_BPINDEX, 2);
  Db_puts("Drop leg", anlg_name, IDX_BPINDEX, 3);
  Db_puts("Klixon", digi_name, IDX_BPINDEX, 1);
  // The lists are built for the current air handler 2, group 1 and circuit 4; the sensor data
  // below is stored under these same indexes.
  edit_state.cur_dim[DK_AH] = 2;
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 4;
  Db_raw_put(hvac_num_retn_sensors, 2, 2);
  Db_raw_put(hvac_return_air_snsr, 2, 2, 2);
  Db_raw_put(hvac_retn_cntl_method, 4, 2);  // the second sensor is chosen
  Db_raw_put(rfct_num_of_sensors_per_circ, 1, 1, 4);
  // With this type, sensor 1 of the circuit is named from the digital inputs, so its entry reads
  // "Klixon".
  Db_raw_put(rfct_defr_term_type, 2, 1, 4);  // on/off inputs
  Db_raw_put(rfct_digi_defr_term, 1, 1, 4, 1);
  Db_raw_put(glob_leak_number_of_detectors, 1);
  Db_puts("Machine room", glob_leak_name, 1);
  Db_raw_put(hvdh_cntl_mthd, 1, 2);
  // The return air list has three aggregates and two sensors: entries 0 to 2, then 3 and 4. Sensor
  // 1 has no point assigned, so entry 3 is blank, while sensor 2 uses analog input 2, "Return 2".
  // The defrost list has four entries before its one sensor, which is therefore entry 4. A
  // parameter the callback does not serve gives an empty list, and item -1 skips the line check.
  struct {
    int32_t pnum;
    int count, sel, item;
    const char* line;
  } cases[] = {
      {hvac_retn_cntl_method, 5, 4, 4, "Return 2"},
      {hvac_retn_cntl_method, 5, 4, 3, ""},
      {hvac_retn_cntl_method, 5, 4, 0, "Min Temp"},
      {rfct_defr_term_method, 5, 0, 4, "Klixon"},
      {rfct_defr_term_method, 5, 0, 3, "One to one"},
      {rfct_leak_monitor, 2, 0, 1, "Machine room"},
      {hvac_humi_cntl_method, 3, 0, 1, "Max dewpoint"},
      {hvac_cool_cntl_method, 3, 0, 2, "Average"},
      {refr_refrigerant, 0, 0, -1, ""},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.line);
    f.pnum = static_cast<uint16_t>(c.pnum);
    Sensor_list_callback(DYNLIST_SETUP);
    EXPECT_EQ(edit_state.dynlist_count, c.count);
    EXPECT_EQ(edit_state.dynlist_sel, c.sel);
    if (c.item >= 0) {
      EXPECT_EQ(Line(Sensor_list_callback, c.item), c.line);
    }
  }
}

TEST_F(Dynlist, ControlPointsLeaveOutWhatWouldReadTheControlsOwnOutput) {
  // Analog inputs 1 and 2; input 2 is driven by this control, calculated
  // point 3 reads its output, calculated point 5 is free.
  const int32_t codes = bptype_defs[2].pnum[0];
  for (int i = 1; i <= 255; i++) Db_raw_put(codes, 65500, i);
  Db_raw_put(codes, 301, 1);
  Db_raw_put(codes, 302, 2);
  Db_puts("Space temp", anlg_name, IDX_BPINDEX, 1);
  edit_state.cur_dim[DK_MISVO] = 1;
  Db_raw_put(mis_vo, 7, 1);
  Elem(dbsy_point_info, PC_ANALOG + 1, 2)[7] = CAL_VO_FIRST + 1;
  // The control's output is point 7, and the bits count from 0, so bit 2 in the row of point 7
  // says that calculated point 3 depends on it.
  Cal_bit_set(Elem(cal_depend_per_bpidx, PC_ANALOG + 1, 7), 3 - 1);
  // Every calculated point is marked 0xFF first, so that only 3 and 5, set next, can come up for
  // the list.
  for (int p = 1; p <= CAL_POINTS; p++) Db_raw_put(dbsy_cal_node_type, 0xFF, p);
  Db_raw_put(dbsy_cal_node_type, 2, 3);
  Db_raw_put(dbsy_cal_node_type, 2, 5);
  f.pnum = mis_vo_si_control_point;
  f.width = 21;
  // A calculated point is kept as minus its number, as the controls read it.
  edit_state.edit_val_buf.value = -5;
  Mis_ctrl_pt_callback(DYNLIST_SETUP);
  // The three entries are the empty one, analog input 1 and calculated point 5. Input 2 and
  // calculated point 3 are left out because they lead back to this control's output.
  ASSERT_EQ(edit_state.dynlist_count, 3);
  EXPECT_EQ(edit_state.dynlist_vals[1], 1);
  EXPECT_EQ(edit_state.dynlist_vals[2], -5);
  EXPECT_EQ(edit_state.dynlist_sel, 2);
  EXPECT_EQ(edit_state.dynlist_width, 22);
  EXPECT_EQ(Line(Mis_ctrl_pt_callback, 1), "01-1   Space temp");
  EXPECT_EQ(Line(Mis_ctrl_pt_callback, 0), "       Not configured");
  Line(Mis_ctrl_pt_callback, 2);
  EXPECT_EQ(edit_state.popup_list.marker[2], '>');
  EXPECT_EQ(edit_state.popup_list.marker[1], 0);
  // The list value is -5, but the line argument that goes with the '>' marker is the plain point
  // number.
  EXPECT_EQ(edit_state.popup_line_arg[2], 5);
  // An override field names its empty entry "Not applicable".
  f.pnum = mis_vo_digi_override_ntype;
  Db_raw_put(mis_vo_digi_override_ntype, 2, 1);
  EXPECT_EQ(Line(Mis_ctrl_pt_callback, 0), "       Not applicable");
}

}  // namespace
