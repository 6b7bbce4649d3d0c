// The size table of the display window, applying a size, and the cell
// geometry (see lcd_sizes.h).
#include "win/lcd_sizes.h"

#include <cstdlib>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "platform/ui_window.h"
#include "win/menus.h"
#include "win/options.h"
#include "win/settings.h"
#include "win/startup.h"

// Works out the window sizes the display can take, applies one of them and derives the cell
// geometry from it. Build_lcd_size_table comes first: it stores the screen measures and fills the
// table that the nearest-size searches read. Set_lcd_size then picks an entry, measures its font
// in the scaled type, has Compute_cell_geometry set the cells, and moves the window. The steps
// share lcd_sizes_state, and lcd_state.bZovStyle chooses between the fixed-pixel and the scaled
// way at each stage.
lcd_sizes_state_rec lcd_sizes_state;

void Reset_lcd_sizes() { lcd_sizes_state = lcd_sizes_state_rec{}; }

namespace {

// True while Set_lcd_size makes its changes, so that code reached through its window calls can ask
// Lcd_size_applying whether a size change is under way.
bool applying = false;

// Each step adds a tenth of 320 x 240 to the client size and 1 to the font height, so entry 10, if
// the table gets that far, is 640 x 480 with font height 20.
void Build_fixed_pixel() {
  int32_t w = lcd_sizes_state.lcd_frame_w + 320, h = lcd_sizes_state.lcd_frame_h + 240, fh = 10;
  // The first entry goes in even when the screen is too small for it.
  while (lcd_sizes_state.lcd_size_count < LCD_SIZE_COMPUTED_MAX &&
         (lcd_sizes_state.lcd_size_count == 0 ||
          (w <= lcd_sizes_state.lcd_work_w && h <= lcd_sizes_state.lcd_work_h))) {
    lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_count++] = lcd_size{0, fh, w, h};
    w += 32, h += 24, fh += 1;
  }
  // Looked up after the loop, because Nearest_size sees only entries already counted. On a small
  // screen both may be the same entry.
  lcd_sizes_state.lcd_size_small =
      Nearest_size(lcd_sizes_state.lcd_frame_w + 320, lcd_sizes_state.lcd_frame_h + 240);
  lcd_sizes_state.lcd_size_large =
      Nearest_size(lcd_sizes_state.lcd_frame_w + 640, lcd_sizes_state.lcd_frame_h + 480);
}

// Tries font heights 8 to 50 and records for each the window that holds 40 x 24 cells: cells of 8
// x 16 give 320 x 384 plus the frame.
void Build_scaled() {
  int32_t ref_w = 0, last_d = 0;
  for (int32_t h = 8; h <= 50 && lcd_sizes_state.lcd_size_count < LCD_SIZE_COMPUTED_MAX; h++) {
    font_metrics tm;
    if (!Font_metrics(options_state.lcd_font.face, h, 0, options_state.lcd_font.weight, &tm))
      continue;
    const int32_t cw = tm.ave_width + Font_extra_width(tm);
    const int32_t ch = tm.height + Font_extra_height(tm);
    const int32_t W = 40 * cw + lcd_sizes_state.lcd_frame_w,
                  H = 24 * ch + lcd_sizes_state.lcd_frame_h;
    // Sizes beyond the work area end the search, but an empty table still takes its first entry,
    // so one exists whenever some font height could be measured.
    if ((W > lcd_sizes_state.lcd_work_w || H > lcd_sizes_state.lcd_work_h) &&
        lcd_sizes_state.lcd_size_count > 0)
      break;
    // How far the real cell height is from the height asked for; it decides between two heights
    // that give the same window.
    const int32_t d = abs(ch - h);
    const lcd_size e{0, h, W, H};
    if (lcd_sizes_state.lcd_size_count == 0) {
      lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_count++] = e;
      ref_w = cw;
    } else if (ref_w < 5) {
      // Fonts too narrow to read: the table keeps only the latest.
      lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_count - 1] = e;
      // Replacing ends once the kept width reaches 5: cell widths 3, 4, 5, 6 leave the entry for
      // 5, followed by the one for 6.
      ref_w = cw;
    } else if (lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_count - 1].win_w == W &&
               lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_count - 1].win_h == H) {
      // If heights 15 and 16 both give cells 16 high, the distances are 1 and 0, and 16 replaces
      // 15.
      if (d >= last_d) continue;  // the earlier one is as near or nearer
      lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_count - 1] = e;
    } else {
      lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_count++] = e;
    }
    // Belongs to the table's last entry; the continue above skips this line so that the kept
    // entry's distance stays.
    last_d = d;
  }
  lcd_sizes_state.lcd_size_small =
      Nearest_size(lcd_sizes_state.lcd_work_w / 2, lcd_sizes_state.lcd_work_h / 2);
  lcd_sizes_state.lcd_size_large =
      Nearest_size(lcd_sizes_state.lcd_work_w, lcd_sizes_state.lcd_work_h);
}

void Set_geometry(int32_t cw, int32_t ch, int32_t fw, int32_t fh, int32_t ox, int32_t oy,
                  int32_t tw, int32_t th) {
  lcd_sizes_state.lcd.chr_w = cw, lcd_sizes_state.lcd.chr_h = ch;
  lcd_sizes_state.lcd.fnt_w = fw, lcd_sizes_state.lcd.fnt_h = fh;
  lcd_sizes_state.lcd.scoff_x = ox, lcd_sizes_state.lcd.scoff_y = oy;
  lcd_sizes_state.lcd.text_w = tw, lcd_sizes_state.lcd.text_h = th;
}

// Zero is tested last, so a window larger than the work area starts at 0: with room -50, a
// position of 30 becomes -50 and then 0.
int32_t Clamp_place(int32_t v, int32_t room) {
  if (v > room) v = room;
  return v < 0 ? 0 : v;
}

}  // namespace

int Font_extra_width(const font_metrics& tm) {
  if (lcd_state.bZovStyle) return 0;
  // Fonts of uneven width get a pixel between characters while they are small: 8 + 12 is below 22
  // and gives 1, 10 + 14 gives 0.
  if (tm.ave_width < tm.max_width && tm.ave_width + tm.max_width < 22) return 1;
  return strcmp(options_state.lcd_font.face, "Lucida Console") == 0 && tm.ave_width < 12 ? 1 : 0;
}

int Font_extra_height(const font_metrics& tm) {
  if (lcd_state.bZovStyle) return 0;
  if (tm.ext_leading != 0) return 1;
  // A font without descent gets no extra line (chosen: nothing to divide by).
  if (tm.descent <= 0) return 0;
  // The division is whole: height 16 with descent 3 gives 5 and an extra line, height 14 gives 4
  // and none.
  return tm.descent < 5 && tm.height / tm.descent > 4 ? 1 : 0;
}

void Build_lcd_size_table() {
  Set_lcd_profile(lcd_state.lcd_video_buf);
  const screen_info& si = Screen_info();
  lcd_sizes_state.lcd_work_w = si.work_w, lcd_sizes_state.lcd_work_h = si.work_h;
  lcd_sizes_state.lcd_frame_w = si.frame_w, lcd_sizes_state.lcd_frame_h = si.frame_h;
  // The builders append at this count, so a rebuild has to start from 0.
  lcd_sizes_state.lcd_size_count = 0;
  // The two fixed sizes have their own slots and are not counted, so the nearest-size searches do
  // not return them. Their font comes from the ini settings, their window size does not.
  lcd_sizes_state.lcd_sizes[LCD_SIZE_320] =
      lcd_size{settings_state.ini_w320.value, settings_state.ini_h320.value,
               lcd_sizes_state.lcd_frame_w + 320, lcd_sizes_state.lcd_frame_h + 240};
  lcd_sizes_state.lcd_sizes[LCD_SIZE_640] =
      lcd_size{settings_state.ini_w640.value, settings_state.ini_h640.value,
               lcd_sizes_state.lcd_frame_w + 640, lcd_sizes_state.lcd_frame_h + 480};
  if (lcd_state.bZovStyle) Build_fixed_pixel();
  else Build_scaled();
}

// Finds the first entry at least h high and compares it with the one below, which relies on
// heights that do not fall along the table. A tie goes to the larger: between 240 and 264, 252
// gives 264. An empty table gives 0.
int Nearest_size_index(int32_t h) {
  if (lcd_sizes_state.lcd_size_count <= 0) return 0;
  int i = 0;
  while (i < lcd_sizes_state.lcd_size_count && lcd_sizes_state.lcd_sizes[i].win_h < h) i++;
  if (i == lcd_sizes_state.lcd_size_count) return lcd_sizes_state.lcd_size_count - 1;
  if (i == 0) return 0;
  return abs(h - lcd_sizes_state.lcd_sizes[i - 1].win_h) <
                 abs(lcd_sizes_state.lcd_sizes[i].win_h - h)
             ? i - 1
             : i;
}

// The same search by width, with a tie going to the wider entry.
int Nearest_size_index2(int32_t w) {
  if (lcd_sizes_state.lcd_size_count <= 0) return 0;
  int i = 0;
  while (i < lcd_sizes_state.lcd_size_count && lcd_sizes_state.lcd_sizes[i].win_w < w) i++;
  if (i == lcd_sizes_state.lcd_size_count) return lcd_sizes_state.lcd_size_count - 1;
  if (i == 0) return 0;
  return abs(w - lcd_sizes_state.lcd_sizes[i - 1].win_w) <
                 abs(lcd_sizes_state.lcd_sizes[i].win_w - w)
             ? i - 1
             : i;
}

// Height decides first; width only chooses among entries of exactly that height, and on a tie the
// entry found by height stays.
int Nearest_size(int32_t w, int32_t h) {
  const int k = Nearest_size_index(h);
  int best = k;
  for (int i = 0; i < lcd_sizes_state.lcd_size_count; i++) {
    if (i == k || lcd_sizes_state.lcd_sizes[i].win_h != lcd_sizes_state.lcd_sizes[k].win_h)
      continue;
    if (abs(w - lcd_sizes_state.lcd_sizes[i].win_w) <
        abs(w - lcd_sizes_state.lcd_sizes[best].win_w))
      best = i;
  }
  return best;
}

bool Lcd_size_applying() { return applying; }

void Set_lcd_size(int k) {
  // -1 asks for the entry nearest to the wanted size.
  if (k == -1) k = Nearest_size(lcd_sizes_state.lcd_wanted_w, lcd_sizes_state.lcd_wanted_h);
  if (k < 0 || k >= LCD_SIZES) return;
  // An index of another display type's table: its largest entry here.
  if (k >= lcd_sizes_state.lcd_size_count && k < LCD_SIZE_320)
    k = lcd_sizes_state.lcd_size_count > 0 ? lcd_sizes_state.lcd_size_count - 1 : 0;
  applying = true;
  // Set before Compute_cell_geometry runs, which reads it to recognise the two fixed sizes.
  lcd_sizes_state.lcd_size_cur = k;
  Check_main_menu_item(MPH_ID_Small_Window, k == lcd_sizes_state.lcd_size_small);
  Check_main_menu_item(MPH_ID_Large_Window, k == lcd_sizes_state.lcd_size_large);
  if (lcd_state.bZovStyle) {
    Compute_cell_geometry(nullptr);
  } else {
    options_state.lcd_font.width = lcd_sizes_state.lcd_sizes[k].font_w;
    options_state.lcd_font.height = lcd_sizes_state.lcd_sizes[k].font_h;
    // Has to precede Compute_cell_geometry, which builds the cells from these metrics. A failure
    // is only logged and the size is still applied.
    if (!Font_metrics(options_state.lcd_font.face, options_state.lcd_font.height,
                      options_state.lcd_font.width, options_state.lcd_font.weight,
                      &lcd_sizes_state.lcd_font_metrics))
      Pc_printf("ERROR: no display font %s of height %d\n", options_state.lcd_font.face,
                options_state.lcd_font.height);
    Compute_cell_geometry(nullptr);
    Write_font_settings();
  }
  lcd_sizes_state.lcd_win_w = lcd_sizes_state.lcd_sizes[k].win_w;
  lcd_sizes_state.lcd_win_h = lcd_sizes_state.lcd_sizes[k].win_h;
  // Uses the new size, so a window that grows near the right or bottom edge is pulled back into
  // the work area.
  lcd_sizes_state.lcd_win_x = Clamp_place(lcd_sizes_state.lcd_win_x,
                                          lcd_sizes_state.lcd_work_w - lcd_sizes_state.lcd_win_w);
  lcd_sizes_state.lcd_win_y = Clamp_place(lcd_sizes_state.lcd_win_y,
                                          lcd_sizes_state.lcd_work_h - lcd_sizes_state.lcd_win_h);
  if (startup_state.hwndLcd) {
    // The table holds outer sizes, while this message and Ui_place_window get the size without the
    // frame.
    Send_message(startup_state.hwndLcd, HM_SIZE, 0,
                 Make_point_param(lcd_sizes_state.lcd_win_w - lcd_sizes_state.lcd_frame_w,
                                  lcd_sizes_state.lcd_win_h - lcd_sizes_state.lcd_frame_h));
    Ui_place_window(startup_state.hwndLcd, lcd_sizes_state.lcd_win_x, lcd_sizes_state.lcd_win_y,
                    lcd_sizes_state.lcd_win_w - lcd_sizes_state.lcd_frame_w,
                    lcd_sizes_state.lcd_win_h - lcd_sizes_state.lcd_frame_h);
  }
  // Stored even when there is no window yet.
  Ini_put_int(INI_SEC_ZUD, startup_state.szINIxLCD, lcd_sizes_state.lcd_win_x);
  Ini_put_int(INI_SEC_ZUD, startup_state.szINIyLCD, lcd_sizes_state.lcd_win_y);
  Ini_put_int(INI_SEC_ZUD, startup_state.szINIwLCD, lcd_sizes_state.lcd_win_w);
  Ini_put_int(INI_SEC_ZUD, startup_state.szINIhLCD, lcd_sizes_state.lcd_win_h);
  applying = false;
}

// Null means the display's own font. Metrics of another device also overwrite lcd_sizes_state.lcd,
// so a later call with null is needed to bring the display's cells back.
void Compute_cell_geometry(const font_metrics* other) {
  char suffix[64];
  const int right = settings_state.ini_TendRight.value,
            bottom = settings_state.ini_TendBottom.value;
  const font_metrics& tm = other ? *other : lcd_sizes_state.lcd_font_metrics;
  if (lcd_state.bZovStyle && !other) {
    Set_geometry(CELL_W, CELL_H, CELL_W, CELL_H, 0, 0, LCD_WIDTH, LCD_HEIGHT);
    suffix[0] = '\0';
  } else if (!other && (lcd_sizes_state.lcd_size_cur == LCD_SIZE_320 ||
                        lcd_sizes_state.lcd_size_cur == LCD_SIZE_640)) {
    const int s = lcd_sizes_state.lcd_size_cur == LCD_SIZE_320 ? 1 : 2;
    // The cell is fixed here, and the font is centred in it: a font 6 wide in a cell of 8 starts
    // at 1. The ini corrections are halved along with the spare room.
    Set_geometry(8 * s, 10 * s, tm.ave_width, tm.height, (8 * s - tm.ave_width + right) / 2,
                 (10 * s - tm.height + bottom) / 2, 320 * s, 240 * s);
    const ini_setting& w = s == 1 ? settings_state.ini_w320 : settings_state.ini_w640;
    const ini_setting& h = s == 1 ? settings_state.ini_h320 : settings_state.ini_h640;
    snprintf(suffix, sizeof suffix, "  INI w%d=%d; INI h%d=%d", 320 * s, w.value, 320 * s, h.value);
  } else {
    const int xw = Font_extra_width(tm), xh = Font_extra_height(tm);
    const int32_t cw = tm.ave_width + xw, ch = tm.height + xh;
    // One extra pixel halves to 0 and so falls to the right of or below the character, unless an
    // ini correction adds to it.
    Set_geometry(cw, ch, tm.ave_width, tm.height, (xw + right) / 2, (xh + bottom) / 2, 40 * cw,
                 24 * ch);
    const char* s =
        other                                                            ? "  (Other hdc)"
        : lcd_sizes_state.lcd_size_cur == lcd_sizes_state.lcd_size_small ? "  (Small Window)"
        : lcd_sizes_state.lcd_size_cur == lcd_sizes_state.lcd_size_large ? "  (Large Window)"
                                                                         : "";
    snprintf(suffix, sizeof suffix, "%s", s);
  }
  // Whole division: a cell 10 wide gives 2. Printing moves everything in by these amounts.
  lcd_sizes_state.lcd.quarter_w = lcd_sizes_state.lcd.chr_w / 4;
  lcd_sizes_state.lcd.quarter_h = lcd_sizes_state.lcd.chr_h / 4;
  // Another device's metrics are kept from the screen engine, whose layout stays on the display's
  // cells.
  if (!lcd_state.bZovStyle && !other) {
    // The screen engine places host-drawn text and shapes by the cell.
    lcd_state.chr_w = lcd_sizes_state.lcd.chr_w, lcd_state.chr_h = lcd_sizes_state.lcd.chr_h;
    lcd_state.scr_w = lcd_sizes_state.lcd.text_w, lcd_state.scr_h = lcd_sizes_state.lcd.text_h;
  }
  Check_window_size_items();
  if ((!lcd_state.bZovStyle || other) && settings_state.ini_MonLcd.value)
    Pc_printf("scr%03dx%03d  chr%02dx%02d  fnt%02dx%02d  off%dx%d  %s%s\n",
              lcd_sizes_state.lcd.text_w, lcd_sizes_state.lcd.text_h, lcd_sizes_state.lcd.chr_w,
              lcd_sizes_state.lcd.chr_h, lcd_sizes_state.lcd.fnt_w, lcd_sizes_state.lcd.fnt_h,
              lcd_sizes_state.lcd.scoff_x, lcd_sizes_state.lcd.scoff_y, options_state.lcd_font.face,
              suffix);
}
