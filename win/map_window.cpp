// The defrost map window (see map_window.h).
#include "win/map_window.h"

#include <cstdio>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/act/evap_lists.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "platform/canvas.h"
#include "platform/ui_dialog.h"
#include "platform/ui_font.h"
#include "platform/ui_layout.h"
#include "platform/ui_menu.h"
#include "platform/ui_window.h"
#include "win/menus.h"
#include "win/settings.h"
#include "win/sim_layout.h"

// Shows the day's defrosts in a window that draws from a stored picture. Map_redraw collects the
// events, lays them out and draws them into map_state.bitmap; painting only copies that bitmap and
// puts the tooltip over it. A timer calls Map_tick, which redraws on a schedule change or a new
// minute and counts how long the cursor rests. Mouse moves record in map_state.hover what lies
// under the cursor, and a double click on a row takes the front panel to that circuit.
// Toggle_map_window sets the state before it creates the window.
map_view map_state;

// Drops the window handle without destroying the window, so the window should be closed first. The
// bitmap is freed with the old record.
void Reset_map_window() { map_state = map_view{}; }

namespace {

sim_place map_place;
constexpr int MAP_FONT_H = 12;
// 0 until HM_CREATE registers the message; the window procedure tests for that before comparing.
uint32_t wheel_roll_msg = 0;

struct map_font {
  int h, avg_w;
};
map_font Font_of(int height) {
  font_metrics m;
  // When the metrics cannot be had, the width is taken as half the height: 6 for the map's height
  // of 12.
  if (!Font_metrics(Map_font_face(), height, 0, 400, &m)) return {height, height / 2};
  return {m.height, m.ave_width > 0 ? m.ave_width : height / 2};
}

constexpr int CURSOR_W = 16;

// Copies an image canvas onto another at (x, y).
void Copy_canvas(Canvas* dst, Canvas* src, int x, int y) {
  const std::vector<uint32_t> px = Canvas_pixels(src);
  // Swaps the first and third colour bytes and drops the top one: 0x112233 becomes 0x332211. The
  // image only points at these pixels, so the vector must live until the Blit is done.
  std::vector<uint32_t> bgr(px.size());
  for (size_t i = 0; i < px.size(); i++)
    bgr[i] = (px[i] & 0xFF) << 16 | (px[i] & 0xFF00) | (px[i] >> 16 & 0xFF);
  const int bw = src->Width(), bh = src->Height();
  const cv_image img{bw, bh, 32, reinterpret_cast<const uint8_t*>(bgr.data()), bw * 4, nullptr, 0};
  dst->Blit(img, {x, y, bw, bh}, false);
}

// Fits the layout and the scroll bar to the rows now there. It draws nothing, so a caller that
// wants the change seen must also call Map_redraw.
void Relayout(host_wnd w) {
  map_view& v = map_state;
  const map_font f = Font_of(MAP_FONT_H);
  const int rows = Collect_map_events();
  Map_layout(&v.layout, v.layout.w, v.layout.h, rows, f.h, f.avg_w);
  const int max = Map_scroll_max(v.layout);
  // Fewer rows can leave the old position past the new end.
  if (v.top > max) v.top = max;
  Control_set_scroll(w, MAP_SCROLL_ID, 0, max, 0, v.top);
  Control_enable(w, MAP_SCROLL_ID, max > 0);
}

void Hide_tooltip() { map_state.tip_shown = false; }

void Reset_hover() {
  map_state.hover.counter = 0;
  map_state.hover.row = -1;
  Hide_tooltip();
}

// Sizes the tooltip for what the cursor is over and notes its row.
void Update_tooltip() {
  map_view& v = map_state;
  const map_font f = Font_of(MAP_TIP_FONT_H);
  // Needs a hover filled by Map_hit_test. When there is nothing to tell about that spot, the
  // tooltip is hidden, even if it was just switched on.
  if (!Map_tooltip(v.layout, v.hover, v.cursor_x, f.h, f.avg_w, &v.tip)) {
    Hide_tooltip();
    return;
  }
  v.tip_row = v.hover.histogram ? -1 : v.hover.row;
}

void Scroll_to(host_wnd w, int top) {
  map_view& v = map_state;
  const int max = Map_scroll_max(v.layout);
  // Callers may pass any position: with a maximum of 12, 15 becomes 12 and -1 becomes 0.
  v.top = top < 0 ? 0 : top > max ? max : top;
  Control_set_scroll_pos(w, MAP_SCROLL_ID, v.top);
  Map_redraw(w);
}

void Mouse_move(host_wnd w, int x, int y) {
  map_view& v = map_state;
  v.cursor_x = x;
  v.cursor_y = y;
  // A spot with no hit hides the tooltip but keeps the count; leaving the map clears both. A
  // tooltip already shown is sized anew for the new spot. On a hit that is not a row, the count
  // goes on while the cursor moves.
  const int hit = Map_hit_test(v.layout, v.top, x, y, &v.hover);
  if (hit == MAP_HIT_OUTSIDE) {
    Reset_hover();
  } else if (hit == MAP_HIT_NONE) {
    Hide_tooltip();
  } else if (v.tip_shown) {
    Update_tooltip();
  } else if (hit == MAP_HIT_ROW) {
    v.hover.counter = 0;  // over the rows the tooltip waits for the cursor to rest
  }
  // Each move repaints, since the tooltip is placed from the cursor position.
  Ui_invalidate(w);
}

void Wheel(host_wnd w, bool up) {
  map_view& v = map_state;
  if (Map_scroll_max(v.layout) == 0) return;
  Scroll_to(w, v.top + (up ? -1 : 1));
  // The rows moved under a resting cursor, so the hit test runs again at its last position.
  Mouse_move(w, v.cursor_x, v.cursor_y);
}

void Fill_combos(host_wnd w) {
  Control_clear_items(w, MAP_RACK_ID);
  Control_add_item(w, MAP_RACK_ID, Phrase_text(FPH_All_Racks).c_str());
  const int racks = Db_getval(refr_num_of_racks);
  // Stops once all counted racks are found, and gaps are skipped. With racks 1 and 3 present,
  // entry 1 is rack 1 and entry 2 is rack 3; entry 0 stands for all racks.
  for (int k = 0, seen = 0; k < 5 && seen < racks; k++) {
    if (!Db_getval(refr_rack_exists, k + 1)) continue;
    seen++;
    char id[32] = {}, t[64];
    Db_gets(id, refr_racks_id, k + 1);
    snprintf(t, sizeof t, "%s %s", Phrase_text(FPH_Rack).c_str(), id);
    Control_add_item(w, MAP_RACK_ID, t);
  }
  Control_clear_items(w, MAP_FILTER_ID);
  Control_add_item(w, MAP_FILTER_ID, Phrase_text(FPH_All_Defrost).c_str());
  Control_add_item(w, MAP_FILTER_ID, Phrase_text(FPH_Electric).c_str());
  // The selections outlive the window, so one kept from an earlier opening may lie beyond the list
  // just filled.
  if (defrost_map_state.map_rack_sel >= Control_item_count(w, MAP_RACK_ID))
    defrost_map_state.map_rack_sel = 0;
  if (defrost_map_state.map_filter_sel >= Control_item_count(w, MAP_FILTER_ID))
    defrost_map_state.map_filter_sel = 0;
  Control_set_sel(w, MAP_RACK_ID, defrost_map_state.map_rack_sel);
  Control_set_sel(w, MAP_FILTER_ID, defrost_map_state.map_filter_sel);
}

void Create_controls(host_wnd w) {
  Control_create(w, MAP_SCROLL_ID, CTL_SCROLL, "");
  Control_create(w, MAP_RACK_ID, CTL_COMBO, "");
  Control_create(w, MAP_FILTER_ID, CTL_COMBO, "");
  Fill_combos(w);
  char name[32] = {};
  Db_gets(name, syst_velkor_name);
  Set_window_text(w, "%s %s", name, Phrase_text(FPH_Defrost_Map).c_str());
  // Comes last because it sets the scroll bar created above; the layout size was set by
  // Toggle_map_window.
  Relayout(w);
}

void Size(host_wnd w, uintptr_t type, int cw, int ch) {
  map_view& v = map_state;
  v.layout.w = cw;
  v.layout.h = ch;
  const int combo_w = 17 * Font_of(MAP_FONT_H).avg_w;
  Ui_set_controls_font(w, Map_font_face(), MAP_FONT_H, 400);
  // The scroll bar keeps to the right edge and the combos to the lower left. In a client area 500
  // high the bar is 400 high, and the combos start at 440 and 469.
  Ui_set_control_rect(w, MAP_SCROLL_ID, cw - 19, 30, 16, ch - 100);
  Ui_set_control_rect(w, MAP_RACK_ID, 10, ch - 60, combo_w, 24);
  Ui_set_control_rect(w, MAP_FILTER_ID, 10, ch - 31, combo_w, 24);
  Relayout(w);
  Map_redraw(w);
  Sim_window_sized(INI_SEC_DEFMAP, &map_place, type, cw, ch);
}

void Combo_changed(host_wnd w, int id) {
  const int sel = Control_sel(w, id);
  if (sel < 0) return;
  (id == MAP_RACK_ID ? defrost_map_state.map_rack_sel : defrost_map_state.map_filter_sel) = sel;
  // Another choice gives other rows, so the map starts again at the top. Scroll_to then does the
  // redraw.
  map_state.top = 0;
  Relayout(w);
  Scroll_to(w, 0);
}

// Positions count rows. Scroll_to holds them in range, so the steps here need no checks.
void Vscroll(host_wnd w, unsigned code, int thumb) {
  const int top = map_state.top;
  switch (code) {
    case SB_LINEUP: Scroll_to(w, top - 1); break;
    case SB_LINEDOWN: Scroll_to(w, top + 1); break;
    case SB_PAGEUP: Scroll_to(w, top - 10); break;
    case SB_PAGEDOWN: Scroll_to(w, top + 10); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: Scroll_to(w, thumb); break;
    case SB_TOP: Scroll_to(w, 0); break;
    case SB_BOTTOM: Scroll_to(w, Map_scroll_max(map_state.layout)); break;
    default: break;
  }
}

intptr_t Map_wnd_proc(host_wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  map_view& v = map_state;
  // Tested outside the switch because the number is known only at run time and a case label must
  // be constant.
  if (wheel_roll_msg && msg == wheel_roll_msg) {
    if (Map_scroll_max(v.layout) == 0) return 0;
    // Bit 0x100 set means down.
    Wheel(w, !(wparam & 0x100));
    return 1;
  }
  switch (msg) {
    case HM_CREATE:
      map_state.hwndMap = w;
      Set_timer(w, MAP_TIMER, 200);
      wheel_roll_msg = Register_window_message("MSWHEEL_ROLLMSG");
      v.hover.counter = 0;
      return 0;
    case HM_TIMER:
      if (wparam == MAP_TIMER) Map_tick(w);
      return 0;
    case HM_SIZE: Size(w, wparam, Point_x(lparam), Point_y(lparam)); return 0;
    case HM_MOVE: Sim_window_moved(INI_SEC_DEFMAP, &map_place, wparam, lparam); return 0;
    case HM_KILLFOCUS:
      // Another window has the keyboard: the tooltip goes with the focus.
      Reset_hover();
      Ui_invalidate(w);
      return 0;
    case HM_COMMAND: {
      const int id = static_cast<int>(wparam & 0xFFFF);
      if ((id == MAP_RACK_ID || id == MAP_FILTER_ID) && (wparam >> 16) == CBN_SELCHANGE) {
        Combo_changed(w, id);
        return 1;
      }
      return 0;
    }
    case HM_VSCROLL:
      Vscroll(w, static_cast<unsigned>(wparam & 0xFFFF), static_cast<int>(wparam >> 16));
      return 0;
    case HM_MOUSEMOVE: Mouse_move(w, Point_x(lparam), Point_y(lparam)); return 0;
    // The high word is signed: 0xFF88 is -120 and scrolls down. Without the cast it would count as
    // positive.
    case HM_MOUSEWHEEL: Wheel(w, static_cast<int16_t>((wparam >> 16) & 0xFFFF) > 0); return 0;
    case HM_LBUTTONDOWN: v.hover.counter = 0; return 0;
    case HM_LBUTTONDBLCLK: {
      v.hover.counter = 0;
      // The hit test fills a copy, so the double click leaves the tooltip's own hover as it was.
      map_hover h = v.hover;
      if (Map_hit_test(v.layout, v.top, Point_x(lparam), Point_y(lparam), &h) == MAP_HIT_ROW)
        Map_goto_row(h.row);
      return 0;
    }
    case MAP_TOOLTIP_MSG: Reset_hover(); return 0;
    case HM_MENUSELECT: Show_menu_help(wparam, lparam); return 0;
    case HM_PAINT: {
      Canvas* cv = reinterpret_cast<Canvas*>(lparam);
      if (!cv) return 0;
      // Painting copies the map drawn at the last redraw; no database work.
      if (v.bitmap) Copy_canvas(cv, v.bitmap.get(), 0, 0);
      // The tooltip is drawn over the map beside the cursor.
      if (v.tip_shown && v.tip.w > 0 && v.tip.h > 0) {
        // The tooltip gets a canvas of its own size on each paint; if none can be made, the map
        // shows without it.
        std::unique_ptr<Canvas> tip = Canvas_image(v.tip.w, v.tip.h);
        if (tip) {
          Draw_map_tooltip(tip.get(), v.tip, Font_of(MAP_TIP_FONT_H).h);
          int x = 0, y = 0;
          Map_tooltip_place(v.cursor_x, v.cursor_y, v.tip.w, CURSOR_W, v.layout.w, &x, &y);
          Copy_canvas(cv, tip.get(), x, y);
          cv->Frame({x, y, v.tip.w, v.tip.h}, cv_pen{0, PEN_SOLID, 1});
        }
      }
      return 0;
    }
    case HM_CLOSE: Destroy_window(w); return 0;
    case HM_SYSCOMMAND:
      if ((wparam & 0xFFFF) == SC_CLOSE) Destroy_window(w);
      return 0;
    case HM_DESTROY:
      // The menu mark is cleared here too, because the window can be closed without going through
      // the menu.
      Check_main_menu_item(MPH_ID_Defrost_Map, false);
      Kill_timer(w, MAP_TIMER);
      v.bitmap.reset();
      v.tip_shown = false;
      Ui_forget_layout(w);
      if (map_state.hwndMap == w) map_state.hwndMap = 0;
      return 0;
    default: return 0;
  }
}

}  // namespace

void Map_redraw(host_wnd w) {
  map_view& v = map_state;
  // A window without area has nothing to draw and keeps its last bitmap.
  if (v.layout.w <= 0 || v.layout.h <= 0) return;
  const map_font f = Font_of(MAP_FONT_H);
  Map_layout(&v.layout, v.layout.w, v.layout.h, Collect_map_events(), f.h, f.avg_w);
  // The canvas is kept between redraws and made anew only when the size differs.
  if (!v.bitmap || v.bitmap->Width() != v.layout.w || v.bitmap->Height() != v.layout.h)
    v.bitmap = Canvas_image(v.layout.w, v.layout.h);
  if (v.bitmap) Draw_map(v.bitmap.get(), v.layout, v.top, Db_getval(syst_current_day_min));
  Ui_invalidate(w);
}

void Map_tick(host_wnd w) {
  map_view& v = map_state;
  const int now = Db_getval(syst_current_day_min);
  // Toggle_map_window sets last_minute to -1, so the first tick redraws. The change flag is
  // cleared before the events are collected, so that a change noted after that brings another
  // redraw.
  if (hooks_state.bDefrostChanged || now != v.last_minute) {
    v.last_minute = now;
    hooks_state.bDefrostChanged = 0;
    // A top row beyond the rows now there goes back to the top.
    if (v.top > 0 && v.top >= Collect_map_events()) v.top = 0;
    Relayout(w);
    Map_redraw(w);
  }
  // The tooltip shows on the third tick while the cursor rests.
  if (v.hover.row < 0 && !v.hover.histogram) return;
  // The test sees 0, 1 and then 2, so it passes at the third tick. With ticks 200 ms apart that is
  // roughly 400 to 600 ms of rest.
  if (v.hover.counter++ > 1 && !v.tip_shown) {
    v.tip_shown = true;
    Update_tooltip();
    Ui_invalidate(w);
  }
}

void Toggle_map_window() {
  if (map_state.hwndMap) {
    Destroy_window(map_state.hwndMap);
    map_state.hwndMap = 0;
    return;
  }
  const screen_info& si = Screen_info();
  const int x = Ini_get_int(INI_SEC_DEFMAP, "x", 10), y = Ini_get_int(INI_SEC_DEFMAP, "y", 10);
  const int w = Ini_get_int(INI_SEC_DEFMAP, "w", 780), h = Ini_get_int(INI_SEC_DEFMAP, "h", 550);
  // Set before the window is created, because HM_CREATE already works on this state.
  map_state.top = 0;
  map_state.last_minute = -1;
  map_state.hover = map_hover{};
  map_state.tip_shown = false;
  // The stored size is that of the whole window; the layout needs the area inside the frame.
  map_state.layout.w = w - si.frame_w;
  map_state.layout.h = h - si.frame_h;
  const host_wnd wnd = Window_create(Map_wnd_proc);
  if (!wnd) return;
  Create_controls(wnd);
  Sim_system_menu(wnd, false);
  Sim_window_show(wnd, UI_WINDOW_PAINTED, &map_place, x, y, w, h);
}

void Map_show_screen(int id) {
  const screen_rec* s = Get_screen_rec(id);
  if (!s) return;
  Cancel_dialog_screen();
  // The old screen's exit function runs while current_screen still points to it, before the new
  // screen is shown. An unknown id has already returned without changing anything.
  if (edit_state.current_screen) Call_exit_func(edit_state.current_screen->exit_fn);
  Push_screen(1);
  screen_state.page_num = 1;
  screen_state.page_offset = 0;
  Show_screen(id);
  Refresh_screen();
}

bool Map_goto_row(int row) {
  if (row < 0 || row >= defrost_map_state.map_num_rows) return false;
  map_state.hover.counter = 0;
  const map_row& r = defrost_map_state.map_rows[row];
  for (int k = 0; k < DIM_RK; k++) {
    for (int l = 0; l < 5; l++) {
      // The rack is found by searching each one's groups. Rows count from 0 and the database from
      // 1: a row with group 3 and circuit 1 sets the context to group 4, circuit 2.
      if (Db_getval(refr_sctn_grp_index, k + 1, l + 1) != r.group + 1) continue;
      edit_state.cur_dim[DK_RK] = k + 1;
      edit_state.cur_dim[DK_SG] = r.group + 1;
      edit_state.cur_dim[DK_CT] = r.circuit + 1;
      k = 5;
      break;
    }
  }
  Go_main_screen();
  Prepare_evaporator_list(0);
  // The row's ordinal is the position in the list just prepared, so the list must come first.
  screen_state.lists.current_evaporator = r.ordinal;
  static const int32_t schedule_screens[][2] = {
      {0, SCR_01_0218}, {2, SCR_01_0223}, {4, SCR_01_0252}, {5, SCR_01_0234}};
  // Read through cur_dim, so the context must be set by now. A type such as 1 or 3 has no entry
  // and leaves the main screen up.
  const int type = Db_getval(rfct_type, IDX_CTX, edit_state.cur_dim);
  for (const auto& s : schedule_screens) {
    if (s[0] != type) continue;
    Map_show_screen(Find_screen_moi(s[1]));
    break;
  }
  return true;
}
