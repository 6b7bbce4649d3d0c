// The scaled display: a full redraw (level 5) of the rack status screen into
// lcd_bitmap with the display font, against 960 rectangle fills (one per
// cell) of the same picture in the same run, reported as time per redraw,
// time per 960 fills and their ratio.
#include <benchmark/benchmark.h>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/objects/moi.h"
#include "bench_display.h"
#include "platform/canvas.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/options.h"

namespace {

void Scaled_display() {
  static bool done = false;
  if (done) return;
  done = true;
  lcd_state.bZovStyle = 1;
  Bench_display();
  lcd_state.bZovStyle = 0;
  Font_source_set(&canvas_font_source);
  Lcd_host_install();
  options_state.crFg = 0x800000, options_state.crBg = 0xC0C0C0;
  options_state.lcd_font = display_font{21, 0, 400, "Courier"};
  Font_metrics(options_state.lcd_font.face, options_state.lcd_font.height, 0,
               options_state.lcd_font.weight, &lcd_sizes_state.lcd_font_metrics);
  Compute_cell_geometry(nullptr);
  Lcd_bitmap_resize(lcd_sizes_state.lcd.text_w, lcd_sizes_state.lcd.text_h);
  Bench_rack_config();
  Bench_show_screen(10002);
}

void BM_ScaledStatusScreenRedraw(benchmark::State& state) {
  Scaled_display();
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    Lcd_clear_bitmap();
    lcd_state.refresh_mode = 5;
    Refresh_screen();
    benchmark::ClobberMemory();
  }
  const double t1 = Bench_cpu_ns();
  const int64_t n = state.iterations();
  Canvas* c = lcd_back_state.lcd_bitmap.get();
  const double f0 = Bench_cpu_ns();
  for (int64_t i = 0; i < n; i++) {
    for (int r = 0; r < LCD_ROWS; r++)
      for (int col = 0; col < LCD_COLS; col++)
        c->Fill({col * lcd_sizes_state.lcd.chr_w, r * lcd_sizes_state.lcd.chr_h,
                 lcd_sizes_state.lcd.chr_w, lcd_sizes_state.lcd.chr_h},
                (r + col) & 1 ? options_state.crBg : options_state.crFg);
    benchmark::ClobberMemory();
  }
  const double f1 = Bench_cpu_ns();
  const double redraw = (t1 - t0) / n, fills = (f1 - f0) / n;
  state.counters["redraw_ns"] = redraw;
  state.counters["fills960_ns"] = fills;
  state.counters["ratio"] = redraw / fills;
}
BENCHMARK(BM_ScaledStatusScreenRedraw);

}  // namespace
