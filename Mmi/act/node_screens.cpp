// Screen-enter functions of node service pages that prepare more than a
// read: the case controller's manual operation and sensor names, the
// vendor-network rooftop unit's status, the defrost unit's override table
// and the I/O overview of a remote window.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/node_requests.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "devices/node_commands.h"
#include "devices/node_reply.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/tasks.h"

void Read_manual_op_data_from_MXA(int);

namespace {

constexpr int OVERVIEW_TIMEOUT = 180;  // one-second ticks
constexpr int CARRIER_STATUS_REQUEST = 9;
constexpr int CARRIER_REASK_AFTER = 14;  // runs of the page between requests
constexpr int CARRIER_CLEAR_MSG_AT = 5;  // runs after a request the wait line stays

bool New_screen() { return screen_state.previous_screen != edit_state.current_screen; }

int carrier_runs;

// Bit n of a byte string.
bool Bit(const uint8_t* bytes, int n) { return (bytes[n / 8] >> (n % 8)) & 1; }

// Override state of DC output k from the unit's status record. The two
// valve outputs report a percentage unless the circuit drives a solenoid.
uint16_t Dcu_override(const uint8_t* st, int k, bool solenoid) {
  constexpr int OUTPUT_BITS = 25, VALVE_BYTES = 27, OUTPUT5_BYTE = 29;
  switch (k) {
    case 0:
    case 1: {
      if (solenoid) return Bit(st + OUTPUT_BITS, k) ? 1 : 0;
      const uint8_t b = st[VALVE_BYTES + k];
      if (!(b & 0x80)) return 0;
      return (b & 0x7F) ? (b & 0x7F) : 1;
    }
    case 2:
    case 3:
    case 4: return Bit(st + OUTPUT_BITS, k) ? 1 : 2;
    case 5: return (st[OUTPUT5_BYTE] & 0x80) ? (st[OUTPUT5_BYTE] & 0x7F) : 0;
    default: return 0;
  }
}

// Whether the unit has output k at all (the outputs its status record
// reports overridden or switched).
bool Dcu_has_output(const uint8_t* st, int k, bool solenoid) {
  if (k <= 1) return solenoid ? Bit(st + 26, k) : (st[27 + k] & 0x80) != 0;
  if (k <= 4) return Bit(st + 26, k);
  if (k == 5) return (st[29] & 0x80) != 0;
  return false;
}

}  // namespace

// Manual operation of a case controller: one page, then its points.
void Prepare_case_man_op(int) {
  Clear_next_page();
  Read_manual_op_data_from_MXA(0);
}

// With user-defined sensor names the name fields edit free texts instead of
// choosing from the name lists.
void CaseSensorNameSetup(int) {
  if (Db_getval(rfzmx_sensor_name_type, IDX_CTX, edit_state.cur_dim) != 2) return;
  static const uint16_t names[][2] = {
      {rfzmx_alt_case_name, rfzmx_ud_case_name},
      {rfzmx_alt_liq_in_name, rfzmx_ud_liq_in_name},
      {rfzmx_alt_gas_out_name, rfzmx_ud_gas_out_name},
      {rfzmx_alt_defr_name, rfzmx_ud_defr_name},
  };
  for (int i = 0; i < edit_state.n_v; i++) {
    v_fld& f = edit_state.v_flds[i];
    for (const auto& n : names) {
      if (f.pnum != n[0]) continue;
      f.pnum = n[1];
      f.token = TKN_STRING;
      break;
    }
  }
}

// Status of the air handler's vendor-network rooftop unit: asked on entry
// and every fifteenth run of the page; the page follows the answers.
void Read_carrier_status(int) {
  Set_mmi_comm_flags('*', 1);
  if (New_screen() || carrier_runs > CARRIER_REASK_AFTER) {
    carrier_runs = 0;
    Send_cr_request(CARRIER_STATUS_REQUEST, NODE_ACTION_STORE);
    Show_phrase_msg_str(MPH_Wait_reading_data_from_PCTs, Get_phrase(FPH_Carrier));
  }
  if (carrier_runs == CARRIER_CLEAR_MSG_AT) Set_msg_timeout(0);
  if (!edit_state.dialog_screen) screen_state.refresh_callback = Close_log_box_refresh;
  carrier_runs++;
}

// The defrost unit's override table as its status record reports it; a
// unit without node address keeps the table as it was.
void Init_DCU_Service(int) {
  const int32_t* ctx = edit_state.cur_dim;
  bp_addr a{};
  if (Db_getbpaddr(&a, rfdc_addr, ctx[DK_SG], ctx[DK_CT], ctx[DK_CA]) != DB_AOK || a.bpidx == 0 ||
      a.node == 0)
    return;
  uint8_t st[30] = {};
  if (Db_geta(st, octl_dc_status, IDX_BPINDEX, a.bpidx) < 0) return;
  const bool solenoid = Db_getval(rfdc_control_type, ctx[DK_SG], ctx[DK_CT]) == 1;
  for (int k = 0; k < DCU_OUTPUTS; k++)
    screen_state.lists.dcu_ovrds[k] =
        Dcu_has_output(st, k, solenoid) ? Dcu_override(st, k, solenoid) : 0;
}

// A remote window asks the unit it views for its node table once per visit.
void Init_overview(int) {
  if (unit_type != JX || !New_screen()) return;
  const uint16_t parms[] = {
      static_cast<uint16_t>(ndb_no_nodes),
      static_cast<uint16_t>(ndb_subnet),
      static_cast<uint16_t>(ndb_addr),
      static_cast<uint16_t>(ndb_generic_model_id),
      static_cast<uint16_t>(ndb_generic_model_version),
      static_cast<uint16_t>(ndb_node_to_idx),
      static_cast<uint16_t>(ndb_ip_addr),
      static_cast<uint16_t>(ndb_gateway),
  };
  uint8_t body[sizeof parms];
  std::memcpy(body, parms, sizeof body);  // host order: the link swaps by function code
  Request_unit_list(body, sizeof body, this_QX_addr, OVERVIEW_TIMEOUT);
}
