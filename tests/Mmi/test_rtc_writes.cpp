// Writes to a rooftop controller and the checks of its configuration pages:
// manual overrides with their mode words, the reset of sensor inputs,
// offsets, setpoints kept in both places, and refused combinations.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/hooks/rtc_si.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "tests/Mmi/mmi_env.h"

// Drives the write functions of a rooftop controller and looks at both ends of each write: the
// parameters in the database and the message body meant for the node. The fixture hooks
// node_msg_capture, so that bodies collects what would be sent, and gives air handler 1 a
// controller address. A test fills the edit buffers, calls one function, then compares the point
// ids that Ids reads out of the body. The configuration checks at the end send nothing that is
// examined; they test whether an entry is stored, refused or first confirmed.
void Put_RTC_ro_auto_man(int);
void Put_RTC_si_auto_man(int);
void Reset_RTC_si_auto_man(int);
void Reset_RTC_oi_auto_man(int);
void Put_RTC_si_offset(int);
void Write_RTC_dehumid_nsbk_ofs(int);
void Write_RTC_cool_target(int);
void Write_RTC_cool_tgt_diff(int);
void Write_RTC_cool_predelay(int);
void Write_RTC_cool_postdelay(int);
void Write_RTC_cool_amb_lock(int);
void Write_RTC_cool_nsbk_ofs(int);
void Write_RTC_fan_clear(int);
void Save_RTC_SI_type_cfg(int);
void Put_rtc_stages(int);
void Save_RTC_dmpr_ctrl(int);
void Save_RTC_dehumid_type(int);
void Save_RTC_temp_cntl(int);

namespace {

// Message bodies in the order sent. It lives outside the fixture because the capture lambda has no
// captures and can reach only static storage; SetUp empties it, and tests with several writes
// clear it between them.
std::vector<std::vector<uint8_t>> bodies;

class RtcWrites : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    bodies.clear();
    // The bytes are copied out of the message, so a test can look at them after the message itself
    // is gone.
    node_msg_capture = [](const msg_buf* m) { bodies.push_back({m->body, m->body + m->len}); };
    this_unit_addr = 1;
    this_QX_addr = 2;
    node_reply_state.mmi_node_request = {};
    // Relies on the point index parameters having consecutive numbers from the first to the last
    // named here; each is put back to its default before the controller's own entry is made.
    for (int32_t p = dbsy_digi_oi_bdpt_num; p <= dbsy_octl_gn_bdpt_num; p++)
      Db_putdefault(p, IDX_BPINDEX, IDX_ALL);
    fld = v_fld{};
    // The global pointer refers to a member of this fixture object, which is destroyed after the
    // test; TearDown has to reset it or it would dangle.
    edit_state.global_v_fld = &fld;
    edit_state.cur_dim[DK_AH] = 1;
    Db_raw_put(rtc_addr, 5, 1);
    Db_putval(0, dbsy_octl_rt_bdpt_num, IDX_BPINDEX, 5);
    // Index 5 is the controller's address set in rtc_addr above, and 7 is the number the reply
    // bookkeeping shows again in the low byte of the request's sender.
    Db_putval(7, dbsy_octl_rt_bdpt_num, IDX_BPINDEX, 5);
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    node_reply_state.mmi_node_request = {};
    edit_state.global_v_fld = nullptr;
    this_unit_addr = this_QX_addr = 0;
    MmiTest::TearDown();
  }
  // Both buffers get the same kind and value, so the result does not depend on which of them the
  // write function reads.
  void Edit(int32_t pnum, int o, int32_t kind, int32_t value) {
    fld.pnum = static_cast<uint16_t>(pnum);
    fld.o = static_cast<uint16_t>(o);
    for (fld_val_rec* b : {&edit_state.fld_val_buf, &edit_state.edit_val_buf}) {
      *b = fld_val_rec{};
      b->kind = kind;
      b->value = value;
    }
  }
  // Edit comes first because it clears both buffers; the float is then set in each.
  void Edit_float(int32_t pnum, int o, float v) {
    Edit(pnum, o, KIND_FLOAT, 0);
    Set_fld_float(&edit_state.fld_val_buf, v);
    Set_fld_float(&edit_state.edit_val_buf, v);
  }
  // The point ids of a rooftop body (ids from 254 on escaped).
  static std::vector<int> Ids(const std::vector<uint8_t>& b) {
    std::vector<int> ids;
    for (size_t k = 0; k < b.size();) {
      int id = b[k++];
      // The escape byte 254 is followed by the rest of the id: 254 and 33 give 287, 254 and 58
      // give 312.
      if (id == 254) id = 254 + b[k++];
      ids.push_back(id);
      const int size = Get_octl_point_size(PT_RT, id);
      // Without a size the start of the next id is unknown, so reading stops; the id found last
      // stays in the list and shows up in a failed comparison.
      if (size <= 0) break;
      k += size;
    }
    return ids;
  }
  // Gives slot i of air handler 1 its sensor type and its configuration. The type has a parameter
  // of its own per slot, the configuration is indexed by slot.
  static void Slot(int i, int type, int config) {
    Db_raw_put(Rtc_si_type_cfg_pnum(i), type, 1);
    Db_raw_put(rtc_si_config, config, 1, i);
  }
  v_fld fld;
};

TEST_F(RtcWrites, RelayOverrideSetsItsBitAndState) {
  // The relay starts on, so that the 0 found later proves that Manual Off switched it.
  Db_raw_put(wkrt_cool1, 1);
  Edit(wkrt_mode_params2, 3, KIND_INT, 2);  // relay 3 Manual Off
  Put_RTC_ro_auto_man(0);
  // Relay 3 owns bit 2 of the word, 1 << 2 = 0x0004. The same word is kept in the unit's
  // initialisation copy.
  EXPECT_EQ(Db_getval(wkrt_mode_params2), 0x0004);
  EXPECT_EQ(Db_getval(rtc_init_mode_params2, 1), 0x0004);
  EXPECT_EQ(Db_getval(wkrt_cool1), 0);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(Ids(bodies[0]), (std::vector<int>{71, 88}));
  EXPECT_EQ(node_reply_state.mmi_node_request.fc, FC_RT);
  // The sender joins this unit's QX address in the high byte with the node's number in the low
  // byte: 2 * 256 + 7 = 519.
  EXPECT_EQ(node_reply_state.mmi_node_request.sender, 2 * 256 + 7);
  // Back to Auto: the bit goes and only the word is sent.
  bodies.clear();
  Edit(wkrt_mode_params2, 3, KIND_INT, 0);
  Put_RTC_ro_auto_man(0);
  EXPECT_EQ(Db_getval(wkrt_mode_params2), 0);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(Ids(bodies[0]), std::vector<int>{71});
}

TEST_F(RtcWrites, SensorResetKeepsSuppliedInputs) {
  struct Case {
    const char* what;
    int co2_config;  // of the CO2 slot 2
    uint16_t w1, w2;
    uint16_t w1_after, w2_after;
    std::vector<int> ids;
  };
  // Worked on the first row: 0xFFFF becomes 0xCF08, where 0x0008 belongs to the supplied
  // temperature on slot 1, and 0x0405 loses the CO2 bit 0x0400 to become 0x0005. Point 70 carries
  // the first word and is sent even when that word stays 0, as in the last row; point 71 goes only
  // when the second word changed.
  const std::vector<Case> cases = {
      {"CO2 manual returns to automatic", 1, 0xFFFF, 0x0405, 0xCF08, 0x0005, {70, 71}},
      {"a supplied CO2 input stays manual", 2, 0xFFFF, 0x0405, 0xCF08, 0x0405, {70}},
      {"second word unchanged is not sent", 0, 0x0000, 0x0001, 0x0000, 0x0001, {70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot(1, 3, 2);  // zone 1 temperature, supplied by the unit: bit 0x0008 stays
    Slot(2, 9, c.co2_config);
    Db_raw_put(wkrt_mode_params1, c.w1);
    Db_raw_put(wkrt_mode_params2, c.w2);
    bodies.clear();
    Reset_RTC_si_auto_man(0);
    EXPECT_EQ(Db_getval(wkrt_mode_params1), c.w1_after);
    EXPECT_EQ(Db_getval(wkrt_mode_params2), c.w2_after);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Ids(bodies[0]), c.ids);
  }
}

TEST_F(RtcWrites, SensorOverridesUseTheirTypesWord) {
  Slot(2, 9, 1);  // CO2: second word
  Slot(3, 6, 1);  // zone 1 humidity: first word, 0x0001
  // The field names the first word for both slots. The item is the slot, and the type configured
  // there decides which word and bit are set: type 9 gives 0x0400 in the second, type 6 gives
  // 0x0001 in the first.
  Edit(wkrt_mode_params1, 2, KIND_INT, 1);
  Put_RTC_si_auto_man(0);
  EXPECT_EQ(Db_getval(wkrt_mode_params2), 0x0400);
  Edit(wkrt_mode_params1, 3, KIND_INT, 1);
  Put_RTC_si_auto_man(0);
  EXPECT_EQ(Db_getval(wkrt_mode_params1), 0x0001);
  // The output reset drops the bits 0x0F00 and must leave the low sensor bits alone, so 0x0F0F
  // becomes 0x000F.
  Db_raw_put(wkrt_mode_params1, 0x0F0F);
  Reset_RTC_oi_auto_man(0);
  EXPECT_EQ(Db_getval(wkrt_mode_params1), 0x000F);
}

TEST_F(RtcWrites, OffsetsByTheSlotsType) {
  Slot(2, 9, 1);   // CO2: an integer
  Slot(4, 11, 1);  // setpoint adjust: none
  Slot(5, 0, 0);   // not used: none
  Edit(wkrt_co2_ofst, 2, KIND_INT, 12);
  Put_RTC_si_offset(0);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(Ids(bodies[0]), std::vector<int>{287});
  EXPECT_EQ(Db_getval(wkrt_co2_ofst), 12);
  // Slots whose type has no offset must not send anything, although the entry itself is valid.
  for (int slot : {4, 5}) {
    bodies.clear();
    Edit(wkrt_co2_ofst, slot, KIND_INT, 3);
    Put_RTC_si_offset(0);
    EXPECT_TRUE(bodies.empty()) << slot;
  }
  // A temperature offset goes to the unit's own offset too.
  Slot(1, 1, 1);
  bodies.clear();
  Edit_float(wkrt_ofst_return_temp, 1, 1.5f);
  Put_RTC_si_offset(0);
  EXPECT_FLOAT_EQ(Db_getfval(hvac_return_temp_offset, 1), 1.5f);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(Ids(bodies[0]), std::vector<int>{69});
}

// The typed 5 is scaled by ten before it is stored and sent: the parameter holds 50, and the body
// is the point id 206 followed by the single byte 50.
TEST_F(RtcWrites, HumidityNightSetbackIsKeptInTenths) {
  Edit(wkrt_managers_override, 0, KIND_INT, 5);
  Write_RTC_dehumid_nsbk_ofs(0);
  EXPECT_EQ(Db_getval(hvdh_humid_nsetbk_offset, 1), 50);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], (std::vector<uint8_t>{206, 50}));
}

// Each row of the cooling settings page writes its own point and keeps the
// value as the unit's setting: per stage where the unit has stages, once per
// air handler otherwise (the stage's item offset must not pick another unit).
TEST_F(RtcWrites, CoolingSettingsWriteTheirPointAndTheUnitsSetting) {
  struct Case {
    const char* what;
    void (*put)(int);
    int32_t work;  // the field's work parameter
    int o;         // stage
    bool is_float;
    float v;
    int point;
    int32_t unit;  // the unit's parameter [AH] or [AH][stage]
    bool staged;
  };
  // A row's item is its stage, and the point ids run on with it: pre-delay is 153 for stage 1 and
  // 155 for stage 3. The differentials are written per stage in the work area but share one value
  // in the unit's settings, hence staged is false for them.
  const Case cases[] = {
      {"stage 2 target", Write_RTC_cool_target, wkrt_cool2_tgt, 2, true, 72.5f, 148, hvcl_target,
       true},
      {"stage 2 differential", Write_RTC_cool_tgt_diff, wkrt_cool2_tgt_diff, 2, true, 1.5f, 151,
       hvcl_target_deadband, false},
      {"stage 3 differential", Write_RTC_cool_tgt_diff, wkrt_cool3_tgt_diff, 3, true, 2.5f, 152,
       hvcl_target_deadband, false},
      {"stage 3 pre-delay", Write_RTC_cool_predelay, wkrt_cool3_predelay, 3, false, 4, 155,
       hvcl_predelay_interval, true},
      {"stage 1 pre-delay", Write_RTC_cool_predelay, wkrt_cool1_predelay, 1, false, 7, 153,
       hvcl_predelay_interval, true},
      {"stage 1 post-delay", Write_RTC_cool_postdelay, wkrt_cool1_postdelay, 1, false, 6, 156,
       hvcl_postdelay_interval, true},
      {"stage 2 post-delay", Write_RTC_cool_postdelay, wkrt_cool2_postdelay, 2, false, 9, 157,
       hvcl_postdelay_interval, true},
      {"ambient lockout", Write_RTC_cool_amb_lock, wkrt_cool_amb_lockout_sp, 0, true, 55.0f, 172,
       hvcl_amb_lockout_sp, false},
      {"night-setback offset", Write_RTC_cool_nsbk_ofs, wkrt_cool_nsetbk_offset, 0, true, 3.0f, 145,
       hvcl_nsetbk_offset, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bodies.clear();
    // The unit's value of air handler ah.
    const auto unit_val = [&](int ah) {
      return c.staged ? Db_getfval(c.unit, ah, c.o) : Db_getfval(c.unit, ah);
    };
    // Air handler 2 is cleared as well, because an unstaged write that used stage 2 as its index
    // would land there.
    for (int ah : {1, 2}) {
      if (c.staged) Db_raw_put(c.unit, 0, ah, c.o);
      else Db_raw_put(c.unit, 0, ah);
    }
    if (c.is_float) Edit_float(c.work, c.o, c.v);
    else Edit(c.work, c.o, KIND_INT, static_cast<int32_t>(c.v));
    c.put(0);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Ids(bodies[0]), std::vector<int>{c.point});
    EXPECT_EQ(node_reply_state.mmi_node_request.fc, FC_RT);
    // Integer settings are read back as floats too, so one comparison serves both kinds of field.
    EXPECT_FLOAT_EQ(Db_getfval(c.work), c.v);
    EXPECT_FLOAT_EQ(unit_val(1), c.v);
    EXPECT_FLOAT_EQ(unit_val(2), 0.0f);  // another unit keeps its own
    // The write may change the field's item while it stores the unit's setting, but has to put it
    // back.
    EXPECT_EQ(fld.o, c.o);
  }
}

TEST_F(RtcWrites, FanLockoutClearIsSentAndNotAudited) {
  Edit(0, 0, KIND_INT, 0);
  // Auditing is switched on beforehand, so the 0 found afterwards shows that the function turned
  // it off. The value sent is 1 whatever was typed, here 0.
  edit_state.audit_mode = 1;
  Write_RTC_fan_clear(0);
  EXPECT_EQ(Db_getval(wkrt_fan_lockout_clear), 1);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(Ids(bodies[0]), std::vector<int>{312});
  EXPECT_EQ(edit_state.audit_mode, 0);
  EXPECT_EQ(edit_state.fld_val_buf.kind, 0);
}

// ---- Configuration checks ------------------------------------------------

TEST_F(RtcWrites, SensorTypesOnePerSlotAndCo2OnSlotTwo) {
  struct Case {
    const char* what;
    int slot, type;
    bool stored;
  };
  // Return temperature is now taken, so a second slot asking for type 1 is refused. Slot 6 holds
  // the setpoint adjust, type 11, which can neither be chosen for another slot nor be replaced.
  Slot(1, 1, 0);  // return temperature on slot 1
  Slot(6, 11, 0);
  const Case cases[] = {
      {"CO2 on slot 3", 3, 9, false},
      {"CO2 on slot 2", 2, 9, true},
      {"return temperature twice", 4, 1, false},
      {"setpoint adjust given", 5, 11, false},
      {"setpoint adjust taken", 6, 2, false},
      {"not used is always free", 7, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t p = Rtc_si_type_cfg_pnum(c.slot);
    const int32_t before = Db_getval(p, 1);
    // A stored type resets the slot's configuration to 0, since that belonged to the old type; a
    // refused one must leave this 1 untouched.
    Db_raw_put(rtc_si_config, 1, 1, c.slot);
    Edit(p, c.slot, KIND_INT, c.type);
    Save_RTC_SI_type_cfg(0);
    EXPECT_EQ(Db_getval(p, 1), c.stored ? c.type : before);
    EXPECT_EQ(Db_getval(rtc_si_config, 1, c.slot), c.stored ? 0 : 1);
  }
}

TEST_F(RtcWrites, RefusedCombinations) {
  struct Case {
    const char* what;
    void (*put)(int);
    int32_t pnum, v;
    int32_t other, other_v;  // the setting that decides
    bool stored;
  };
  // The third cooling stage and the CO2 output exclude each other, so 3 stages are refused with it
  // and 2 are accepted; 4 stages are refused even without it.
  const Case cases[] = {
      {"3 cooling stages with the CO2 output", Put_rtc_stages, hvcl_num_of_cool_stages, 3,
       rtc_dmpr_cool3_is_co2_out, 1, false},
      {"2 cooling stages with the CO2 output", Put_rtc_stages, hvcl_num_of_cool_stages, 2,
       rtc_dmpr_cool3_is_co2_out, 1, true},
      {"3 cooling stages without", Put_rtc_stages, hvcl_num_of_cool_stages, 3,
       rtc_dmpr_cool3_is_co2_out, 0, true},
      {"4 cooling stages", Put_rtc_stages, hvcl_num_of_cool_stages, 4, rtc_dmpr_cool3_is_co2_out, 0,
       false},
      {"3 heat stages with night mode", Put_rtc_stages, hvht_num_of_aux_heat_stages, 3,
       rtc_dmpr_use_night_mode, 1, false},
      {"cooling dehumidification without stages", Save_RTC_dehumid_type, hvdh_type, 1,
       hvcl_num_of_cool_stages, 0, false},
      {"cooling dehumidification with stages", Save_RTC_dehumid_type, hvdh_type, 1,
       hvcl_num_of_cool_stages, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The setting starts at 0, which no row types, so 0 afterwards means refused. The deciding
    // setting is written anew for each row because earlier rows store into the same stage count.
    Db_raw_put(c.pnum, 0, 1);
    Db_raw_put(c.other, c.other_v, 1);
    Edit(c.pnum, 0, KIND_INT, c.v);
    c.put(0);
    EXPECT_EQ(Db_getval(c.pnum, 1), c.stored ? c.v : 0);
  }
  // Variable damper output only under digital control.
  Db_raw_put(rtc_temp_cntl, 1);
  Edit(rtc_damper_ctrl_by, 0, KIND_INT, 1);
  Save_RTC_dmpr_ctrl(0);
  EXPECT_EQ(Db_getval(rtc_damper_ctrl_by, 1), 0);
  Db_raw_put(rtc_temp_cntl, 0);
  // The entry of 1 is still in the edit buffers; only the temperature control has changed, and
  // that alone makes it acceptable.
  Save_RTC_dmpr_ctrl(0);
  EXPECT_EQ(Db_getval(rtc_damper_ctrl_by, 1), 1);
}

// Saving analog control only opens a message box and leaves the setting at 0. The box's answer
// function does the store: '2' declines and turns auditing off, '1' stores the 1. After a refusal
// the save has to be called again to get a new question.
TEST_F(RtcWrites, AnalogControlIsConfirmed) {
  Edit(rtc_temp_cntl, 0, KIND_INT, 1);
  Save_RTC_temp_cntl(0);
  EXPECT_EQ(Db_getval(rtc_temp_cntl), 0);
  ASSERT_NE(edit_state.msgbox.answer, nullptr);
  EXPECT_NE(std::string(edit_state.msgbox.text).find("analog control"), std::string::npos);
  edit_state.msgbox.answer('2');
  EXPECT_EQ(Db_getval(rtc_temp_cntl), 0);
  EXPECT_EQ(edit_state.audit_mode, 0);
  Save_RTC_temp_cntl(0);
  edit_state.msgbox.answer('1');
  EXPECT_EQ(Db_getval(rtc_temp_cntl), 1);
}

}  // namespace
