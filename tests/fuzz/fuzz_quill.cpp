// Requests of the request server on any bytes: {u16 requester, u8 PC
// connection entry (0..4) and, from 5 on, a level-0 session of the
// requester, packet...}, served on a configured database (racks and
// circuits, points of every type with the case sensors and controllers of
// circuits, generic devices with descriptions, packs, lighting zones and
// HVAC units, a full alarm log, all 600 logged points with their pages,
// users, contacts). The
// answer stays inside the 528-byte packet; nothing from the request may
// crash the server. The database, the generic devices' write queue and the
// sessions are put back after each run.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/have_records.h"
#include "fuzz_db.h"
#include "fuzz_env.h"
#include "history/hist.h"
#include "history/hist_journal.h"
#include "links/quill_server.h"
#include "links/quill_session.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/kernel.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

void Configure() {
  // Two racks of two groups with circuits of every kind.
  for (int r = 1; r <= 2; ++r) {
    Db_puts(r == 1 ? "A" : "B", refr_racks_id, r);
    for (int i = 1; i <= 2; ++i) Db_putval((r - 1) * 2 + i, refr_sctn_grp_index, r, i);
  }
  for (int g = 1; g <= 4; ++g)
    for (int c = 1; c <= 7; ++c) {
      Db_raw_put(rfct_type, c - 1, g, c);
      Db_raw_put(rfct_fixture_name_num, c * 3, g, c);
      Db_raw_put(rfct_algo_status, c % 5, g, c);
    }
  // Three points of every type; node types at addresses 1..3.
  for (int t = 0; t <= 16; ++t)
    for (int i = 1; i <= 3; ++i) {
      const int32_t pnum0 = bptype_defs[t].pnum[0];
      const int k = t * 3 + i;
      Db_putval(0, pnum0, IDX_BPINDEX, k);
      Db_putval(t <= 3 ? 200 + 100 * i + 1 : i, pnum0, IDX_BPINDEX, k);
    }
  have_records_state.have_ct_status = have_records_state.have_ct_temps =
      have_records_state.have_ct_channels = 1;
  have_records_state.have_dcu_status = have_records_state.have_dcu_sys_temps =
      have_records_state.have_dcu_val1 = have_records_state.have_dcu_val2 = 1;
  // A full alarm log.
  for (int r = 1; r <= 100; ++r) {
    Db_putval(69, alog_lookup, r);
    Db_putval(r % 17 + 1, alog_arg1, r);
    Db_putval(r, alog_arg2, r);
    Db_putval(0xFFFF, alog_config_index, r);
    Db_putval(r % 2, alog_status, r);
  }
  Db_putval(100, alog_count);
  Db_putval(37, alog_cursor);
  // Circuit counts, the groups' compressors, lighting zones and HVAC units.
  Db_raw_put(refr_num_of_racks, 2);
  for (int r = 1; r <= 2; ++r) {
    Db_raw_put(refr_rack_exists, 1, r);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, r);
  }
  for (int g = 1; g <= 4; ++g) {
    Db_raw_put(rfct_num_of_circuits, 7 + g * 8, g);
    Db_raw_put(rfcp_num_of_comp, g + 2, g);
  }
  Db_raw_put(hvac_num_of_ahu, 7);
  Db_raw_put(lite_num_of_zones, 30);
  Db_raw_put(lite_num_of_panels, 2);
  Db_raw_put(lite_num_of_cutlers, 1);
  for (int c = 1; c <= 42; ++c) Db_raw_put(lite_powerlink_zone, c * 7, 1, c);
  // Generic devices 49..51 (type 16): a case controller in slot 1 and a pack
  // controller in slot 2, serving circuit 7 of each group and the packs.
  for (int s = 0; s < 2; ++s) {
    device_desc_slot& d = device_slots[s];
    d.loaded = 1;
    d.param_count = 60;
    d.main_switch_parm = 30;
    for (int p = 0; p < d.param_count; ++p) {
      d.param_type[p] = "IBFW"[p % 4];
      d.param_min[p] = -100, d.param_max[p] = 500;
    }
    for (int e = 0; e < 4; ++e) {
      d.designations.case_cutout_parm[e] = static_cast<uint16_t>(10 + e);
      d.designations.case_cutin_parm[e] = static_cast<uint16_t>(14 + e);
      d.designations.case_temp_parm[e] = static_cast<uint16_t>(18 + e);
      d.designations.reg_status_parm[e] = static_cast<uint16_t>(22 + e);
      d.param_list[22 + e - 1] = 1;
    }
    for (int w = 0; w < 11; ++w) {
      const uint16_t p = static_cast<uint16_t>(40 + w);
      std::memcpy(d.designations.shared + 2 * w, &p, 2);
    }
    d.text_list[0].count = 3;
    for (int i = 0; i < 3; ++i) d.text_list[0].value[i] = i * 2;
    Db_raw_put(octl_generic_category, s == 0 ? 1 : 2, s + 1, 1);
  }
  for (int k = 49; k <= 51; ++k) {
    Db_raw_put(octl_generic_file_idx, k == 51 ? 2 : 1, k);
    for (int p = 1; p <= 60; ++p) Db_raw_put(octl_generic_value, p * 3 - 40, k, p);
  }
  for (int g = 1; g <= 4; ++g) {
    Db_raw_put(rfgn_addr, 49 + g % 2, g, 7, 1);
    Db_raw_put(rfgn_pack, 51, g);
  }
  // Case data: sensors, a subcooler, a case controller, a degree master and
  // a DCU on circuits, limit rows, a generic device's alarms and schedule.
  for (int g = 1; g <= 4; ++g) {
    Db_raw_put(rfct_case_temp, 6 + g % 3 + 1, g, 1, 1);
    Db_raw_put(rfct_defr_num_per_day, 12, g, 1);
    Db_raw_put(rfct_subc_index, 1, g, 2);
    Db_raw_put(rfzmx_addr, 13 + g % 3, g, 3, 1);
    Db_raw_put(rfzmx_defr_num_per_day_sp, 12, g, 3);
    Db_raw_put(rfdm_addr, 34 + g % 3, g, 4, 1);
    Db_raw_put(rfdm_num_of_defr, 24, g, 4);
    Db_raw_put(rfdc_addr, 40 + g % 3, g, 5, 1);
    Db_raw_put(rfdm_num_of_defr, 24, g, 5);
    Db_raw_put(almr_hi_case_temp, g, g, 1, 1);
  }
  Db_raw_put(rfsc_temp, 9, 1);
  Db_raw_put(almd_case_lo_temp, 2, 35);
  for (int s = 0; s < 2; ++s)
    for (int e = 0; e < 4; ++e) {
      device_designations& d = device_slots[s].designations;
      d.temp_alarm_lo_list[e] = {3, {static_cast<uint16_t>(5 + e), 12, 13}};
      d.temp_alarm_hi_list[e] = {3, {static_cast<uint16_t>(9 + e), 301, 0}};
      d.case_status_parm[e] = static_cast<uint16_t>(26 + e);
      d.alarm_set_type = static_cast<uint8_t>(s);
    }
  for (int k = 49; k <= 51; ++k) {
    Db_raw_put(octl_gsp_defrost, 2, k);
    for (int j = 1; j <= 12; ++j) {
      Db_raw_put(octl_generic_alarm_list, 4 + j, k, j);
      Db_raw_put(almg_generic_rivo, 2, k, j);
    }
  }
  Db_raw_put(gsp_usage, 4, 2);
  Db_raw_put(gsp_sched_num, 12, 2);
  // Every logged point in use, of every node and data type, each with a
  // current page of an hour of samples ending now.
  const int32_t now = static_cast<int32_t>(Secs_of_date(nullptr)) / 1800 * 1800;
  static const int node_types[] = {0, 1, 2, 3, 4, 11, 13, 16, 255};
  for (int i = 1; i <= DIM_LDP; ++i) {
    int32_t created = now - 7200;
    Db_puti(&created, hist_ldp_create_time, i);
    const int nt = node_types[i % 9];
    const int dtype = i % 5 == 4 ? HDT_S32 : i % 5;
    Db_raw_put(hist_ldp_node_type, nt, i);
    Db_raw_put(hist_ldp_data_type, dtype, i);
    Db_raw_put(hist_ldp_samp_rate, 1 + i % 7, i);
    Db_raw_put(hist_ldp_param_num, nt == 255 ? rfct_target_temp : anlg_current_value, i);
    const uint8_t args[3] = {static_cast<uint8_t>(nt == 255 ? 1 : 7 + i % 45),
                             static_cast<uint8_t>(i % 3), static_cast<uint8_t>(i % 31)};
    Db_puta(args, hist_ldp_param_args, i);
    Hist_journal_clear_point(i);
    const int rate = 1 + i % 7, secs = Hist_rate_secs(rate);
    for (int32_t t = now - 3600; t <= now; t += secs)
      Hist_encode_sample(i - 1, t, (t / 60 + i) % 90 - 20, rate, dtype, 0);
  }
  Db_raw_put(hist_num_of_ldps, DIM_LDP);
  Db_raw_put(hist_state, HIST_STATE_RUNNING);
  Db_raw_put(syst_auth_codes, 11111, 1);
  Db_raw_put(syst_acct_codes, 1, 1, 1);
  for (int n = 1; n <= 4; ++n) Db_puts("Contact", comm_contact_name, n);
}

bool Setup() {
  Fuzz_dir();
  Log_capture(true);
  Fuzz_db_start();
  this_unit_addr = this_QX_addr = 0;
  Configure();
  Db_snapshot_take(Fuzz_db_snapshot().data());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size < 3 || size > 3 + QUILL_PACKET_SIZE) return 0;
  const uint16_t requester = static_cast<uint16_t>(data[0] | data[1] << 8);
  const int conn = data[2] % 5;
  std::vector<uint8_t> packet(QUILL_PACKET_SIZE, 0);
  std::memcpy(packet.data(), data + 3, size - 3);
  if (data[2] >= 5) Quill_session_login(requester, 0, 1, 1);
  const uint16_t total = Quill_serve(requester, 0, packet.data(), size - 3, conn);
  if (total < 8 || total > QUILL_PACKET_SIZE) abort();
  if ((packet[2] | packet[3] << 8) != total) abort();
  while (Run_pending_task()) {
  }
  Quill_sessions_reset();
  Gn_reset();
  Fuzz_db_restore();
  Log_capture_take();
  return 0;
}
