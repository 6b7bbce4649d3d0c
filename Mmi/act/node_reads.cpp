// Screen-enter functions that ask a field node for the points its page
// shows: the case controller of the chosen evaporator, the air handler's
// rooftop controller and the electronic case controller. The lists are data;
// the screen task stores the answer and, with a re-read delay, runs the
// function again while the page is shown.
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/node_requests.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "devices/node_reply.h"
#include "slib/node_link.h"
#include "slib/node_msgs.h"

namespace {

constexpr uint16_t REREAD_SECS = 10;
constexpr int MAX_IDS = 32;
constexpr int RT_ESCAPE = 254;  // rooftop ids from 254 on: this byte, then id - 254

bool New_screen() { return screen_state.previous_screen != edit_state.current_screen; }

// A list of point ids in the order sent.
struct id_list {
  uint16_t n;
  uint16_t id[MAX_IDS];
};
constexpr id_list L(std::initializer_list<uint16_t> ids) {
  id_list l{};
  for (uint16_t i : ids) l.id[l.n++] = i;
  return l;
}

// The body of a read: one byte per id (rooftop ids from 254 on escaped),
// two for the electronic case controller.
int Pack(uint8_t* body, const id_list& l, point_type node_type) {
  int len = 0;
  for (int i = 0; i < l.n; i++) {
    const uint16_t id = l.id[i];
    if (node_type == PT_SV) {
      std::memcpy(body + len, &id, 2);
      len += 2;
    } else if (node_type == PT_RT && id >= RT_ESCAPE) {
      body[len++] = RT_ESCAPE;
      body[len++] = static_cast<uint8_t>(id - RT_ESCAPE);
    } else {
      body[len++] = static_cast<uint8_t>(id);
    }
  }
  return len;
}

void Set_reread(int sent, uint16_t secs) {
  if (sent && secs) node_reply_state.mmi_node_request.reread = secs;
}

void Read_case(const id_list& l, uint16_t reread) {
  uint8_t body[2 * MAX_IDS];
  Set_reread(Request_case_data(body, Pack(body, l, PT_ZMX)), reread);
}

void Read_node(point_type node_type, const id_list& l, uint16_t reread) {
  uint8_t body[2 * MAX_IDS];
  Set_reread(Request_node_upload(node_type, body, Pack(body, l, node_type)), reread);
}

// ---- Case controllers (the row of the evaporator list chosen) ----------

enum : uint8_t { ALWAYS, FRESH };
enum : uint8_t { NO_EXTRA, MODEL_D, NEW_DEFROST };

struct case_read_def {
  id_list ids;
  id_list extra;     // added by the condition below
  uint8_t extra_if;  // NO_EXTRA, MODEL_D (rfzmx_type 1), NEW_DEFROST (version 4 and up)
  uint8_t when;      // ALWAYS, or FRESH: only on the first build of the screen
  uint16_t reread;   // seconds, 0 none
};

enum case_read : int {
  STATUS1,
  STATUS2,
  SETTING,
  SETTING2,
  DEFROST,
  MANUAL_OP,
  SHUTDOWN,
  MXE_STATUS,
  SENSORS,
  SENSOR_AUTOMAN,
};

constexpr case_read_def case_reads[] = {
    {L({9,  19, 20, 21,  22,  23,  24,  26,  27,  28,  52,
        63, 98, 99, 114, 117, 120, 121, 122, 140, 164, 165}),
     {},
     NO_EXTRA,
     ALWAYS,
     REREAD_SECS},
    {L({20, 21, 23, 26, 27, 81, 82, 101, 116, 159, 164, 201, 202, 203, 204, 205, 206, 207}),
     L({220, 221}), MODEL_D, ALWAYS, REREAD_SECS},
    {L({31, 32, 36, 37, 46, 52, 54, 58, 59, 60, 61, 81, 82, 84}), L({221}), MODEL_D, FRESH, 0},
    {L({85, 86, 87, 88, 89, 90, 91, 92, 93, 94}), {}, NO_EXTRA, FRESH, 0},
    {L({62, 63, 64, 65, 66, 67, 68, 69, 70, 71}), L({247, 248, 249, 250}), NEW_DEFROST, ALWAYS, 0},
    {L({96, 97, 98, 99, 100, 101, 102}), {}, NO_EXTRA, ALWAYS, 0},
    {L({106, 107, 108, 109}), {}, NO_EXTRA, ALWAYS, 0},
    {L({19, 20, 21, 22, 23, 24, 26, 32, 36, 37, 164, 165}), {}, NO_EXTRA, ALWAYS, REREAD_SECS},
    {L({242, 243, 244, 245, 20, 21, 23, 24, 238, 239, 240, 241}),
     {},
     NO_EXTRA,
     ALWAYS,
     REREAD_SECS},
    {L({238, 239, 240, 241, 20, 21, 23, 24}), {}, NO_EXTRA, ALWAYS, REREAD_SECS},
};

// The controller of the chosen evaporator row, as the case-data request
// addresses it; 0 without one.
int Chosen_case_bp() {
  const screen_lists_rec& l = screen_state.lists;
  const int k = l.current_evaporator;
  if (k < 0 || k > EVAP_LIST_MAX || (k > 0 && k >= l.evap_num)) return 0;
  const evap_row& e = l.evap_list[k];
  return Db_checkbp(rfzmx_addr, e.group, e.circuit, e.section);
}

bool Extra_applies(uint8_t kind) {
  switch (kind) {
    case MODEL_D: return Db_getval(rfzmx_type, IDX_CTX, edit_state.cur_dim) == 1;
    case NEW_DEFROST: {
      const int bp = Chosen_case_bp();
      return bp && Db_getval(octl_mirexd_ver, IDX_BPINDEX, bp) >= 4;
    }
    default: return false;
  }
}

void Run_case_read(case_read which) {
  const case_read_def& d = case_reads[which];
  if (d.when == FRESH && !New_screen()) return;
  id_list l = d.ids;
  if (d.extra_if != NO_EXTRA && Extra_applies(d.extra_if))
    for (int i = 0; i < d.extra.n && l.n < MAX_IDS; i++) l.id[l.n++] = d.extra.id[i];
  Read_case(l, d.reread);
}

// ---- Rooftop controllers (the context air handler's unit) --------------

// The version word of the air handler's rooftop controller, 0 without one.
int32_t Rooftop_version() {
  bp_addr a{};
  if (Db_getbpaddr(&a, rtc_addr, IDX_CTX, edit_state.cur_dim) != DB_AOK || a.bpidx == 0) return 0;
  uint8_t rec[22] = {};
  if (Db_geta(rec, octl_rtc_current_value2, IDX_BPINDEX, a.bpidx) < 0) return 0;
  return rec[10] | (rec[11] << 8);
}

// A status page that alternates its main list with a supplementary one: the
// long list from version `long_from`, the short one from `short_from`
// (older units are asked for the main list only).
struct rtc_status_def {
  id_list main, long_list, short_list;
  int32_t long_from, short_from;
  bool main_first;  // the sensor page: main when the toggle is clear, whatever the version
};

enum rtc_status : int { HEAT, COOL, DAMPER, FAN, DEHUM, SENSORS_RT };

constexpr rtc_status_def rtc_status_reads[] = {
    {L({101, 102, 103, 104, 105, 106, 107, 108, 116, 245, 175,
        176, 177, 235, 236, 237, 230, 231, 112, 1,   164}),
     L({283, 284, 285, 317, 318, 319, 323}), L({283, 284, 285}), 117, 111, false},
    {L({101, 102, 103, 104, 105, 106, 107, 108, 116, 244, 147,
        148, 149, 232, 233, 234, 230, 231, 112, 1,   164}),
     L({305, 283, 284, 285, 306, 307, 308, 323}), L({283, 284, 285}), 116, 111, false},
    {L({101, 102, 103, 104, 105, 106, 107, 108, 116, 230, 231, 112, 164}),
     L({296, 297, 283, 284, 285, 323}), L({283, 284, 285}), 117, 111, false},
    {L({101, 102, 103, 104, 105, 106, 107, 108, 116, 230, 231, 112, 164}),
     L({298, 299, 283, 284, 285, 323}), L({283, 284, 285}), 116, 111, false},
    {L({101, 102, 103, 104, 105, 106, 107, 108, 116, 246, 250,
        197, 247, 232, 233, 234, 230, 231, 1,   163, 164}),
     L({283, 284, 285, 323}), L({283, 284, 285}), 116, 111, false},
    {L({70, 101, 102, 103, 104, 105, 106, 107, 108, 62, 63, 64, 65, 66, 67, 68, 69}),
     L({285, 287, 323, 338}), L({285, 287}), 118, 111, true},
};

void Run_rtc_status(rtc_status which) {
  const rtc_status_def& d = rtc_status_reads[which];
  const int32_t version = Rooftop_version();
  const bool toggle = Db_getval(comm_toggle) != 0;
  const id_list* l = &d.main;
  if (!d.main_first && version < d.short_from) {
    l = &d.main;
  } else if (!toggle) {
    Db_putval(1, comm_toggle);
  } else {
    l = version >= d.long_from ? &d.long_list : version >= d.short_from ? &d.short_list : &d.main;
    Db_putval(0, comm_toggle);
  }
  Read_node(PT_RT, *l, REREAD_SECS);
}

struct node_read_def {
  point_type node_type;
  id_list ids;
  uint16_t reread;
};

enum node_read : int {
  RT_RO,
  RT_OI,
  RT_CL_SET,
  RT_DH_SET,
  RT_HT_SET,
  SV_STATUS,
  SV_SETTINGS1,
  SV_SETTINGS2,
  SV_SETTINGS3,
  SV_SCHEDULE,
};

constexpr node_read_def node_reads[] = {
    {PT_RT, L({71, 115, 116, 117, 118, 119, 120, 121, 122}), REREAD_SECS},
    {PT_RT, L({70, 109, 110, 111, 112}), REREAD_SECS},
    {PT_RT, L({147, 148, 149, 153, 154, 155, 156, 157, 158, 150, 172, 145}), 0},
    {PT_RT, L({199, 200, 201, 202, 203, 204, 197, 247, 198, 248, 196, 249, 207}), 0},
    {PT_RT, L({175, 176, 177, 181, 182, 183, 184, 185, 186, 178, 194, 173}), 0},
    {PT_SV, L({107, 108, 109, 110, 111, 112, 503, 1502, 1012, 1011, 1001, 2003}), REREAD_SECS},
    {PT_SV, L({109, 110, 111, 112, 113, 114}), 0},
    {PT_SV, L({10002, 10006, 10007, 10008, 10009}), 0},
    {PT_SV, L({1000, 1001, 1002, 1005}), 0},
    {PT_SV, L({1003}), 0},
};

void Run_node_read(node_read which) {
  const node_read_def& d = node_reads[which];
  Read_node(d.node_type, d.ids, d.reread);
}

}  // namespace

void Read_status1_data_from_MXA(int) { Run_case_read(STATUS1); }
void Read_status2_data_from_MXA(int) { Run_case_read(STATUS2); }
void Read_setting_data_from_MXA(int) { Run_case_read(SETTING); }
void Read_setting2_data_from_MXA(int) { Run_case_read(SETTING2); }
void Read_defrost_data_from_MXA(int) { Run_case_read(DEFROST); }
void Read_manual_op_data_from_MXA(int) { Run_case_read(MANUAL_OP); }
// The first build also clears the controller's work value of the switch.
void Read_shutdown_data_from_MXA(int) {
  if (New_screen()) Gl_putval(0, wkzmx_dummy);
  Run_case_read(SHUTDOWN);
}
void Read_status_data_from_MXE(int) { Run_case_read(MXE_STATUS); }
void Read_sensor_data_from_MXA(int) { Run_case_read(SENSORS); }
void Read_sensor_automan_from_MXA(int) { Run_case_read(SENSOR_AUTOMAN); }

void Read_heat_status_data_from_RTC(int) { Run_rtc_status(HEAT); }
void Read_cool_status_data_from_RTC(int) { Run_rtc_status(COOL); }
void Read_damper_stat_data_from_RTC(int) { Run_rtc_status(DAMPER); }
void Read_fan_status_data_from_RTC(int) { Run_rtc_status(FAN); }
void Read_dehum_stat_data_from_RTC(int) { Run_rtc_status(DEHUM); }
void Read_si_status_data_from_RTC(int) { Run_rtc_status(SENSORS_RT); }
void Read_ro_status_data_from_RTC(int) { Run_node_read(RT_RO); }
void Read_oi_status_data_from_RTC(int) { Run_node_read(RT_OI); }
void Read_cl_set_data_from_RTC(int) { Run_node_read(RT_CL_SET); }
void Read_dh_set_data_from_RTC(int) { Run_node_read(RT_DH_SET); }
void Read_ht_set_data_from_RTC(int) { Run_node_read(RT_HT_SET); }

void Read_status_data_from_Solvo(int) { Run_node_read(SV_STATUS); }
void Read_settings1_data_from_Solvo(int) { Run_node_read(SV_SETTINGS1); }
void Read_settings2_data_from_Solvo(int) { Run_node_read(SV_SETTINGS2); }
void Read_settings3_data_from_Solvo(int) { Run_node_read(SV_SETTINGS3); }
void Read_schedule_data_from_Solvo(int) { Run_node_read(SV_SCHEDULE); }
