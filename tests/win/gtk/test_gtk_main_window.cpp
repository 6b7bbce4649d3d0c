// The main window as a GTK window, driven in-process: simulated keys,
// buttons and wheel turns become the front-panel codes of the screen task;
// a resize snaps to a table size and writes the geometry.
#include <cstdio>
#include <string>
#include <vector>

#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/moi.h"
#include "platform/ui_window.h"
#include "tests/slib/kernel_test_env.h"
#include "tests/test_dir.h"
#include "tests/win/gtk/gtk_test_env.h"
#include "win/host.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/menus.h"
#include "win/settings.h"
#include "win/startup.h"

namespace {

class Gtk_main_window : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    dir_ = Make_config_dir("qx_gtk_");
    Reset_ini_settings();
    snprintf(szINIxLCD, sizeof szINIxLCD, "xLCDQX0");
    snprintf(szINIyLCD, sizeof szINIyLCD, "yLCDQX0");
    snprintf(szINIwLCD, sizeof szINIwLCD, "wLCDQX0");
    snprintf(szINIhLCD, sizeof szINIhLCD, "hLCDQX0");
    QX_NEED_DISPLAY();
    Install_recorders();
    Init_moi_names();
    Clear_menu_records();
    hwndLcd = Window_create(Lcd_subclass_proc);
    Set_window_text(hwndLcd, "%s", "Sim Velkor");
    Build_main_menus(hwndLcd);
    Init_display();
    Check_colour_depth();
    Build_lcd_size_table();
    lcd_wanted_w = lcd_frame_w + 320;
    lcd_wanted_h = lcd_frame_h + 240;
    lcd_win_x = lcd_win_y = 0;
    Set_lcd_size(-1);
    Restore_mouse_position();
    ASSERT_TRUE(Settle_until([this] { return Client() && gtk_widget_get_mapped(Client()); }));
    Settle();
    Posted();
  }
  void TearDown() override {
    screen_state.mmi_init_counter = 0;
    Gtk_host_close();
    Clear_menu_records();
    hwndLcd = hwndSession = 0;
    Remove_config_dir(dir_);
    Kernel_test::TearDown();
  }
  static GtkWidget* Widget(int part) {
    return static_cast<GtkWidget*>(Gtk_host_widget(hwndLcd, part));
  }
  static GtkWidget* Client() { return Widget(GTK_PART_CLIENT); }
  // The codes the screen task received since the last call.
  std::vector<int> Posted() {
    Settle();
    Run_pending_tasks();
    std::vector<int> codes;
    for (const Task_run& r : runs())
      if (r.id == 201) codes.push_back(reinterpret_cast<const uint8_t*>(&r.copy)[2]);
    runs().clear();
    return codes;
  }
  static void Key(guint keyval, GdkModifierType mods = GdkModifierType(0)) {
    GdkWindow* top = gtk_widget_get_window(Client());
    ASSERT_TRUE(gdk_test_simulate_key(top, -1, -1, keyval, mods, GDK_KEY_PRESS));
    ASSERT_TRUE(gdk_test_simulate_key(top, -1, -1, keyval, mods, GDK_KEY_RELEASE));
  }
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
  std::string dir_;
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
  lcd.chr_w = 8;
  lcd.chr_h = 10;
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
  ASSERT_EQ(cw, lcd_win_w - lcd_frame_w);
  ASSERT_EQ(ch, lcd_win_h - lcd_frame_h);
  int tw = 0, th = 0;
  gtk_window_get_size(GTK_WINDOW(top), &tw, &th);
  const int before = lcd_size_cur;
  gtk_window_resize(GTK_WINDOW(top), tw + 37, th + 37);
  // The window comes back to an entry of the table, whichever is nearest.
  ASSERT_TRUE(Settle_until([&] {
    return gtk_widget_get_allocated_width(Client()) ==
               lcd_sizes[lcd_size_cur].win_w - lcd_frame_w &&
           gtk_widget_get_allocated_height(Client()) ==
               lcd_sizes[lcd_size_cur].win_h - lcd_frame_h &&
           lcd_size_cur != before;
  }));
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, szINIwLCD, 0), lcd_win_w);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, szINIhLCD, 0), lcd_win_h);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, szINIxLCD, -1), lcd_win_x);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, szINIyLCD, -1), lcd_win_y);
  // 37 more is nearer the entry 24 pixel lines higher (277: 288, not 264).
  EXPECT_EQ(lcd_win_w - lcd_frame_w, 320 + 2 * 32);
  EXPECT_EQ(lcd_win_h - lcd_frame_h, 240 + 2 * 24);
}

TEST_F(Gtk_main_window, TitleAndRepaintFollowTheRecord) {
  // Text, never markup or control characters.
  Window_set_text(hwndLcd, "Store <b>9</b>\x07");
  Settle();
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Widget(GTK_PART_TOP))), "Store <b>9</b>\\x07");
  std::vector<uint8_t> png;
  ASSERT_TRUE(Ui_snapshot_png(hwndLcd, &png));
  EXPECT_GT(png.size(), 8u);
  // A destroyed window leaves no widget and takes no more events.
  Window_destroy(hwndLcd);
  EXPECT_EQ(Widget(GTK_PART_TOP), nullptr);
  Settle();
}

}  // namespace
