// A generic device for the grid and generic-device screen tests: a node on
// a board point with a network address, a description in slot 2 (index 1)
// and its values.
#pragma once
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Database/pnums.h"
#include "Mmi/shared/gn_desc.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "tests/Mmi/scr_fn_env.h"

// The bodies of the node messages sent since Capture_node_messages.
inline std::vector<std::vector<uint8_t>> gn_sent;
// No device state or request left from before; every message sent kept.
inline void Capture_node_messages() {
  Gn_reset();
  node_reply_state.mmi_node_request = {};
  gn_sent.clear();
  node_msg_capture = [](const msg_buf* m) { gn_sent.emplace_back(m->body, m->body + m->len); };
}

class GnTest : public ScrFnTest {
 protected:
  static constexpr int NODE = 3, ADDR = 17, SLOT = 1;
  void SetUp() override {
    ScrFnTest::SetUp();
    for (auto& s : device_slots) s = device_desc_slot{};
    Db_raw_put(dbsy_octl_gn_bdpt_num, ADDR, NODE);
    Db_raw_put(octl_generic_file_idx, SLOT + 1, NODE);
    Db_raw_put(dbsy_node_status, 1, Pt_row(GN_PTYPE) + 1, ADDR);
    Db_raw_put(syst_current_tot_sec, 1000);
  }
  void TearDown() override {
    edit_state.current_screen = nullptr;
    for (auto& s : device_slots) s = device_desc_slot{};
    ScrFnTest::TearDown();
  }
  // Shows a screen (NN * 10000 + NNNN) of this number.
  void On(int32_t number) {
    shown = screen_rec{};
    shown.nn = static_cast<uint8_t>(number / 10000);
    shown.nnnn = static_cast<uint16_t>(number % 10000);
    edit_state.current_screen = &shown;
  }
  // The rows of the screen's parameter list.
  static void Rows(std::initializer_list<int> params) {
    int r = 0;
    for (int p : params) Db_raw_put(octl_generic_param_list, p, ++r);
    Db_raw_put(octl_generic_num_param_list, r, 1);
  }
  screen_rec shown{};
  // Parameter p (1-based) of the slot: letters, unit, list and name.
  static void Parm(int p, char type, char access, int unit, int list = 0, const char* name = "") {
    device_desc_slot& d = device_slots[SLOT];
    d.param_type[p - 1] = type;
    d.param_access[p - 1] = access;
    d.param_unit[p - 1] = static_cast<uint8_t>(unit);
    d.param_list[p - 1] = static_cast<uint8_t>(list);
    std::strncpy(d.param_name[p - 1], name, DEV_PARM_NAME);
    std::strncpy(d.work_param_name[p - 1], name, DEV_PARM_NAME);
  }
  // Value list f (1-based) of the slot with values and texts.
  static void List(int f, std::initializer_list<std::pair<int, const char*>> items) {
    dev_text_list& l = device_slots[SLOT].text_list[f - 1];
    l.count = 0;
    for (const auto& [v, t] : items) {
      l.value[l.count] = v;
      std::strncpy(l.text[l.count], t, DEV_ITEM_TEXT);
      std::strncpy(device_slots[SLOT].work_text_list[f - 1].text[l.count], t, DEV_ITEM_TEXT);
      l.count++;
    }
  }
  static void Value(int p, int32_t v, int32_t age = 0) {
    Db_raw_put(octl_generic_value, v, NODE, p);
    Db_raw_put(octl_generic_timestamp, Db_getval(syst_current_tot_sec) - age, NODE, p);
  }
};
