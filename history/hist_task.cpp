// The history task, its timers, the sampling pass and the interval
// statistics (see hist_task.h).
#include "history/hist_task.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "flash/fmem.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_backup.h"
#include "slib/datetime.h"
#include "slib/hist_msgs.h"
#include "slib/kernel.h"
#include "slib/node_msgs.h"
#include "slib/router.h"

int hist_sample_timer = -1;
int hist_service_timer = -1;
int32_t hist_last_slot = 0;

namespace {

// The first two limits count grid slots, the third counts seconds: 6 slots are 30 seconds on the
// five-second grid, 36000 seconds are ten hours.
constexpr int32_t MAX_BACKFILL_SLOTS = 6;
constexpr int32_t LONG_GAP_SLOTS = 36000;
constexpr int32_t MAX_COUNTED_INTERVAL = 36000;

bool Sampling_on() {
  return flash_files_state.storage_ready && Db_getval(hist_num_of_ldps) != 0 &&
         Db_getval(hist_state) == HIST_STATE_RUNNING;
}

// Points appear in ascending number in the list of their rate index.
void Rebuild_rate_lists() {
  // tail[r] is the last point linked so far for rate r, 0 while that list is empty; appending
  // behind it keeps the numbers ascending.
  int32_t tail[HIST_LOGGED_RATES + 1] = {};
  for (int r = 1; r <= HIST_LOGGED_RATES; ++r) Db_putval(0, hist_samp_rate_1st_ldp, r);
  for (int n = 1; n <= DIM_LDP; ++n) {
    // Cleared before the point is judged, so the last point of a list ends it with 0 and an unused
    // point keeps no stale link.
    Db_putval(0, hist_samp_rate_next_ldp, n);
    const int32_t r = Db_getval(hist_ldp_samp_rate, n);
    if (Db_getval(hist_ldp_create_time, n) == 0 || r < 1 || r > HIST_LOGGED_RATES) continue;
    if (tail[r] == 0) Db_putval(n, hist_samp_rate_1st_ldp, r);
    else Db_putval(n, hist_samp_rate_next_ldp, tail[r]);
    tail[r] = n;
  }
}

int Bin_of(int32_t s) {
  static const int32_t limits[15] = {5,   10,  15,  20,  25,  30,   45,  60,
                                     120, 180, 240, 300, 900, 1800, 3600};
  // Bin 0 is for exactly 5 seconds; the others take the first limit not below s. So 5 gives 0, 7
  // gives 1 and 4000 gives 15.
  if (s == 5) return 0;
  for (int b = 1; b < 15; ++b)
    if (s <= limits[b]) return b;
  return 15;
}

}  // namespace

void Hist_task(msg_buf* msg) {
  Note_task_run(HIST_TASK_ID);
  if (msg->kind == MSG_INIT) {
    Timer_create(&hist_sample_timer, 0, Hist_timer_cb);
    Timer_create(&hist_service_timer, 0, Hist_timer_cb);
    Timer_start(hist_sample_timer, HIST_SAMPLE_TICKS);
    Timer_start(hist_service_timer, HIST_SERVICE_TICKS);
  } else if (msg->kind == MSG_TIMER) {
    if (msg->timer == hist_sample_timer) {
      // Started again before the work, so the run time of the pass does not push the next tick
      // back.
      Timer_start(hist_sample_timer, HIST_SAMPLE_TICKS);
      if (flash_files_state.storage_ready) Hist_sample_pass();
    } else if (msg->timer == hist_service_timer) {
      Timer_start(hist_service_timer, HIST_SERVICE_TICKS);
      if (flash_files_state.storage_ready) {
        Hist_request_node_values();
        Hist_backup();
        Hist_compact_check();
      }
    }
  } else if (msg->kind == MSG_DATA) {
    // Taking 256 times the unit address off the sender leaves the node number: sender 261 at unit
    // 1 is node 5. A length beyond the body is passed on as 0, which Hist_store_node_values
    // refuses.
    if (msg->fc == FC_ZMX)
      Hist_store_node_values(msg->sndr - 256 * this_unit_addr, msg->body,
                             msg->len <= MSG_BODY_SIZE ? msg->len : 0);
    else if (msg->fc == FC_FMEM_POST) Fmem_post(false);
  }
  Free_buffer(msg, HIST_TASK_ID);
}

void Hist_timer_cb(int timer) { Send_timer_message(timer, HIST_TASK_ID, 1); }

void Hist_sample_pass() {
  if (!Sampling_on()) return;
  const int32_t now = static_cast<int32_t>(Secs_of_date(nullptr));
  // Worked out in 64 bits so the difference cannot overflow. A clock set back behind the last slot
  // gives a negative value, and the pass does nothing.
  const int64_t since = int64_t{now} - hist_last_slot;
  if (since < HIST_GRID) return;
  const int32_t slot = now - now % HIST_GRID;
  // The reset comes before the count, so the present interval is the first one in the cleared
  // bins.
  if (Db_getval(hist_reset_stats) == 1) {
    Db_putval(0, hist_reset_stats);
    Hist_reset_stats(slot);
  }
  Hist_count_interval(since > INT32_MAX ? INT32_MAX : static_cast<int32_t>(since), slot);
  int32_t first = slot;
  int64_t count = 1;
  if (hist_last_slot != 0) {
    first = hist_last_slot + HIST_GRID;
    // With the last slot at 1000 and now at 1017, since is 17 and count 3: slots 1005, 1010 and
    // 1015 are sampled, the last being `slot`.
    count = since / HIST_GRID;
  }
  if (count > MAX_BACKFILL_SLOTS) {
    // A stall is not back-filled: the encoder codes the gap as missed slots.
    if (count < LONG_GAP_SLOTS) Db_putval(Db_getval(hist_long_gaps) + 1, hist_long_gaps);
    // Seven or more due slots shrink to the newest one alone.
    first = slot;
    count = 1;
  }
  for (int64_t k = 0; k < count; ++k) Hist_sample_slot(first + static_cast<int32_t>(k) * HIST_GRID);
  hist_last_slot = slot;
}

void Hist_sample_slot(int32_t t) {
  // A first point above DIM_LDP in the list of rate 1 marks the links as not valid; they are then
  // rebuilt from the points' own rates.
  if (Db_getval(hist_samp_rate_1st_ldp, 1) > DIM_LDP) Rebuild_rate_lists();
  hist_new_page_count = 0;
  for (int r = 1; r <= HIST_LOGGED_RATES; ++r) {
    // A rate is due when the slot time is a multiple of its period: at 1020 a 60-second rate is
    // due, at 1025 it is not.
    if (t % HIST_RATE_TABLE[r] != 0) continue;
    int32_t n = Db_getval(hist_samp_rate_1st_ldp, r);
    // A damaged list cannot loop: at most every point once.
    for (int guard = 0; n >= 1 && n <= DIM_LDP && guard < DIM_LDP; ++guard) {
      int dtype = 0;
      int32_t band = 0;
      const int32_t v = Hist_read_point(n - 1, &dtype, &band);
      Hist_encode_sample(n - 1, t, v, r, dtype, band);
      n = Db_getval(hist_samp_rate_next_ldp, n);
    }
  }
  if (hist_new_page_count == 0) return;
  // New pages queued while the points were encoded are made only here, after the whole slot has
  // been sampled and both archive handles are closed.
  File_close_handle(&hist_files_state.arcdata_handle);
  File_close_handle(&hist_files_state.archead_handle);
  for (int k = 0; k < hist_new_page_count; ++k) {
    const hist_new_page_entry& e = hist_new_page_queue[k];
    Hist_new_page(e.point_index, e.value, e.dtype, e.time, e.older);
  }
  hist_new_page_count = 0;
}

void Hist_count_interval(int32_t seconds, int32_t slot) {
  // On the first pass after program start hist_last_slot is 0, so the interval is the whole clock
  // value and is dropped here.
  if (seconds > MAX_COUNTED_INTERVAL) return;
  const int bin = Bin_of(seconds) + 1;
  Db_putval(Db_getval(hist_elapsed_times, bin) + 1, hist_elapsed_times, bin);
  Db_putval(slot, hist_most_recent_time);
}

void Hist_reset_stats(int32_t t) {
  for (int b = 1; b <= DIM_HTMST; ++b) Db_putval(0, hist_elapsed_times, b);
  Db_putval(0, hist_long_gaps);
  Db_putval(t, hist_time_cleared);
  Db_putval(t, hist_most_recent_time);
}

void Hist_store_node_values(int node, const uint8_t* body, int length) {
  // Only a whole reply with the five values in their order is stored.
  static const uint8_t ids[5] = {20, 21, 24, 22, 140};
  static const int32_t targets[5] = {octl_hist_liq_temp, octl_hist_gas_temp, octl_hist_defrost_temp,
                                     octl_hist_super_heat, octl_hist_super_heat_ref};
  // 25 bytes are five groups of one id byte and a four-byte float.
  if (!body || length != 25 || node < 1 || node > 99) return;
  const int32_t idx = Db_getval(ndb_node_to_idx, 5, node);  // case controllers: type 4
  if (idx == 0) return;
  // All ids are checked before the first store, so a reply in the wrong order changes no value.
  for (int k = 0; k < 5; ++k)
    if (body[5 * k] != ids[k]) return;
  for (int k = 0; k < 5; ++k) {
    // Bodies are in host order once the link has taken them in.
    float f;
    // The floats start at offsets 1, 6, 11, 16 and 21, which are not aligned, hence the copy.
    std::memcpy(&f, body + 5 * k + 1, sizeof f);
    Db_putf(&f, targets[k], IDX_BPINDEX, idx);
  }
}
