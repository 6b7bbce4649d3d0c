// The main window as a GTK window, driven in-process: simulated keys,
// buttons and wheel turns become the front-panel codes of the screen task;
// a resize snaps to a table size and writes the geometry.
#include <vector>

#include "Mmi/core/keys.h"
#include "Mmi/edit/edit_state.h"
#include "platform/ui_window.h"
#include "tests/win/gtk/gtk_window_env.h"

namespace {

class Gtk_main_window : public Gtk_windows {
 protected:
  static void Wheel(GdkScrollDirection dir, double dy = 0) {
    GdkEvent* ev = gdk_event_new(GDK_SCROLL);
    ev->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(Client())));
    ev->scroll.direction = dir;
    ev->scroll.delta_y = dy;
    ev->scroll.x = ev->scroll.y = 5;
    gdk_event_set_device(
        ev, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(ev);
    gdk_event_free(ev);
  }
};

TEST_F(Gtk_main_window, KeysBecomeFrontPanelCodes) {
  struct {
    guint keyval;
    GdkModifierType mods;
    std::vector<int> codes;
  } cases[] = {
      {GDK_KEY_F1, GdkModifierType(0), {1}},
      {GDK_KEY_F5, GdkModifierType(0), {129}},
      {GDK_KEY_KP_Add, GdkModifierType(0), {20}},
      {GDK_KEY_plus, GDK_SHIFT_MASK, {'+'}},  // the main keyboard's + is the character
      {GDK_KEY_Return, GdkModifierType(0), {21}},
      {GDK_KEY_Down, GdkModifierType(0), {25}},
      {GDK_KEY_Tab, GDK_CONTROL_MASK, {152}},  // no session window: Tab
      {GDK_KEY_7, GdkModifierType(0), {'7'}},
      {GDK_KEY_F10, GdkModifierType(0), {}},  // left to the menu bar
  };
  lcd_state.bZovStyle = 0;  // the scaled display type takes every code
  for (const auto& c : cases) {
    Key(c.keyval, c.mods);
    EXPECT_EQ(Posted(), c.codes) << gdk_keyval_name(c.keyval);
    if (c.keyval == GDK_KEY_F10)
      gtk_menu_shell_deactivate(GTK_MENU_SHELL(Widget(GTK_PART_MENU_BAR)));
  }
  // A fixed-pixel display type refuses what its keypad does not have.
  lcd_state.bZovStyle = 1;
  Key(GDK_KEY_F5);
  Key(GDK_KEY_F1);
  EXPECT_EQ(Posted(), std::vector<int>{1});
}

TEST_F(Gtk_main_window, WheelStepsAndClicksOnCells) {
  Wheel(GDK_SCROLL_DOWN);
  EXPECT_EQ(Posted(), std::vector<int>{25});
  Wheel(GDK_SCROLL_UP);
  EXPECT_EQ(Posted(), std::vector<int>{23});
  // Smooth scrolling: a step once a whole notch has been summed.
  Wheel(GDK_SCROLL_SMOOTH, 0.6);
  EXPECT_TRUE(Posted().empty());
  Wheel(GDK_SCROLL_SMOOTH, 0.6);
  EXPECT_EQ(Posted(), std::vector<int>{25});

  // Clicks count in the scaled display type while the screen task runs.
  lcd_state.bZovStyle = 0;
  screen_state.mmi_init_counter = 2;
  lcd_sizes_state.lcd.chr_w = 8;
  lcd_sizes_state.lcd.chr_h = 10;
  GdkWindow* area = gtk_widget_get_window(Client());
  ASSERT_TRUE(gdk_test_simulate_button(area, 10 * 8 + 3, 5 * 10 + 4, 1, GdkModifierType(0),
                                       GDK_BUTTON_PRESS));
  EXPECT_EQ(Posted(), std::vector<int>{30});
  EXPECT_EQ(edit_state.mmi_click_row, 5);
  EXPECT_EQ(edit_state.mmi_click_col, 10);
  ASSERT_TRUE(gdk_test_simulate_button(area, 2, 2, 3, GDK_SHIFT_MASK, GDK_BUTTON_PRESS));
  EXPECT_EQ(Posted(), std::vector<int>{31 + 128});
  screen_state.mmi_init_counter = 0;
  lcd_state.bZovStyle = 1;
}

TEST_F(Gtk_main_window, ResizeSnapsToATableSizeAndWritesTheGeometry) {
  GtkWidget* top = Widget(GTK_PART_TOP);
  const int cw = gtk_widget_get_allocated_width(Client());
  const int ch = gtk_widget_get_allocated_height(Client());
  ASSERT_EQ(cw, lcd_sizes_state.lcd_win_w - lcd_sizes_state.lcd_frame_w);
  ASSERT_EQ(ch, lcd_sizes_state.lcd_win_h - lcd_sizes_state.lcd_frame_h);
  int tw = 0, th = 0;
  gtk_window_get_size(GTK_WINDOW(top), &tw, &th);
  const int before = lcd_sizes_state.lcd_size_cur;
  gtk_window_resize(GTK_WINDOW(top), tw + 37, th + 37);
  // The window comes back to an entry of the table, whichever is nearest.
  ASSERT_TRUE(Settle_until([&] {
    return gtk_widget_get_allocated_width(Client()) ==
               lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_cur].win_w -
                   lcd_sizes_state.lcd_frame_w &&
           gtk_widget_get_allocated_height(Client()) ==
               lcd_sizes_state.lcd_sizes[lcd_sizes_state.lcd_size_cur].win_h -
                   lcd_sizes_state.lcd_frame_h &&
           lcd_sizes_state.lcd_size_cur != before;
  }));
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, startup_state.szINIwLCD, 0), lcd_sizes_state.lcd_win_w);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, startup_state.szINIhLCD, 0), lcd_sizes_state.lcd_win_h);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, startup_state.szINIxLCD, -1), lcd_sizes_state.lcd_win_x);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, startup_state.szINIyLCD, -1), lcd_sizes_state.lcd_win_y);
  // 37 more is nearer the entry 24 pixel lines higher (277: 288, not 264).
  EXPECT_EQ(lcd_sizes_state.lcd_win_w - lcd_sizes_state.lcd_frame_w, 320 + 2 * 32);
  EXPECT_EQ(lcd_sizes_state.lcd_win_h - lcd_sizes_state.lcd_frame_h, 240 + 2 * 24);
}

TEST_F(Gtk_main_window, TitleAndRepaintFollowTheRecord) {
  // Text, never markup or control characters.
  Window_set_text(startup_state.hwndLcd, "Store <b>9</b>\x07");
  Settle();
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Widget(GTK_PART_TOP))), "Store <b>9</b>\\x07");
  std::vector<uint8_t> png;
  ASSERT_TRUE(Ui_snapshot_png(startup_state.hwndLcd, &png));
  EXPECT_GT(png.size(), 8u);
  // A destroyed window leaves no widget and takes no more events.
  Window_destroy(startup_state.hwndLcd);
  EXPECT_EQ(Widget(GTK_PART_TOP), nullptr);
  Settle();
}

}  // namespace
