// The request server's history samples (24): a day of a 4-byte point logged
// at 5 s, asked at 5 s and served at 1800 s (49 samples) through the
// archive, beside the work the answer cannot avoid: the same window asked
// of the history alone and its page decoded at the same 49 slots. Counter
// `ratio` = sub-code 24 time / history-and-decode time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "Database/pnums.h"
#include "bench/hist_bench_db.h"
#include "history/hist.h"
#include "history/hist_bytes.h"
#include "history/hist_retrieve.h"
#include "links/quill_server.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/router.h"

namespace {

constexpr int32_t T0 = 1700000000 / 1800 * 1800;
constexpr int32_t DAY = 86400;
constexpr int32_t END = T0 + DAY + 3600;
constexpr int32_t START = END - DAY;
constexpr int SERVED_RATE = 6, SLOTS = DAY / 1800 + 1;

bool ready = false;

void Setup() {
  if (ready) return;
  ready = true;
  static char dir[] = "/tmp/qx_bench_qsamp_XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  Log_capture(true);
  Clock_use_virtual(true, END + 5);
  Hist_bench_db(dir, 1, T0 - 100);
  this_unit_addr = this_QX_addr = 0;
  int32_t walk = 0;
  uint32_t seed = 12345;
  for (int32_t t = T0; t <= END; t += 5) {
    seed = seed * 1103515245u + 12345u;
    walk += static_cast<int32_t>(seed >> 16 & 63) - 31;
    Hist_encode_sample(0, t, walk, 1, HDT_S32, 0);
    for (int k = 0; k < hist_new_page_count; ++k) {
      const hist_new_page_entry& q = hist_new_page_queue[k];
      Hist_new_page(q.point_index, q.value, q.dtype, q.time, q.older);
    }
    hist_new_page_count = 0;
  }
}

// Sub-code 24 for point 1 over the day at rate index 1; the samples sent.
int Serve() {
  static uint8_t packet[QUILL_PACKET_SIZE];
  std::memset(packet, 0, sizeof packet);
  packet[4] = 24;
  packet[6] = 18;
  packet[11] = 1;
  packet[16] = 1;
  Le_put32(packet + 18, START);
  Le_put32(packet + 22, END);
  Quill_request(0x6500, packet);
  return packet[17] == SERVED_RATE ? packet[26] : -1;
}

// The same window of the history at the served rate, decoded at its slots.
int History_alone() {
  static msg_buf m;
  std::memset(&m, 0, sizeof m);
  m.len = HIST_PAGE_REQ_LEN;
  Le_put32(m.body, END);
  Le_put32(m.body + 4, START);
  Le_put32(m.body + 8, END);
  Le_put16(m.body + 12, 1);
  m.body[14] = SERVED_RATE;
  Le_put32(m.body + 16, Db_getval(hist_ldp_create_time, 1));
  Hist_serve_page_request(&m, SLOTS);
  hist_decoder st;
  Hist_decode_start(&st, m.body, m.body[HIST_PAGE_DATA + 14], HDT_S32);
  int64_t sum = 0;
  for (int j = 0; j < SLOTS; ++j)
    sum += Hist_decode_until(static_cast<uint32_t>(START + j * 1800), &st);
  benchmark::DoNotOptimize(sum);
  return SLOTS;
}

double Seconds_of(int (*f)(), int times) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < times; ++k) benchmark::DoNotOptimize(f());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_quill_samples_day(benchmark::State& st) {
  Setup();
  if (Serve() != SLOTS) st.SkipWithError("the day was not served at 1800 s");
  for (auto _ : st) benchmark::DoNotOptimize(Serve());
  const double served = Seconds_of(Serve, 200);
  const double alone = Seconds_of(History_alone, 200);
  st.counters["samples"] = SLOTS;
  st.counters["ratio"] = served / alone;
}
BENCHMARK(BM_quill_samples_day);

void BM_history_page_decoded(benchmark::State& st) {
  Setup();
  for (auto _ : st) benchmark::DoNotOptimize(History_alone());
  st.counters["samples"] = SLOTS;
}
BENCHMARK(BM_history_page_decoded);

}  // namespace
