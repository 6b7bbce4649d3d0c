// What the screen benchmarks share: thread CPU time, so other work on the
// machine counts against neither side of a ratio, and a drawn display over a
// zeroed database image (set bZovStyle before it where a bench wants it).
#pragma once
#include <cstring>
#include <ctime>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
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

// One rack with three suction groups and the context at 1, for the benches
// that draw the rack screen.
inline void Bench_rack_config() {
  Db_raw_put(refr_num_of_racks, 1);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 3, 1);
  for (int g = 1; g <= 3; g++) {
    Db_raw_put(refr_sctn_grp_index, g, 1, g);
    Db_raw_put(rfsg_current_capacity, 100 * g + 5, g);
    Db_raw_put(rfsg_target_psi, 200 + g, g);
  }
  Reset_cur_dim();
  screen_state.mmi_init_counter = 2;
}

// Screen NN-NNNN (key NN * 10000 + NNNN) becomes the current screen.
inline void Bench_show_screen(int32_t key) {
  screen_state.current_screen_moi = Find_screen_moi(key);
  edit_state.current_screen = Get_screen_rec(screen_state.current_screen_moi);
}
