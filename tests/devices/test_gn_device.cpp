// Generic devices: the initialisation steps by parameter list, part-code and
// model rules, the walk over the device list, the write body on the wire,
// the command writers with their designations and queue, and the second
// between steps on the virtual clock.
#include "../Database/image_fixture.h"

#include <string>
#include <vector>

#include "Database/engine/index_codes.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_init.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "platform/clock.h"
#include "platform/loop.h"
#include "slib/datetime.h"
#include "slib/ktimer.h"
#include "slib/main_loop.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

struct sent_msg {
  std::vector<uint8_t> body;
  int node, priority;
  uint32_t at_ms;
};
std::vector<sent_msg> sent;
std::vector<std::string> audits;

class GnDevice : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    Tasking_reset();
    Gn_reset();
    sent.clear(), audits.clear();
    node_msg_capture = [](const msg_buf* m) {
      sent.push_back({std::vector<uint8_t>(m->body, m->body + m->len), m->rcvr & 0xFF, m->flags & 3,
                      Tick_count_ms()});
    };
    node_init_link = {};
    node_init_link.ph_failed = 1, node_init_link.ph_success = 2;
    node_init_link.audit = [](const char* w, const char* l) {
      audits.push_back(std::string(w) + "|" + l);
    };
    node_reply_state.mmi_node_request = {};
    this_unit_addr = this_QX_addr = 1;
    Clear_device_slot(0);
  }
  void TearDown() override {
    Gn_reset();
    node_msg_capture = nullptr;
    node_init_link = {};
    node_reply_state.mmi_node_request = {};
    Clear_device_slot(0);
    Tasking_reset();
    ImageTest::TearDown();
  }
  // Device at board point bp, node address addr, description slot 0, online.
  static void Device(int bp, int addr, bool online = true) {
    Db_raw_put(dbsy_octl_gn_bdpt_num, addr, bp);
    Db_raw_put(dbsy_node_status, online ? 1 : 0, Pt_row(PT_GN) + 1, addr);
    Db_raw_put(octl_generic_file_idx, 1, bp);
    Db_raw_put(octl_init_status, 7, bp);
  }
  // Slot 0 with n parameters: the first w writable, the rest read-only; one
  // hidden writable parameter at position 2 beside them.
  static device_desc_slot& Slot(int writable, const char* id = "DEV_010x",
                                const char* name = "Dev") {
    device_desc_slot& s = device_slots[0];
    snprintf(s.device_id, sizeof s.device_id, "%s", id);
    snprintf(s.device_name, sizeof s.device_name, "%s", name);
    s.param_count = static_cast<uint16_t>(writable + 6);
    for (int p = 0; p < s.param_count; ++p) {
      s.param_access[p] = p < writable + 1 ? 'W' : 'R';
      s.param_addr[p] = static_cast<uint16_t>(0x100 + p);
    }
    s.param_hidden[1] = 1;  // position 2: writable but hidden
    return s;
  }
  // The node answers every step well, as the screen task passes it on.
  static void Answer_all(int limit = 50) {
    for (int i = 0; i < limit && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING;
         ++i) {
      node_reply_state.mmi_node_request.pending =
          NODE_REQ_NONE;  // the record ends as the answer matches
      Gn_init_answered();
    }
  }
  static std::vector<int> Positions(const sent_msg& m) {
    std::vector<int> p;
    for (size_t i = 2; i + 1 < m.body.size(); i += 2) p.push_back(m.body[i] * 256 + m.body[i + 1]);
    return p;
  }
};

TEST_F(GnDevice, StepsFollowTheWritableParameters) {
  struct row {
    const char* what;
    int writable;
    const char* id;
    std::vector<std::vector<uint8_t>> heads;  // sub-code and count of each step
    int status;
  } rows[] = {
      {"25 writable", 25, "DEV_010x", {{3, 10}, {3, 10}, {3, 5}}, 1},
      {"20 writable", 20, "DEV_010x", {{3, 10}, {3, 10}}, 1},
      {"none writable", 0, "DEV_010x", {{3, 0}}, 0},
      {"part code", 26, "XQ71R_0100", {{5, 1}, {3, 10}, {3, 10}, {3, 5}, {5, 1}}, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    sent.clear();
    Clear_device_slot(0);
    // Position 1 is writable and the part code's main switch; position 2 is
    // hidden: 25 writable positions reach the list in each case.
    device_desc_slot& s = Slot(r.writable == 0 ? -1 : r.writable);
    snprintf(s.device_id, sizeof s.device_id, "%s", r.id);
    if (r.writable == 0) s.param_access[0] = 'R';
    if (r.writable == 0) s.param_access[1] = 'R';
    s.main_switch_parm = 1;
    Device(5, 10);
    Db_putval(3, octl_generic_value, 5, 1);  // the main switch's value before
    Start_gn_init(5);
    Answer_all();
    std::vector<std::vector<uint8_t>> heads;
    for (const sent_msg& m : sent) heads.push_back({m.body[0], m.body[1]});
    EXPECT_EQ(heads, r.heads);
    EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 5), r.status);
    EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
    for (const sent_msg& m : sent) EXPECT_EQ(m.node, 10);
    if (sent.size() == 5) {  // the main switch: off first, restored last
      EXPECT_EQ(sent[0].body.back(), 0);
      EXPECT_EQ(sent[4].body.back(), 3);
      EXPECT_EQ(sent[0].body[3], 0x00);  // its param_addr 0x100
      EXPECT_EQ(Positions(sent[1]).front(), 3);
    } else if (!sent.empty() && sent[0].body[1] > 0) {
      EXPECT_EQ(Positions(sent[0]), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }
  }
  EXPECT_EQ(audits.front().rfind("Initialize Generic|Addr:10 ", 0), 0u);
}

TEST_F(GnDevice, Model870LeavesOutPosition23AndAsksForItsParameters) {
  Slot(30, "RV_0100", "RivoCC-870NA");
  Device(5, 10);
  Start_gn_init(5);
  Answer_all();
  std::vector<int> all;
  for (const sent_msg& m : sent) {
    const std::vector<int> p = Positions(m);
    all.insert(all.end(), p.begin(), p.end());
  }
  EXPECT_EQ(std::count(all.begin(), all.end(), 23), 0);
  EXPECT_EQ(all.size(), 29u);
  sent.clear();
  Request_gn_model_params(4);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x02, 0x02, 0x00, 0x01, 0x00, 0x16}));
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);  // a request without a wait
}

TEST_F(GnDevice, TheWalkOverTheListEndsAt119) {
  Slot(3);
  Device(3, 13);
  Device(7, 17, false);  // offline: skipped and marked failed
  Device(9, 19);
  Db_putval(3, octl_init_list, 1);
  Db_putval(7, octl_init_list, 50);
  Db_putval(9, octl_init_list, 119);
  Db_putval(3, octl_init_list, 120);  // never visited
  Init_gn_node(GN_ALL);
  Answer_all();
  std::vector<int> nodes;
  for (const sent_msg& m : sent) nodes.push_back(m.node);
  EXPECT_EQ(nodes, (std::vector<int>{13, 19}));
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 3), 1);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 7), 0);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 9), 1);
  EXPECT_EQ(gn_state.gn_init_flag, GN_ONE);

  // A failed step marks its device and the next one starts.
  sent.clear();
  Db_putval(7, octl_init_status, IDX_BPINDEX, 3);
  Init_gn_node(GN_ALL);
  Gn_init_failed();
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 3), 0);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].node, 19);

  // Only position 120 listed: nothing to do.
  sent.clear();
  node_reply_state.mmi_node_request = {};
  for (int i = 1; i <= 119; ++i) Db_putval(0, octl_init_list, i);
  Init_gn_node(GN_ALL);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(gn_state.gn_init_flag, GN_ONE);
}

TEST_F(GnDevice, AWriteGoesOutInWireOrder) {
  device_desc_slot& s = Slot(5);
  s.param_addr[4] = 0x1234, s.param_subaddr[4] = 0xABCD;
  s.param_type[4] = 'F', s.param_unit[4] = 4;
  Device(5, 10);
  EXPECT_EQ(Write_gn_parameter(4, 4, 0, -2, 0), GN_SENT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x06, 0x01, 0x12, 0x34, 0xAB, 0xCD, 0x00, 'F', 0x04,
                                                0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(node_reply_state.mmi_node_request.action, NODE_ACTION_COMMAND);
  EXPECT_EQ(node_reply_state.mmi_node_request.reread, 10);
  EXPECT_EQ(Write_gn_parameter_p2(4, 4, 0, 1), GN_SENT);
  EXPECT_EQ(sent[1].priority, 2);
  EXPECT_EQ(Write_gn_parameter(5, 4, 0, 1, 0), GN_NOT_SENT);  // device 6 has no address
}

TEST_F(GnDevice, CommandWritersWriteTheirDesignatedParameter) {
  device_desc_slot& s = Slot(20);
  device_designations& g = s.designations;
  g.defrost_parm = 2, g.defrost_off_parm = 3, g.defrost_start_parm = 4, g.defrost_hold_parm = 5;
  g.light_parm = 6, g.nightsb_parm = 7, g.inject_on_parm = 8;
  const uint16_t pack_nsb = 9;
  memcpy(g.shared + 12, &pack_nsb, 2);
  s.main_switch_parm = 10;
  s.param_max[7] = 0x1FF, s.param_min[7] = 0x102;
  Device(5, 10);
  struct row {
    const char* what;
    int (*writer)(int d, int v);
    int v;
    int position;  // 1-based parameter written
    int value, priority;
  } rows[] = {
      {"defrost start", [](int d, int) { return Send_gn_defrost_start(d); }, 0, 2, 1, 0},
      {"defrost stop", [](int d, int) { return Send_gn_defrost_stop(d); }, 0, 3, 1, 0},
      {"scheduled defrost", Send_gn_scheduled_defrost, 7, 4, 7, 1},
      {"defrost hold", Send_gn_defrost_hold, 300, 5, 44, 0},
      {"light", Send_gn_light, 1, 6, 1, 0},
      {"night setback", Send_gn_nightsb, 1, 7, 1, 0},
      {"pack night setback", Send_gn_nightsb_alt, 1, 9, 1, 0},
      {"shutdown on", Send_gn_shutdown, 1, 8, 0xFF, 0},
      {"shutdown off", Send_gn_shutdown, 0, 8, 0x02, 0},
      {"main switch", Send_gn_main_switch, 1, 10, 1, 0},
      {"hvac mode", Send_gn_hvac_mode, 2, 4, 2, 0},
      {"hvac fan", Send_gn_hvac_fan, 1, 5, 1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    sent.clear();
    EXPECT_EQ(r.writer(4, r.v), GN_SENT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body[3], r.position - 1);  // param_addr 0x100 + position
    EXPECT_EQ(sent[0].body[12], r.value);
    EXPECT_EQ(sent[0].priority, r.priority);
  }
  // No designation, or the first parameter for the shutdown: nothing.
  sent.clear();
  g.defrost_parm = 0, g.inject_on_parm = 1, g.clean_ctrl_parm = 0, g.clean_mode_parm = 11;
  EXPECT_EQ(Send_gn_defrost_start(4), GN_NOT_SENT);
  EXPECT_EQ(Send_gn_shutdown(4, 1), GN_NOT_SENT);
  EXPECT_EQ(Send_gn_clean(4, 1), GN_NOT_SENT);
  EXPECT_EQ(Send_gn_hvac_nightsb(4, 1), GN_NOT_SENT);  // not one of the models
  EXPECT_TRUE(sent.empty());
  // Cleaning: the mode first, then the value.
  g.clean_ctrl_parm = 12;
  EXPECT_EQ(Send_gn_clean(4, 5), GN_SENT);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body[3], 10);
  EXPECT_EQ(sent[0].body[12], 1);
  EXPECT_EQ(sent[1].body[3], 11);
  EXPECT_EQ(sent[1].body[12], 5);
}

TEST_F(GnDevice, HvacNightSetbackByModel) {
  Slot(60);
  Device(5, 10);
  for (int i : {14, 18, 24}) Db_putval(i, octl_generic_value, 5, i);
  for (int i : {51, 52, 53}) Db_putval(i, octl_generic_value, 5, i);
  auto Written = [] {
    std::vector<int> w;
    for (const sent_msg& m : sent) w.push_back((m.body[3] - 0x00) * 1000 + m.body[12]);
    sent.clear();
    return w;
  };
  snprintf(device_slots[0].device_id, sizeof device_slots[0].device_id, "MUN168_010x");
  EXPECT_EQ(Send_gn_hvac_nightsb(4, 0), GN_SENT);
  EXPECT_EQ(Written(), (std::vector<int>{13014, 17018, 23024}));
  Send_gn_hvac_nightsb(4, 1);
  EXPECT_EQ(Written(), (std::vector<int>{13051, 17052, 23053}));
  snprintf(device_slots[0].device_id, sizeof device_slots[0].device_id, "LENNOX_010x");
  EXPECT_EQ(Send_gn_hvac_nightsb(4, 1), GN_NOT_SENT);  // value 85 is not 2
  Db_putval(2, octl_generic_value, 5, 85);
  EXPECT_EQ(Send_gn_hvac_nightsb(4, 0), GN_NOT_SENT);
  EXPECT_EQ(Send_gn_hvac_nightsb(4, 3), GN_SENT);
  EXPECT_EQ(Written(), (std::vector<int>{3003}));
  EXPECT_EQ(Db_getval(octl_generic_value, 5, 4), 3);
  snprintf(device_slots[0].device_id, sizeof device_slots[0].device_id, "GT441216_001x");
  Send_gn_hvac_nightsb(4, 1);
  EXPECT_EQ(Written(), (std::vector<int>{2001}));
}

TEST_F(GnDevice, WritesWaitWhileARequestIsPendingAndGoOutInOrder) {
  device_desc_slot& s = Slot(10);
  s.designations.light_parm = 6;
  s.designations.defrost_parm = 7;
  Device(5, 10);
  node_reply_state.mmi_node_request.pending = NODE_REQ_WAITING;
  EXPECT_EQ(Send_gn_light(4, 1), GN_QUEUED);
  EXPECT_EQ(Db_getval(octl_generic_value, 5, 6), 1);  // stored also when queued
  EXPECT_EQ(Send_gn_defrost_start(4), GN_QUEUED);
  EXPECT_TRUE(sent.empty());
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Gn_flush_writes();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body[3], 5);
  EXPECT_EQ(sent[1].body[3], 6);
  // A full queue refuses with one log line.
  node_reply_state.mmi_node_request.pending = NODE_REQ_WAITING;
  Log_capture_take();
  for (int i = 0; i < GN_WRITE_QUEUE; ++i) ASSERT_EQ(Send_gn_light(4, 1), GN_QUEUED);
  EXPECT_EQ(Send_gn_light(4, 1), GN_NOT_SENT);
  EXPECT_NE(Log_capture_take().find("write of parameter 6 refused, 32 writes wait"),
            std::string::npos);
}

// Steps leave a second apart on the virtual clock; the answer that comes
// sooner waits for the timer, and nothing else can send meanwhile.
class GnPacing : public GnDevice {
 protected:
  static intptr_t Main_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
    if (msg == HM_CREATE) Timer_init_slots(wnd);
    if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
    return 0;
  }
  void SetUp() override {
    Clock_use_virtual(true, 1238335507);
    Loop_reset();
    GnDevice::SetUp();
    Window_create(Main_window);
  }
  void TearDown() override {
    GnDevice::TearDown();
    Loop_reset();
    Clock_use_virtual(false);
  }
};

TEST_F(GnPacing, StepsLeaveOneSecondApart) {
  Slot(25).designations.light_parm = 3;
  Device(5, 10);
  Start_gn_init(5);
  Clock_advance_ms(200);
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Gn_init_answered();
  EXPECT_EQ(sent.size(), 1u);  // held for its second
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_PROCESSING);
  EXPECT_EQ(Send_gn_light(4, 1), GN_QUEUED);
  Run_message_loop();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].at_ms - sent[0].at_ms, 1000u);
  EXPECT_EQ(sent[1].body[0], GN_INIT_LIST);
  // An answer a second or more later goes out at once.
  Clock_advance_ms(1500);
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Gn_init_answered();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].at_ms - sent[1].at_ms, 1500u);
  // The end of the sequence frees the record: the waiting write goes out.
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Gn_init_answered();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[3].body[0], GN_WRITE);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 5), 1);
}

}  // namespace
