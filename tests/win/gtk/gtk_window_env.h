// A main window shown on the display, made as the start-up makes it, with
// the screen task's codes recorded (the tests of the GTK windows).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "tests/slib/kernel_test_env.h"
#include "tests/test_dir.h"
#include "tests/win/gtk/gtk_test_env.h"
#include "win/host.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/menus.h"
#include "win/settings.h"
#include "win/startup.h"

class Gtk_windows : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    dir_ = Make_config_dir("qx_gtk_");
    Reset_ini_settings();
    snprintf(startup_state.szINIxLCD, sizeof startup_state.szINIxLCD, "xLCDQX0");
    snprintf(startup_state.szINIyLCD, sizeof startup_state.szINIyLCD, "yLCDQX0");
    snprintf(startup_state.szINIwLCD, sizeof startup_state.szINIwLCD, "wLCDQX0");
    snprintf(startup_state.szINIhLCD, sizeof startup_state.szINIhLCD, "hLCDQX0");
    snprintf(startup_state.szINIxSes, sizeof startup_state.szINIxSes, "SessionXQX0");
    snprintf(startup_state.szINIySes, sizeof startup_state.szINIySes, "SessionYQX0");
    snprintf(startup_state.szINIwSes, sizeof startup_state.szINIwSes, "SessionWQX0");
    snprintf(startup_state.szINIhSes, sizeof startup_state.szINIhSes, "SessionHQX0");
    QX_NEED_DISPLAY();
    Install_recorders();
    Init_moi_names();
    Clear_menu_records();
    Before_menus();
    startup_state.hwndLcd = Window_create(Lcd_subclass_proc);
    Set_window_text(startup_state.hwndLcd, "%s", "Sim Velkor");
    Build_main_menus(startup_state.hwndLcd);
    // The 16-colour frame buffer: its size table is fixed, so the sizes the
    // tests count with do not depend on the fonts installed.
    settings_state.ini_LCDstyle.value = lcd_state.type = LCDTYPE_S4;
    Init_display();
    Check_colour_depth();
    Build_lcd_size_table();
    lcd_sizes_state.lcd_wanted_w = lcd_sizes_state.lcd_frame_w + 320;
    lcd_sizes_state.lcd_wanted_h = lcd_sizes_state.lcd_frame_h + 240;
    lcd_sizes_state.lcd_win_x = lcd_sizes_state.lcd_win_y = 0;
    Set_lcd_size(-1);
    Restore_mouse_position();
    ASSERT_TRUE(Settle_until([] { return Client() && gtk_widget_get_mapped(Client()); }));
    Settle();
    Posted();
  }
  void TearDown() override {
    screen_state.mmi_init_counter = 0;
    Gtk_host_close();
    Clear_menu_records();
    startup_state.hwndLcd = startup_state.hwndSession = 0;
    startup_state.useSession = 0;
    Remove_config_dir(dir_);
    Kernel_test::TearDown();
  }
  // Settings the menus are built from.
  virtual void Before_menus() {}
  static GtkWidget* Widget(int part, host_wnd wnd = startup_state.hwndLcd) {
    return static_cast<GtkWidget*>(Gtk_host_widget(wnd, part));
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
  // A key pressed and released on a widget's window (the main window's
  // client area by default).
  static void Key(guint keyval, GdkModifierType mods = GdkModifierType(0),
                  GtkWidget* on = nullptr) {
    GdkWindow* w = gtk_widget_get_window(on ? on : Client());
    ASSERT_TRUE(gdk_test_simulate_key(w, -1, -1, keyval, mods, GDK_KEY_PRESS));
    ASSERT_TRUE(gdk_test_simulate_key(w, -1, -1, keyval, mods, GDK_KEY_RELEASE));
  }
  std::string dir_;
};
