// Every screen source on the configured store of the panel walk
// (tests/Mmi/panel/store.qx), in a whole unit: each screen (a dialog over the
// main menu) is shown and built, then timed in the same run
// - the full build (level 5), the screen's enter, condition and value
//   functions and the drawing of every field;
// - the periodic refresh (level 1, the one-second tick);
// - writing the same cells' characters and attributes plainly into the cell
//   grid, the baseline of both.
// Counters: screens (how many were measured) and sources (how many there are),
// median_x and worst_x (the full build over the plain writes), the same for
// the periodic refresh. The label names the screen of worst_x. The unit runs
// in a child process, as the walk's do. QX_BENCH_SCREENS=1 lists every
// screen's ratios; QX_BENCH_SCREENS_DUMP=DIR writes every screen's cells after
// its first build into DIR, so two builds' screens can be compared (the store
// clock and the text viewer show the time and the scratch folder);
// QX_BENCH_SCREENS_ONLY="NN-NNNN ..." measures only the screens named, and
// QX_BENCH_SCREENS_MS each side for that many ms, to profile them.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/objects/moi.h"
#include "bench_display.h"
#include "slib/main_loop.h"
#include "tests/Mmi/panel/panel_walk.h"

namespace {

// Each side of a ratio is timed at least this long (QX_BENCH_SCREENS_MS ms,
// to profile a few screens longer).
double Min_ns() {
  const char* ms = getenv("QX_BENCH_SCREENS_MS");
  return ms ? atof(ms) * 1e6 : 2e6;
}

// The cells after a screen's first build and its drawing layer's digest, as
// DIR/NN-NNNN.txt, to compare two builds' screens.
void Dump_cells(const char* dir, int32_t number, const lcd_page* page) {
  std::ofstream d(std::string(dir) + "/" + Screen_name(number) + ".txt");
  for (int r = 0; r < LCD_ROWS; r++) {
    for (int c = 0; c < LCD_COLS; c++) {
      const lcd_cell& cell = page->cells[r][c];
      d << cell.code << ':' << int(cell.attr) << ':' << int(cell.icon_row) << ':' << int(cell.half)
        << ' ';
    }
    d << '\n';
  }
  uint32_t h = 2166136261u;
  for (uint8_t b : page->layer) h = (h ^ b) * 16777619u;
  d << "layer " << h << '\n';
}

// ns per step: the median of five batches, each run until a fifth of Min_ns
// of thread CPU time has passed, so that one slow moment of the machine does
// not count.
template <class F>
double Time_per_step(F step) {
  const double batch_ns = Min_ns() / 5;
  std::vector<double> per_step;
  for (int b = 0; b < 5; b++) {
    int64_t n = 0;
    const double t0 = Bench_cpu_ns();
    double t = t0;
    do {
      for (int i = 0; i < 4; i++) step();
      n += 4;
      t = Bench_cpu_ns();
    } while (t - t0 < batch_ns);
    per_step.push_back((t - t0) / static_cast<double>(n));
  }
  std::sort(per_step.begin(), per_step.end());
  return per_step[2];
}

// Shows screen id: a dialog (99-NNNN) over the main menu, any other alone.
void Show(int id, int32_t number) {
  End_fld_edit();
  Cancel_dialog_screen();
  screen_state.page_num = 1;
  screen_state.page_offset = 0;
  if (number / 10000 == 99) {
    Show_screen(Find_screen_moi(1));
    lcd_state.refresh_mode = 5;
    Refresh_screen();
    Open_dialog_screen(Get_screen_rec(id), 0);
  } else {
    Show_screen(id);
  }
}

void Full_build() {
  lcd_state.refresh_mode = 5;
  Refresh_screen();
}

void Periodic_refresh() {
  lcd_state.refresh_mode = 1;
  Refresh_screen();
}

lcd_cell shown[LCD_ROWS][LCD_COLS];

// The cells' characters and attributes written plainly into the grid.
void Plain_cells() {
  lcd_page* page = lcd_state.lcd_cur_page;
  for (int r = 0; r < LCD_ROWS; r++)
    for (int c = 0; c < LCD_COLS; c++) {
      page->cells[r][c].code = shown[r][c].code;
      page->cells[r][c].attr = shown[r][c].attr;
    }
  benchmark::ClobberMemory();
}

// Inside the unit: one line per screen source, "screen NUMBER build_ns
// periodic_ns plain_ns", then "end".
void Measure_every_screen(bool fixture_ok, void* arg) {
  std::ofstream out(*static_cast<const std::string*>(arg));
  if (!fixture_ok) out << "fault the store's commands failed\n";
  const char* dump = getenv("QX_BENCH_SCREENS_DUMP");
  const char* only = getenv("QX_BENCH_SCREENS_ONLY");
  for (int32_t number : Screens_with_source()) {
    if (only && !strstr(only, Screen_name(number).c_str())) continue;
    const int id = Find_screen_moi(number);
    if (id < 0) {
      out << "fault " << Screen_name(number) << " has a source but no screen (rebuild)\n";
      continue;
    }
    Show(id, number);
    Full_build();
    Run_pending_tasks();
    Full_build();
    const lcd_page* page = lcd_state.lcd_cur_page;
    if (dump) Dump_cells(dump, number, page);
    std::memcpy(shown, page->cells, sizeof shown);
    const double build = Time_per_step(Full_build);
    Run_pending_tasks();
    const double periodic = Time_per_step(Periodic_refresh);
    Run_pending_tasks();
    const double plain = Time_per_step(Plain_cells);
    out << "screen " << number << " " << build << " " << periodic << " " << plain << "\n";
  }
  out << "end\n";
}

struct screen_ratio {
  int32_t number;
  double build_x, periodic_x, build_ns;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void BM_every_screen_refresh(benchmark::State& state) {
  std::vector<walk_unit_fixture> units = Walk_unit_fixtures();
  if (units.size() < 2) {
    state.SkipWithError("tests/Mmi/panel/store.qx cannot be read");
    return;
  }
  const size_t sources = Screens_with_source().size();
  std::vector<screen_ratio> ratios;
  std::vector<std::string> faults;
  for (auto _ : state) {
    char dir[] = "/tmp/qx_bench_screens_XXXXXX";
    if (!mkdtemp(dir)) {
      state.SkipWithError("no scratch directory");
      return;
    }
    std::string report = std::string(dir) + "/screens.txt";
    // A fixed start: the clock's texts are the same in every run.
    const pid_t pid = Start_walk_unit(dir, units[1], Measure_every_screen, &report,
                                      "--virtual-clock=2026-03-02T10:00");
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    ratios.clear();
    faults.clear();
    bool ended = false;
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string word;
      ls >> word;
      if (word == "screen") {
        double build = 0, periodic = 0, plain = 0;
        int32_t number = 0;
        ls >> number >> build >> periodic >> plain;
        ratios.push_back({number, build / plain, periodic / plain, build});
      } else if (word == "fault") {
        faults.push_back(line.substr(6));
      } else if (word == "end") {
        ended = true;
      }
    }
    (void)!system((std::string("rm -rf '") + dir + "'").c_str());
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the unit ended before every screen was measured");
      return;
    }
  }
  if (!faults.empty()) {
    for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
    state.SkipWithError(faults[0].c_str());
    return;
  }
  std::vector<double> build, periodic;
  const screen_ratio* worst = nullptr;
  for (const screen_ratio& r : ratios) {
    build.push_back(r.build_x);
    periodic.push_back(r.periodic_x);
    if (!worst || r.build_x > worst->build_x) worst = &r;
  }
  // QX_BENCH_SCREENS=1: every screen's ratios, the slowest full build first.
  if (const char* all = getenv("QX_BENCH_SCREENS"); all && *all == '1') {
    std::vector<screen_ratio> sorted = ratios;
    std::sort(sorted.begin(), sorted.end(),
              [](const screen_ratio& a, const screen_ratio& b) { return a.build_x > b.build_x; });
    for (const screen_ratio& r : sorted)
      std::fprintf(stderr, "%s  build %8.1f x %9.1f us  periodic %8.1f x\n",
                   Screen_name(r.number).c_str(), r.build_x, r.build_ns / 1000, r.periodic_x);
  }
  state.counters["screens"] = static_cast<double>(ratios.size());
  state.counters["sources"] = static_cast<double>(sources);
  state.counters["median_x"] = Median(build);
  state.counters["worst_x"] = worst ? worst->build_x : 0;
  state.counters["periodic_median_x"] = Median(periodic);
  state.counters["periodic_worst_x"] =
      periodic.empty() ? 0 : *std::max_element(periodic.begin(), periodic.end());
  if (worst) state.SetLabel("worst " + Screen_name(worst->number));
}
BENCHMARK(BM_every_screen_refresh)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
