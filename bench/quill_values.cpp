// Cost of the request server's point values. BM_quill_values: one sub-code 4
// request for 80 mixed points (sensor inputs, relays, on/off inputs, case
// controllers, rooftop controllers, energy meters, inverters, degree
// masters), served in place. Its counter ratio_to_reads is the request's
// time over that of plain Db_getval reads of the same 80 value elements
// (BM_plain_reads).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "links/glput.h"
#include "links/quill_server.h"
#include "links/quill_session.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/kernel.h"
#include "slib/monitor.h"
#include "slib/router.h"

namespace {

struct point {
  int type, k;
  int32_t value_pnum;  // the element read beside the request
};
std::vector<point> points;
std::vector<uint8_t> request;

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
  // Ten points of each of eight types.
  const struct {
    int type;
    int32_t pnum;
  } kinds[] = {{2, anlg_current_value},       {1, digi_current_value}, {0, digi_current_value},
               {4, octl_case_temp},           {5, octl_name},          {6, octl_emon_cur_kw},
               {8, octl_halvo_output_pct_in}, {11, octl_name}};
  int node = 1;
  for (const auto& kd : kinds) {
    for (int i = 1; i <= 10; ++i) {
      const int k = static_cast<int>(points.size()) + 1;
      // Board points on controller boards (8 points each), nodes one each.
      const int32_t code = kd.type <= 3 ? 200 + 100 * (i % 8 + 1) + node : node;
      const int32_t pnum0 = bptype_defs[kd.type].pnum[0];
      Db_putval(0, pnum0, IDX_BPINDEX, k);
      Db_putval(code, pnum0, IDX_BPINDEX, k);
      points.push_back({kd.type, k, kd.pnum});
      if (kd.type > 3 || i % 8 == 0) ++node;
    }
  }
  ready = true;
}

void Build_request() {
  request.assign(QUILL_PACKET_SIZE, 0);
  int at = 8;
  for (size_t i = 0; i < points.size(); ++i) {
    const point& p = points[i];
    bp_addr a{};
    Db_bp_from_bpidx(&a, Pt_of_row(p.type), p.k);
    const uint8_t rec[6] = {
        static_cast<uint8_t>(i), static_cast<uint8_t>(p.type), a.node, a.board, a.point, 0};
    std::memcpy(request.data() + at, rec, 6);
    at += 6;
  }
  request[4] = 4;
  request[6] = static_cast<uint8_t>(at - 8);
  request[7] = static_cast<uint8_t>((at - 8) >> 8);
}

int Serve_once() {
  static uint8_t packet[QUILL_PACKET_SIZE];
  std::memcpy(packet, request.data(), QUILL_PACKET_SIZE);
  return Quill_request(0x6500, packet);
}

int64_t Plain_reads() {
  int64_t sum = 0;
  for (const point& p : points) sum += Db_getval(p.value_pnum, IDX_BPINDEX, p.k);
  return sum;
}

double Seconds_of(void (*f)(), int times) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < times; ++k) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_quill_values(benchmark::State& st) {
  Start_database();
  Build_request();
  // Every point must answer: 4 bytes each, 6 for the meters.
  const int total = Serve_once();
  if (total != 8 + 70 * 4 + 10 * 6) st.SkipWithError("not every point was served");
  for (auto _ : st) benchmark::DoNotOptimize(Serve_once());
  const double values = Seconds_of([] { benchmark::DoNotOptimize(Serve_once()); }, 500);
  const double reads = Seconds_of([] { benchmark::DoNotOptimize(Plain_reads()); }, 500);
  st.counters["points"] = static_cast<double>(points.size());
  st.counters["ratio_to_reads"] = values / reads;
}
BENCHMARK(BM_quill_values);

void BM_plain_reads(benchmark::State& st) {
  Start_database();
  for (auto _ : st) benchmark::DoNotOptimize(Plain_reads());
  st.counters["reads"] = static_cast<double>(points.size());
}
BENCHMARK(BM_plain_reads);

}  // namespace
