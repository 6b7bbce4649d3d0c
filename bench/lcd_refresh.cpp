// Refresh_frame_buffer on the 320 x 240 colour display after a full redraw
// and after one changed cell, each beside a copy of the 38,400-byte frame in
// the same run, reported as time per refresh, time per copy and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"

namespace {

// Thread CPU time: other work on the machine does not count against either
// side of the ratio.
struct Clock {
  using time_point = std::chrono::nanoseconds;
  static time_point now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
  }
};
constexpr size_t FRAME = 38400;

// A full screen: text in every row, a box and a polyline.
void Fill_screen() {
  lcd_state.type = LCDTYPE_S4;
  lcd_state.bZovStyle = 1;
  Select_color_tables(0);
  Init_lcd(lcd_state.lcd_video_buf);
  for (int r = 0; r < LCD_ROWS; r++)
    Put_lcd_text(0, r, "Suction 1  -12.4 F  Discharge  180.3 psi", 40, r % 3 == 0 ? 18 : 0);
  Draw_cell_box(2, 5, 30, 6, 2, 3, 3);
  point32 pts[3] = {{10, 200}, {150, 160}, {310, 210}};
  shape s{0, 0, 0, 0, nullptr, 21, 3, pts};
  Draw_lines(&s);
  Refresh_frame_buffer();
}

double Ns(Clock::time_point t0, Clock::time_point t1, int64_t n) {
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n);
}

template <typename Step>
void Run(benchmark::State& state, Step step) {
  Fill_screen();
  auto t0 = Clock::now();
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(lcd_state.lcd_video_buf);
  }
  auto t1 = Clock::now();
  const int64_t n = state.iterations();
  std::vector<uint8_t> copy(FRAME);
  auto c0 = Clock::now();
  for (int64_t i = 0; i < n; i++) {
    memcpy(copy.data(), lcd_state.lcd_video_buf, FRAME);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  auto c1 = Clock::now();
  const double refresh = Ns(t0, t1, n), frame_copy = Ns(c0, c1, n);
  state.counters["refresh_ns"] = refresh;
  state.counters["copy_ns"] = frame_copy;
  state.counters["ratio"] = refresh / frame_copy;
}

void BM_RefreshFullRedraw(benchmark::State& state) {
  Run(state, [] {
    lcd_state.redraw_all = 1;
    Refresh_frame_buffer();
  });
}
BENCHMARK(BM_RefreshFullRedraw);

void BM_RefreshOneChangedCell(benchmark::State& state) {
  int i = 0;
  Run(state, [&i] {
    const char c = static_cast<char>('A' + (i++ & 15));
    Put_lcd_text(20, 12, &c, 1, 0);
    Refresh_frame_buffer();
  });
}
BENCHMARK(BM_RefreshOneChangedCell);

}  // namespace
