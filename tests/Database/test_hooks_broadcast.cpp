// The change broadcast: the message one accepted change sends, and when none goes.
#include <cstring>
#include <string>

#include "Database/hooks/hooks.h"
#include "engine_fixture.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/router.h"

namespace {
msg_buf last_msg;
int msgs = 0;
void Capture(msg_buf* m) {
  // The whole message is copied before its buffer is given back, so the tests can still read it
  // after the queue has run.
  last_msg = *m;
  ++msgs;
  Free_buffer(m, R485_TASK_ID);
}
// Put hook that the tests attach to an ordinary dictionary row. Returning 0 lets the put finish
// with DB_AOK.
int Calls_of(put_ctx* c) {
  Broadcast_parm_change(c);
  return 0;
}
}  // namespace

// Both transport task rows get Capture as their procedure, so a message counts whichever of the
// two it is queued to. The task table outlives a test, so the old procedures are saved and put
// back.
class BroadcastTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Tasking_reset();
    saved_r485_ = task_table[ROW_R485].proc;
    saved_ethl_ = task_table[ROW_ETHL].proc;
    Set_task_procedure(ROW_R485, &Capture);
    Set_task_procedure(ROW_ETHL, &Capture);
    this_unit_addr = 3;
    msgs = 0;
  }
  void TearDown() override {
    Set_task_procedure(ROW_R485, saved_r485_);
    Set_task_procedure(ROW_ETHL, saved_ethl_);
    Tasking_reset();
    this_unit_addr = 0;
    EngineTest::TearDown();
  }
  // A put only queues its message. Nothing reaches Capture, and msgs stays as it was, until this
  // loop has emptied the queue.
  static void Run() {
    while (Run_pending_task()) {
    }
  }
  // The first dictionary row of a data type with `nd` dimensions (and an
  // element size, for texts), 0 when none.
  static int32_t Row_of(int dtype, int nd, int esize = 0) {
    for (int i = 0; i < parm_count; ++i) {
      const parm_def& d = parm_defs[i];
      // A negative nd accepts any number of dimensions. Rows that already have a put hook are
      // passed over, since the tests attach their own. The range has to hold 0 to 125, which
      // covers the small integers put below as well as 12.5, stored in tenths as 125. Texts skip
      // the range and FA_R conditions.
      if (d.dtype == dtype && (nd < 0 || d.ndims == nd) && (!esize || d.esize == esize) &&
          !d.on_put && d.index_mode == IM_PLAIN && (dtype == DT_STRING || !(d.flags_a & FA_R)) &&
          (dtype == DT_STRING || (d.min <= 0 && d.max >= 125)))

        return d.pnum;
    }
    return 0;
  }
  task_proc saved_r485_ = nullptr, saved_ethl_ = nullptr;
};

TEST_F(BroadcastTest, OneMessagePerChangeWithTheValueInItsForm) {
  struct row {
    int dtype, nd, esize;
    int form;
    uint16_t len;
  };
  // The value starts at body offset 12, after the form byte, a zero byte and five 16-bit words. A
  // 4-byte number therefore gives length 16, and a 21-byte text gives 33.
  const row cases[] = {
      {DT_TENTHS, 1, 0, 2, 16},
      {DT_U8, 1, 0, 4, 16},
      {DT_STRING, -1, 21, 5, 33},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(r.dtype);
    const int32_t pnum = Row_of(r.dtype, r.nd, r.esize);
    ASSERT_NE(pnum, 0) << "no row of that shape";
    ASSERT_EQ(Hook_set_put(pnum, &Calls_of), 0);
    const parm_def& d = Def(pnum);
    // Index 2 is preferred where the dimension allows it, so that the first index can be told from
    // the 1 used for the others.
    const int32_t ix = dim_defs[d.dims[0]].bound >= 2 ? 2 : 1;
    msgs = 0;
    if (r.dtype == DT_TENTHS) {
      const float a = 12.3f, b = 12.5f;
      ASSERT_EQ(Db_putf(&a, pnum, ix), DB_AOK);
      Run();
      // The message for 12.3 has been drained by now. Clearing the count leaves just the change to
      // 12.5 to be checked.
      msgs = 0;
      ASSERT_EQ(Db_putf(&b, pnum, ix), DB_AOK);
    } else if (r.dtype == DT_STRING) {
      const db_arg a[3] = {ix, 1, 1};
      ASSERT_EQ(Db_put_engine(OP_PUTS, FORM_TEXT, "Store 9", pnum, a, d.ndims), DB_AOK);
    } else {
      ASSERT_EQ(Db_putval(7, pnum, ix), DB_AOK);
    }
    Run();
    ASSERT_EQ(msgs, 1);
    EXPECT_EQ(last_msg.kind, 0);
    EXPECT_EQ(last_msg.fc, FC_PARAM_STATUS);
    EXPECT_EQ(last_msg.rcvr, 51400);
    // The unit address 3 from SetUp is the high byte: 3 * 256 + 201 = 969.
    EXPECT_EQ(last_msg.sndr, 3 * 256 + 201);
    EXPECT_EQ(last_msg.cmdret, 2);
    EXPECT_EQ(last_msg.flags, 1);
    EXPECT_EQ(last_msg.len, r.len);
    EXPECT_EQ(last_msg.body[0], r.form);
    EXPECT_EQ(last_msg.body[1], 0);
    uint16_t w[5];
    std::memcpy(w, last_msg.body + 2, 10);
    EXPECT_EQ(w[0], pnum);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(w[2], d.ndims ? ix : 0);
    EXPECT_EQ(w[3], d.ndims > 1 ? 1 : 0);
    EXPECT_EQ(w[4], d.ndims > 2 ? 1 : 0);
    if (r.form == 2) {
      float f;
      std::memcpy(&f, last_msg.body + 12, 4);
      EXPECT_FLOAT_EQ(f, 12.5f);
    } else if (r.form == 4) {
      int32_t v;
      std::memcpy(&v, last_msg.body + 12, 4);
      EXPECT_EQ(v, 7);
    } else {
      EXPECT_STREQ(reinterpret_cast<const char*>(last_msg.body + 12), "Store 9");
      // Offset 20 is the last byte of the 21-byte text field, so the text is terminated even at
      // full width.
      EXPECT_EQ(last_msg.body[12 + 20], 0);
    }
    Hook_reset_all();
  }
}

TEST_F(BroadcastTest, NothingFromARemoteWindowOrForAValueFromAnotherUnit) {
  const int32_t pnum = Row_of(DT_U8, 1);
  ASSERT_NE(pnum, 0);
  ASSERT_EQ(Hook_set_put(pnum, &Calls_of), 0);
  // Compared again at the end: neither the puts that send nor those that stay silent may keep a
  // buffer.
  const int live = Msgbuf_live_count();
  const uint8_t v = 9;
  ASSERT_EQ(Gl_hbput(FORM_BYTE, &v, pnum, 1), DB_AOK);
  Run();
  EXPECT_EQ(msgs, 0);
  ASSERT_EQ(Gl_putval(10, pnum, 1), DB_AOK);  // a global put of our own is sent
  Run();
  EXPECT_EQ(msgs, 1);
  // The count is not cleared between the steps, so it stays at 1 when a put on a JX unit is stored
  // without being sent.
  unit_type = JX;
  ASSERT_EQ(Db_putval(11, pnum, 1), DB_AOK);
  Run();
  EXPECT_EQ(msgs, 1);
  unit_type = QX;
  EXPECT_EQ(Msgbuf_live_count(), live);
}

TEST_F(BroadcastTest, TheSharedStateHooksSendEveryChange) {
  // No hook is attached here; these parameters broadcast through their own. Three puts with one
  // repeat make two messages, and the last one captured belongs to the second parameter, with
  // indices 1 and 2.
  ASSERT_EQ(Db_putval(3, dlim_current_step, 2), DB_AOK);
  ASSERT_EQ(Db_putval(3, dlim_current_step, 2), DB_AOK);  // unchanged: nothing more
  ASSERT_EQ(Db_putval(4, rfsg_close_evaps_status, 1, 2), DB_AOK);
  Run();
  ASSERT_EQ(msgs, 2);
  uint16_t w[4];
  std::memcpy(w, last_msg.body + 2, 8);
  EXPECT_EQ(w[0], rfsg_close_evaps_status);
  EXPECT_EQ(w[2], 1);
  EXPECT_EQ(w[3], 2);
}

TEST_F(BroadcastTest, NoBufferForFiveSecondsDropsTheMessageWithOneLogLine) {
  // With the virtual clock the five-second wait takes no real time. Both tick readings must be
  // taken while it is on, or their difference means nothing.
  Clock_use_virtual(true);
  const uint32_t t0 = Tick_count_ms();
  const int32_t pnum = Row_of(DT_U8, 1);
  ASSERT_NE(pnum, 0);
  ASSERT_EQ(Hook_set_put(pnum, &Calls_of), 0);
  Log_capture(true);
  Log_capture_take();
  // The count must outlast the retries made during the wait; otherwise a buffer would be found and
  // the message sent.
  Msgbuf_inject_alloc_failures(1000);
  EXPECT_EQ(Db_putval(12, pnum, 1), DB_AOK);  // the put itself is not affected
  Msgbuf_inject_alloc_failures(0);
  const std::string log = Log_capture_take();
  Log_capture(false);
  const uint32_t waited = Tick_count_ms() - t0;
  Clock_use_virtual(false);
  Run();
  EXPECT_EQ(msgs, 0);
  EXPECT_EQ(Db_getval(pnum, 1), 12);
  EXPECT_GE(waited, 5000u);
  EXPECT_LT(waited, 5200u);
  EXPECT_NE(log.find("not broadcast: no message buffer"), std::string::npos) << log;
}

TEST_F(BroadcastTest, SiteSettingsGoToTheOtherUnitsWhenAccepted) {
  // Day 2 closes at 1700, so in the table below opening at 1700 is refused and opening at 600 is
  // accepted.
  Db_raw_put(syst_building_hours_closed, 1700, 2);
  // The rows run in order and build on each other: the second -600 is silent because the first one
  // stored it.
  const struct {
    int32_t pnum, i, value;
    int result, sent;
  } cases[] = {
      {syst_utc_time_zone_offset, 1, -600, DB_AOK, 1},
      {syst_utc_time_zone_offset, 1, -600, DB_AOK, 0},  // unchanged
      {syst_dst_sf_week, 1, 3, DB_AOK, 1},
      {syst_mmiunits_temp, 1, 4, DB_AOK, 1},
      {syst_hol_start_month, 2, 12, DB_AOK, 1},
      {comm_phone_baud, 3, 2, DB_AOK, 1},
      {syst_building_hours_open, 2, 1700, DB_VAL, 0},
      {syst_building_hours_open, 2, 600, DB_AOK, 1},
      {comm_data_bits, 1, 7, DB_AOK, 0},  // this unit's own
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(Db_parm_name(Db_pidx(t.pnum)));
    msgs = 0;
    EXPECT_EQ(Db_putval(t.value, t.pnum, t.i), t.result);
    Run();
    EXPECT_EQ(msgs, t.sent);
    if (t.sent) {
      uint16_t w[3];
      std::memcpy(w, last_msg.body + 2, 6);
      EXPECT_EQ(w[0], t.pnum);
      // A parameter without dimensions is sent with index 0, even though the put passed t.i.
      EXPECT_EQ(w[2], parm_defs[Db_pidx(t.pnum)].ndims ? t.i : 0);
    }
  }
}
