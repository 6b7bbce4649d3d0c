// Drawing a full grid (6 columns, 22 rows with the heading) and a history
// graph of five analog lines of 60 samples, each as a ratio to writing the
// same cells as plain text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/draw/composites.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/objects/moi.h"
#include "bench_display.h"

namespace {

void Display() {
  static bool done = false;
  if (done) return;
  done = true;
  lcd_state.bZovStyle = 1;
  Bench_display();
}

constexpr int COLS = 6, ROWS = 22, COL_W = 6;

// Fills all GRID_ROWS stored rows, not just the 22 on screen, with short "row.column" texts. The
// columns together are 6 * 6 = 36 characters wide, the width given to Init_grid.
grid_rec* Full_grid() {
  grid_rec* g = &edit_state.mmi_grids[0];
  Init_grid(g, COLS * COL_W, ROWS, 1, COLS, 200, 0, 1, 18, 9, 1, 0, 0, nullptr);
  for (int c = 0; c < COLS; c++) Set_grid_column(g, c, COL_W, 0);
  for (int r = 0; r < GRID_ROWS; r++) {
    Set_grid_row(g, r, 0, 0, r, 0, 0);
    for (int c = 0; c < COLS; c++) {
      char t[8];
      std::snprintf(t, sizeof t, "%d.%d", r, c);
      Set_grid_cell_text(g, r, c, t, 1, TKN_INT, r, 0, 0);
    }
  }
  // The plain-text reference in BM_FullGrid starts at this same column 2 and row 1; move both
  // together so that they cover the same cells.
  g->scr_col = 2;
  g->scr_row = 1;
  return g;
}

// Each cell of a rows x columns block written as text of its width.
double Plain_cells_ns(int64_t passes, int col, int row, int cols, int rows, int width) {
  // A width passed in must stay within these 41 characters; the widest caller asks for 38.
  char text[41];
  std::memset(text, 'x', sizeof text);
  const double t0 = Bench_cpu_ns();
  for (int64_t i = 0; i < passes; i++)
    for (int r = 0; r < rows; r++)
      for (int c = 0; c < cols; c++) Put_lcd_text(col + c * width, row + r, text, width, 0);
  // The result is per pass, the same unit as the draw time, so Report can divide one by the other
  // directly.
  return (Bench_cpu_ns() - t0) / static_cast<double>(passes);
}

void Report(benchmark::State& state, double draw_ns, double plain_ns) {
  state.counters["draw_ns"] = draw_ns;
  state.counters["text_ns"] = plain_ns;
  state.counters["ratio"] = draw_ns / plain_ns;
}

void BM_FullGrid(benchmark::State& state) {
  Display();
  Full_grid();
  // The clock is read once around the whole loop rather than in each iteration, which keeps the
  // cost of reading it out of the figure. The iteration count is final only after the loop, so the
  // division and the reference follow it.
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) Draw_grid();
  const double draw = (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations());
  Report(state, draw, Plain_cells_ns(state.iterations(), 2, 1, COLS, ROWS, COL_W));
}
BENCHMARK(BM_FullGrid);

void BM_HistoryGraph(benchmark::State& state) {
  Display();
  Db_raw_put(hist_disp_auto_view, 0);
  Db_raw_put(hist_disp_graph_min, -20);
  Db_raw_put(hist_disp_graph_max, 80);
  Db_raw_put(hist_disp_graph_num_of_samples, 60);
  for (int l = 1; l <= 5; l++) {
    Db_raw_put(hist_disp_dp, l, l, 1);
    Db_raw_put(hist_ldp_param_type, 0, l);
    for (int s = 1; s <= 60; s++) Db_raw_put(hist_disp_sample_buf, (s * 7 * l) % 90 - 15, l, s);
  }
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    // Both calls count as one draw, so the ratio sets their sum against a single pass of plain
    // text.
    Draw_history_graph(0);
    Draw_history_graph(1);
  }
  const double draw = (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations());
  // The graph's cells: rows 6..19, columns 1..38.
  Report(state, draw, Plain_cells_ns(state.iterations(), 1, 6, 1, 14, 38));
}
BENCHMARK(BM_HistoryGraph);

}  // namespace
