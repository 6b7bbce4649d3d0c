// Node history requests: the case controllers are asked for their history
// values, a few addresses per service tick, spread over the scan time.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "devices/node_msg.h"
#include "history/hist.h"
#include "history/hist_task.h"
#include "slib/point_types.h"
#include "slib/router.h"

uint8_t hist_node_cursor = 100;  // above the last address: the next tick starts a scan

namespace {

constexpr int LAST_ZMX_ADDR = 99;
constexpr int NETWORK_UP = 255;

bool Wants_request(int addr) {
  if (Db_getval(dbsy_point_count, 1, Pt_row(PT_ZMX) + 1, addr) == 0) return false;
  const int32_t idx = Db_getval(ndb_node_to_idx, Pt_row(PT_ZMX) + 1, addr);
  return idx != 0 && Db_getval(octl_hist_data_request_needed, IDX_BPINDEX, idx) != 0 &&
         Db_getval(octl_mirexd_ver, IDX_BPINDEX, idx) == 0;
}

}  // namespace

int Hist_request_node_values() {
  if (Db_getval(hist_num_of_ldps) == 0 || Db_getval(hist_state) != HIST_STATE_RUNNING ||
      Db_getval(syst_io_network_status) != NETWORK_UP)
    return 0;
  int ticks = Db_getval(hist_tcc_scan_time) * 60 / HIST_GRID;
  if (ticks < 1) ticks = 1;
  // At least one address per tick (99 / ticks is 0 for scan times 9 and 10).
  int per = LAST_ZMX_ADDR / ticks;
  if (per < 1) per = 1;
  int end;
  if (hist_node_cursor > LAST_ZMX_ADDR) {
    hist_node_cursor = 1;
    end = per;
  } else {
    end = hist_node_cursor + per - 1;
    if (end > per * (ticks - 1)) end = LAST_ZMX_ADDR;
  }
  int visited = 0;
  for (; hist_node_cursor <= end; ++hist_node_cursor, ++visited)
    if (Wants_request(hist_node_cursor)) Hist_request_node(hist_node_cursor);
  return visited;
}

void Hist_request_node(int addr) {
  static const uint8_t ids[5] = {20, 21, 24, 22, 140};
  Send_zmx_read(static_cast<uint16_t>(this_QX_addr * 256 + addr), ids, 5,
                Task_addr(this_unit_addr, HIST_TASK_ID), Next_octl_seq());
}
