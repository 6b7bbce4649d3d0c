// What the screen benchmarks share: thread CPU time, so other work on the
// machine counts against neither side of a ratio, and a drawn display over a
// zeroed database image (set bZovStyle before it where a bench wants it).
#pragma once
#include <cstring>
#include <ctime>

#include "Database/engine/db.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"

inline double Bench_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e9 + ts.tv_nsec;
}

inline void Bench_display() {
  Init_moi_names();
  lcd_state.type = LCDTYPE_S4;
  Select_color_tables(0);
  Init_lcd(lcd_state.lcd_video_buf);
  std::memset(db_image, 0, db_image_size);
}
