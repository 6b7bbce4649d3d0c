// Cost of the request server's equipment tree over a full store: five racks
// of one suction group with 40 circuits each (200 circuits, 17 pages).
// BM_quill_tree serves every circuit page of sub-code 20 in place; its
// counter ratio_to_names is that time over naming the same 200 circuits
// alone (BM_circuit_names), the work the pages cannot avoid.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "links/glput.h"
#include "links/quill_server.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/kernel.h"
#include "slib/monitor.h"
#include "slib/router.h"

namespace {

// 200 circuits at 12 a page fill 16 pages, and the added one holds the last 8.
constexpr int PAGES = DIM_RK * DIM_CT / 12 + 1;

// Both benchmarks call this and either may run first, so the static flag lets only the first call
// build the store.
void Start_database() {
  static bool ready = false;
  if (ready) return;
  Clock_use_virtual(true, 1238335507);
  Loop_reset();
  Log_capture(true);
  Tasking_reset();
  iPcMon = 0;
  unit_type = QX;
  this_unit_addr = this_QX_addr = 0;
  Db_startup_reset();
  Db_startup();
  Glput_install_links();
  Db_raw_put(refr_num_of_racks, DIM_RK);
  for (int r = 1; r <= DIM_RK; ++r) {
    const char id[2] = {static_cast<char>('A' + r - 1), 0};
    Db_raw_put(refr_rack_exists, 1, r);
    Db_puts(id, refr_racks_id, r);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, r);
    // The one group of rack r is group r, which is why Names can pass the rack number where the
    // circuits are stored by group.
    Db_raw_put(refr_sctn_grp_index, r, r, 1);
    Db_raw_put(rfct_num_of_circuits, DIM_CT, r);
    for (int c = 1; c <= DIM_CT; ++c) {
      Db_raw_put(rfct_type, 0, r, c);
      // Name numbers run from 0 to 19, so each occurs twice in a rack: circuits 20 and 40 both get
      // 0.
      Db_raw_put(rfct_fixture_name_num, c % 20, r, c);
    }
  }
  ready = true;
}

int Serve_pages() {
  static uint8_t packet[QUILL_PACKET_SIZE];
  int records = 0;
  // Circuit pages are numbered from 4, so 17 pages are 4 to 20.
  for (int p = 4; p < 4 + PAGES; ++p) {
    // The answer overwrites the request in the same buffer, so the header is cleared and written
    // again for each page.
    std::memset(packet, 0, 16);
    packet[4] = 20;
    packet[6] = 1;
    packet[8] = static_cast<uint8_t>(p);
    Quill_request(0x6500, packet);
    // The answer's text starts at byte 10 and ends at a zero byte. Each circuit adds three '$'
    // signs, so a full page of 12 counts 36 and the division by 3 gives circuits.
    for (const uint8_t* q = packet + 10; *q; ++q) records += *q == '$';
  }
  return records / 3;
}

int Names() {
  char out[64];
  int n = 0;
  for (int r = 1; r <= DIM_RK; ++r)
    for (int c = 1; c <= DIM_CT; ++c) n += Circuit_name_text(out, sizeof out, r, c)[0] != 0;
  return n;
}

// Returns the total, not a mean, so two results compare only when both use the same number of
// times.
double Seconds_of(int (*f)(), int times) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < times; ++k) benchmark::DoNotOptimize(f());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_quill_tree(benchmark::State& st) {
  Start_database();
  // An untimed pass first proves that all 200 circuits are listed, since a short answer would make
  // the pages look cheaper than they are.
  if (Serve_pages() != DIM_RK * DIM_CT) st.SkipWithError("not every circuit was listed");
  for (auto _ : st) benchmark::DoNotOptimize(Serve_pages());
  const double pages = Seconds_of(Serve_pages, 50);
  const double names = Seconds_of(Names, 50);
  st.counters["circuits"] = DIM_RK * DIM_CT;
  st.counters["ratio_to_names"] = pages / names;
}
BENCHMARK(BM_quill_tree);

void BM_circuit_names(benchmark::State& st) {
  Start_database();
  for (auto _ : st) benchmark::DoNotOptimize(Names());
  st.counters["circuits"] = DIM_RK * DIM_CT;
}
BENCHMARK(BM_circuit_names);

}  // namespace
