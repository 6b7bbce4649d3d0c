// Global puts between the unit and its PCs: the entry as it travels, the
// flow of the unit's own entries to every PC and of a PC's to the others,
// and the walk over a received body that stops at the first bad entry.
#include <gtest/gtest.h>

#include "links/glput_resend.h"
#include "links/swap_octl.h"
#include "tests/links/dbif_env.h"

namespace {

using bytes = std::vector<uint8_t>;

class GlputFlow : public DbifEnv {
 protected:
  // The entry of value v at [3], as it travels (after its pnum).
  static bytes Wire_entry(int32_t pnum, const void* v) {
    glput_state.gp_len = 0;
    Queue_glput(v, Db_pidx(pnum), 1, 3, 0, 0, 0);
    msg_buf m{};
    m.fc = GLPUT;
    m.len = glput_state.gp_len;
    memcpy(m.body, glput_state.gp_buf, glput_state.gp_len);
    glput_state.gp_len = 0;
    EXPECT_TRUE(Swap_octl_body(&m, HOST_TO_WIRE));
    return bytes(m.body + 2, m.body + m.len);
  }
  static bytes Entry(int32_t pnum, uint8_t type_count, const bytes& rest) {
    bytes e = {uint8_t(pnum), uint8_t(pnum >> 8), type_count};
    e.insert(e.end(), rest.begin(), rest.end());
    return e;
  }
};

TEST_F(GlputFlow, EntriesTakeTheNarrowestTypeOnTheWire) {
  Connected(101, 1, 1, 0);
  const int32_t word = refr_rack_alarm_duration, wide = refr_rack_alarm_time_remaining;
  struct row {
    const char* what;
    int32_t pnum;
    int32_t v;
    bytes wire;
  } rows[] = {
      {"200", word, 200, {0x01, 0x00, 0x03, 0xC8}},
      {"300", word, 300, {0x31, 0x00, 0x03, 0x01, 0x2C}},
      {"40000", word, 40000, {0x11, 0x00, 0x03, 0x9C, 0x40}},
      {"-5", wide, -5, {0x31, 0x00, 0x03, 0xFF, 0xFB}},
      {"70000", wide, 70000, {0x41, 0x00, 0x03, 0x00, 0x01, 0x11, 0x70}},
      {"12.5 in 2 bytes", acfg_setpoint, 125, {0x21, 0x00, 0x03, 0x00, 0x7D}},
      {"tenths in 4 bytes", rfsg_total_capacity, 125, {0xF1, 0x00, 0x03, 0x00, 0x00, 0x00, 0x7D}},
  };
  for (const row& r : rows) EXPECT_EQ(Wire_entry(r.pnum, &r.v), r.wire) << r.what;
  EXPECT_EQ(Wire_entry(syst_auth_cs_name, "ABC"), (bytes{0x51, 0x00, 0x03, 3, 'A', 'B', 'C'}));

  // Back on a receiver: 12.5 again, exactly.
  Db_putval(0, acfg_setpoint, 3);
  const bytes e = Entry(acfg_setpoint, 0x21, {3, 0, 125, 0});
  msg_buf m{};
  m.sndr = 101 * 256 + 200;
  m.flags = Msg_flags(1, 1);
  m.len = static_cast<uint16_t>(e.size());
  memcpy(m.body, e.data(), e.size());
  EXPECT_EQ(Apply_glput(&m), 1);
  EXPECT_EQ(Db_getfval(acfg_setpoint, 3), 12.5f);
}

TEST_F(GlputFlow, ThePcsHearEachOthersPutsAndTheUnitsOwn) {
  Connected(101, 1);
  Connected(102, 2, 1, 2);  // Refrig All
  Connected(103, 3);
  const bytes e = Entry(refr_num_of_sctn_groups, 0x00, {2});
  From(102, GLPUT, CMD_WRITE_NOREPLY, e);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
  auto out = Sent(GLPUT);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].rcvr >> 8, 101);
  EXPECT_EQ(out[1].rcvr >> 8, 103);
  EXPECT_EQ(Body(out[0]), e);
  EXPECT_EQ(out[0].sndr, this_unit_addr * 256 + 200);

  // From a node without a slot: ignored.
  runs().clear();
  From(104, GLPUT, CMD_WRITE_NOREPLY, Entry(refr_num_of_sctn_groups, 0x00, {4}));
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
  EXPECT_TRUE(Sent(GLPUT).empty());

  // The unit's own puts go to all three.
  runs().clear();
  Gl_putval(5, refr_num_of_sctn_groups);
  Send_glput();
  Run_pending_tasks();
  out = Sent(GLPUT);
  ASSERT_EQ(out.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k].rcvr >> 8, 101 + k);
}

TEST_F(GlputFlow, OnlyWhatWasTakenIsPassedOnAndSecretsNeverLeave) {
  Connected(101, 1);
  Connected(102, 2, 1, 2);  // Refrig All
  Connected(103, 3);
  const bytes refr = Entry(refr_num_of_sctn_groups, 0x00, {2});
  const bytes hvac = Entry(hvac_ahu_exists, 0x01, {1, 0, 1});
  const bytes code = Entry(syst_auth_codes, 0x41, {1, 0, 0x69, 0x7A, 0, 0});  // 31337
  bytes body = refr;
  body.insert(body.end(), hvac.begin(), hvac.end());
  body.insert(body.end(), code.begin(), code.end());
  Log_capture_take();
  const int32_t level0_code = Db_getval(syst_auth_codes, 1);  // the factory password's
  From(102, GLPUT, CMD_WRITE_NOREPLY, body);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
  EXPECT_EQ(Db_getval(hvac_ahu_exists, 1), 0);
  EXPECT_EQ(Db_getval(syst_auth_codes, 1), level0_code);
  const std::string log = Log_capture_take();
  EXPECT_NE(
      log.find("GLPUT from 102.200: 3502 refused: parameter 3502 needs level 0, 1 or 4 (level 2)"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("GLPUT from 102.200: 4814 refused"), std::string::npos) << log;
  auto out = Sent(GLPUT);
  ASSERT_EQ(out.size(), 2u);
  for (const msg_buf& m : out) EXPECT_EQ(Body(m), refr);

  // A supervisor's new code is taken but goes to nobody.
  runs().clear();
  Db_putval(0, syst_auth_level, 4);  // node 103's entry
  From(103, GLPUT, CMD_WRITE_NOREPLY, code);
  EXPECT_EQ(Db_getval(syst_auth_codes, 1), 31337);
  EXPECT_TRUE(Sent(GLPUT).empty());

  // The unit's own changes: the code's entry is left out, the rest goes.
  runs().clear();
  Gl_putval(2222, syst_auth_codes, 1);
  Send_glput();
  Run_pending_tasks();
  EXPECT_TRUE(Sent(GLPUT).empty());
  Gl_putval(2223, syst_auth_codes, 1);
  Gl_putval(4, refr_num_of_sctn_groups);
  Send_glput();
  Run_pending_tasks();
  out = Sent(GLPUT);
  ASSERT_EQ(out.size(), 3u);
  for (const msg_buf& m : out) EXPECT_EQ(Body(m), Entry(refr_num_of_sctn_groups, 0x00, {4}));
}

TEST_F(GlputFlow, ABadEntryStopsTheWalkAndKeepsTheOnesBefore) {
  Connected(101, 1, 1, 0);
  const bytes good = Entry(refr_num_of_sctn_groups, 0x00, {3});
  const parm_def* name = Db_parm_def(syst_auth_cs_name);
  ASSERT_NE(name, nullptr);
  bytes long_text = {1, 0, uint8_t(name->esize)};
  long_text.resize(3 + name->esize, 'x');
  struct row {
    const char* what;
    bytes bad;
    bool last = false;  // nothing may follow it
  } rows[] = {
      {"five indices", Entry(refr_num_of_sctn_groups, 0x05, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0})},
      {"cut short", Entry(refr_num_of_sctn_groups, 0x31, {1, 0, 7}), true},
      {"text as long as its element", Entry(syst_auth_cs_name, 0x51, long_text)},
      {"record of another size", Entry(syst_auth_login_request, 0x61, {2, 0, 3, 1, 2, 3})},
      {"an address index", Entry(refr_num_of_sctn_groups, 0x01, {0xF9, 0xFF, 1})},
      {"type 9", Entry(refr_num_of_sctn_groups, 0x90, {1}), false},
      {"all elements", Entry(refr_rack_alarm_duration, 0x11, {0xFF, 0xFF, 1, 0}), false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    Db_putval(0, refr_num_of_sctn_groups);
    bytes body = good;
    body.insert(body.end(), r.bad.begin(), r.bad.end());
    if (!r.last) body.insert(body.end(), good.begin(), good.end());
    msg_buf m{};
    m.sndr = 101 * 256 + 200;
    m.flags = Msg_flags(1, 1);
    m.len = static_cast<uint16_t>(body.size());
    memcpy(m.body, body.data(), body.size());
    EXPECT_EQ(Apply_glput(&m), 1);
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  }
}

}  // namespace

namespace {

// Global puts a full front-end queue dropped go again with the newest value
// of each element they named, once the front end answers; when more were
// dropped than are kept, the PCs are told to load the database again.
TEST_F(GlputFlow, DroppedGlobalPutsGoAgainWithTheirNewestValues) {
  Connected(101, 1);
  auto With_pnum = [](int32_t pnum, const bytes& rest) {
    bytes e = {uint8_t(pnum >> 8), uint8_t(pnum)};
    e.insert(e.end(), rest.begin(), rest.end());
    return e;
  };
  const int32_t tenths = 125;
  bytes dropped = With_pnum(refr_num_of_sctn_groups, {0x00, 2});
  const bytes setpoint = With_pnum(acfg_setpoint, Wire_entry(acfg_setpoint, &tenths));
  const bytes name = With_pnum(syst_auth_cs_name, Wire_entry(syst_auth_cs_name, "ABC"));
  dropped.insert(dropped.end(), setpoint.begin(), setpoint.end());
  dropped.insert(dropped.end(), name.begin(), name.end());
  Glput_note_dropped(dropped.data(), dropped.size());
  Glput_note_dropped(dropped.data(), dropped.size());      // the same elements again
  Glput_note_dropped(dropped.data(), dropped.size() - 2);  // cut short: its last is left out
  EXPECT_EQ(Glput_dropped_count(), 3);
  // Meanwhile the values moved on; what goes is what they are now.
  Db_putval(4, refr_num_of_sctn_groups);
  Db_putfval(13.5f, acfg_setpoint, 3);
  Db_puts("XYZ", syst_auth_cs_name, 3);
  runs().clear();
  Log_capture_take();
  Glput_resend_dropped();
  Run_pending_tasks();
  auto out = Sent(GLPUT);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rcvr >> 8, 101);
  bytes want = Entry(refr_num_of_sctn_groups, 0x00, {4});
  for (const bytes& e : {Entry(acfg_setpoint, 0x21, {3, 0, 135, 0}),
                         Entry(syst_auth_cs_name, 0x51, {3, 0, 3, 'X', 'Y', 'Z'})})
    want.insert(want.end(), e.begin(), e.end());
  EXPECT_EQ(Body(out[0]), want);
  EXPECT_EQ(Log_capture_take(), "Global puts dropped for the front end: 3 values sent again\n");
  EXPECT_EQ(Glput_dropped_count(), 0);

  // More than are kept: a reload instead.
  for (int k = 1; k <= GLPUT_DROPPED_MAX + 1; ++k) {
    const bytes e = With_pnum(acfg_setpoint, {0x21, uint8_t(k >> 8), uint8_t(k), 0, 1});
    Glput_note_dropped(e.data(), e.size());
  }
  runs().clear();
  Glput_resend_dropped();
  Run_pending_tasks();
  EXPECT_TRUE(Sent(GLPUT).empty());
  out = Sent(FC_DB_CLEARED);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rcvr >> 8, 101);
  EXPECT_NE(Log_capture_take().find("the PCs load the database again"), std::string::npos);
}

}  // namespace
