// The simulator windows and the defrost map as GTK windows: their controls
// are widgets at the shell's places, kept up to date from the records, and
// what the user does comes back to the records.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Mmi/edit/screen_objects.h"
#include "platform/gtk/gtk_sim_windows.h"
#include "platform/ui_dialog.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"
#include "tests/slib/kernel_test_env.h"
#include "tests/test_dir.h"
#include "tests/win/gtk/gtk_test_env.h"
#include "win/board_sim.h"
#include "win/boards.h"
#include "win/case_sim.h"
#include "win/map_window.h"
#include "win/menus.h"
#include "win/settings.h"

namespace {

// Opens the simulator windows and the defrost map on a real display and compares three views of
// each: the program's records, the GTK widgets and the saved settings. A test toggles a window
// open, takes its handle from boards_state or map_state, and runs the loop until GTK has mapped
// it; only then are widgets, sizes or pictures read. Input goes the other way, as posted messages
// or window moves, and is checked in the records or settings after the loop has settled. The
// handles and settings are shared by all the tests, so the fixture resets them around each one.
class Gtk_sim_windows : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    dir_ = Make_config_dir("qx_gtksim_");
    Reset_ini_settings();
    // The directory is made before the display check because googletest runs TearDown even when
    // SetUp ends early, and TearDown removes dir_.
    QX_NEED_DISPLAY();
    Init_moi_names();
    Reset_boards();
  }
  void TearDown() override {
    // The toggle flips the window's state, so it is called only while a handle exists; with the
    // map closed it would open one during teardown. The windows go before the GTK host that
    // carries them.
    if (map_state.hwndMap) Toggle_map_window();
    Reset_boards();
    Gtk_host_close();
    Remove_config_dir(dir_);
    Kernel_test::TearDown();
  }
  static GtkWidget* Widget(host_wnd w, int id) {
    return static_cast<GtkWidget*>(Gtk_sim_widget(w, id));
  }
  // A window without a top-level widget counts as not mapped instead of failing, which lets
  // Settle_until poll this while the window is still coming up.
  static bool Mapped(host_wnd w) {
    auto* top = static_cast<GtkWidget*>(Gtk_host_widget(w, GTK_PART_TOP));
    return top && gtk_widget_get_mapped(top);
  }
  std::string dir_;
};

TEST_F(Gtk_sim_windows, BoardWindowShowsItsRowsAndTakesAPress) {
  Toggle_oi8_window();
  ASSERT_NE(boards_state.hwndOI8, 0u);
  ASSERT_TRUE(Settle_until([] { return Mapped(boards_state.hwndOI8); }));
  for (int r = 0; r < BSIM_ROWS; r++) {
    // Control ids in a board window are offsets: row r has its name at BSIM_NAME_ID + r and its
    // state field at plain r, so row 3 is reached through id 3.
    GtkWidget* name = Widget(boards_state.hwndOI8, BSIM_NAME_ID + r);
    ASSERT_NE(name, nullptr) << r;
    // The name control is a container with a label inside, so the text is read from its child and
    // not from the widget itself.
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(name)))), "<empty>");
    GtkWidget* state = Widget(boards_state.hwndOI8, r);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(state)), "Off");
    ui_rect rc{};
    ASSERT_TRUE(Ui_control_rect(boards_state.hwndOI8, r, &rc));
    EXPECT_GT(rc.w, 0);
  }
  // The board field follows the record.
  Control_set_text(boards_state.hwndOI8, BSIM_BOARD_FIELD, "42");
  // Read without settling first: the widget must already show the new text when Control_set_text
  // returns.
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(Widget(boards_state.hwndOI8, BSIM_BOARD_FIELD))), "42");
  // A press on a state field reaches the record (it becomes the focus row).
  Post_message(boards_state.hwndOI8, HM_COMMAND, 3 | BN_CLICKED << 16, 0);
  // The message was posted, not sent, so the record changes only once the loop has run. Its first
  // argument packs the control id, 3, in the low 16 bits and the notification code above them.
  Settle();
  EXPECT_EQ(boards_state.oi8_state.focus, 3);
}

TEST_F(Gtk_sim_windows, CaseControllerListsAndScrollBars) {
  Toggle_zmx_window();
  ASSERT_TRUE(Settle_until([] { return Mapped(boards_state.hwndZMX); }));
  GtkWidget* list = Widget(boards_state.hwndZMX, ZMX_LIST_ID);
  ASSERT_NE(list, nullptr);
  // GTK counts entries from 0 and gives -1 when nothing is selected, so this also proves that the
  // list is not empty.
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(list)), 0);
  // Ids are local to a window: 0 is a scroll bar here, while in the OI8 window it is the first
  // row's state field.
  GtkWidget* bar = Widget(boards_state.hwndZMX, 0);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(bar)), GTK_ORIENTATION_HORIZONTAL);
  EXPECT_EQ(static_cast<int>(gtk_range_get_value(GTK_RANGE(bar))), SI8_SCROLL_ZERO);
}

TEST_F(Gtk_sim_windows, DefrostMapPaintsItsMap) {
  Toggle_map_window();
  ASSERT_NE(map_state.hwndMap, 0u);
  ASSERT_TRUE(Settle_until([] { return Mapped(map_state.hwndMap); }));
  std::vector<uint8_t> png;
  ASSERT_TRUE(Ui_snapshot_png(map_state.hwndMap, &png));
  // A low floor that only rules out an empty or stub picture; what the map shows is not compared.
  EXPECT_GT(png.size(), 100u);
  GtkWidget* racks = Widget(map_state.hwndMap, MAP_RACK_ID);
  ASSERT_NE(racks, nullptr);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(racks)), 0);
  GtkWidget* bar = Widget(map_state.hwndMap, MAP_SCROLL_ID);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(bar)), GTK_ORIENTATION_VERTICAL);
  EXPECT_FALSE(gtk_widget_get_sensitive(bar));  // no rows
}

// Each window as a user sees it: its picture kept for a look, every control
// wholly inside the client area, no two controls on each other, and the
// controls no taller than the rows the window lays out.
TEST_F(Gtk_sim_windows, ControlsKeepToTheirRowsInsideTheWindow) {
  struct {
    const char* name;
    // Holds the address of the handle, not its value, because the handle is filled in only when
    // the toggle opens the window.
    host_wnd* wnd;
    void (*toggle)();
  } windows[] = {
      {"oi8", &boards_state.hwndOI8, [] { Toggle_oi8_window(); }},
      {"ro8", &boards_state.hwndRO8, [] { Toggle_ro8_window(); }},
      {"si8", &boards_state.hwndSI8, [] { Toggle_si8_window(); }},
      {"zmx", &boards_state.hwndZMX, [] { Toggle_zmx_window(); }},
      {"map", &map_state.hwndMap, [] { Toggle_map_window(); }},
  };
  for (const auto& win : windows) {
    SCOPED_TRACE(win.name);
    win.toggle();
    const host_wnd w = *win.wnd;
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(Settle_until([w] { return Mapped(w); }));
    // Mapped means shown, not finished: the loop runs on so that the sizes read below are the
    // settled ones.
    Settle(300);
    std::vector<uint8_t> png;
    ASSERT_TRUE(Ui_snapshot_png(w, &png));
    std::ofstream(dir_ + "/" + win.name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto* top = static_cast<GtkWidget*>(Gtk_host_widget(w, GTK_PART_TOP));
    GtkWidget* fixed = nullptr;
    std::vector<std::pair<int, GtkAllocation>> placed;
    for (int i = 0; i < Control_count(w); i++) {
      const int id = Control_id_at(w, i);
      GtkWidget* c = Widget(w, id);
      ASSERT_NE(c, nullptr) << id;
      // Hidden controls must still have a widget, but take up no place, so they are left out of
      // the size and overlap checks.
      if (!gtk_widget_get_visible(c)) continue;
      // The parent of the last visible control stands for the client area. It stays null when no
      // control is visible, which the assertion after the loop catches.
      fixed = gtk_widget_get_parent(c);
      GtkAllocation a;
      gtk_widget_get_allocation(c, &a);
      ui_rect want{};
      ASSERT_TRUE(Ui_control_rect(w, id, &want));
      // Compares what GTK gave the control with what the layout asked for. A theme whose minimum
      // height is 30 would fail in a row of 24.
      EXPECT_LE(a.height, want.h) << "control " << id << " taller than its row";
      placed.push_back({id, a});
    }
    ASSERT_NE(fixed, nullptr);
    GtkAllocation client;
    gtk_widget_get_allocation(fixed, &client);
    int top_w = 0, top_h = 0;
    gtk_window_get_size(GTK_WINDOW(top), &top_w, &top_h);
    EXPECT_LE(client.y + client.height, top_h);
    // Controls and container are compared without conversion, which relies on their allocations
    // sharing one origin; in GTK that holds while the container has no GdkWindow of its own.
    for (size_t i = 0; i < placed.size(); i++) {
      const GtkAllocation& a = placed[i].second;
      EXPECT_GE(a.x, client.x) << placed[i].first;
      EXPECT_GE(a.y, client.y) << placed[i].first;
      EXPECT_LE(a.x + a.width, client.x + client.width) << placed[i].first;
      EXPECT_LE(a.y + a.height, client.y + client.height) << placed[i].first;
      for (size_t j = i + 1; j < placed.size(); j++) {
        const GtkAllocation& b = placed[j].second;
        // Two rectangles are apart when one ends at or before the other's start on either axis.
        // With a at x 10 and 50 wide, b at x 60 passes as touching, while b at 59 must be clear of
        // it vertically.
        const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                           b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << placed[i].first << " and " << placed[j].first;
      }
    }
    // The second toggle closes the window, so the next one is opened and measured alone.
    win.toggle();
    Settle();
  }
}

// The board windows paint their caption over the number fields, and their
// system menu (named apart from the bar's popups) carries "Bold font", which
// lays the window out again in the bold face.
TEST_F(Gtk_sim_windows, BoardCaptionAndBoldFont) {
  Toggle_oi8_window();
  ASSERT_TRUE(Settle_until([] { return Mapped(boards_state.hwndOI8); }));
  Settle(300);
  std::vector<uint8_t> png;
  ASSERT_TRUE(Ui_snapshot_png(boards_state.hwndOI8, &png));
  const std::string path = dir_ + "/caption.png";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the pixbuf loader opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  ASSERT_NE(pb, nullptr);
  // Dark ink where "Board/Module" stands, left of the board field.
  ui_rect board{};
  ASSERT_TRUE(Ui_control_rect(boards_state.hwndOI8, BSIM_BOARD_FIELD, &board));
  int ink = 0;
  const int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* px = gdk_pixbuf_get_pixels(pb);
  // Counts pixels whose first channel is below 100, from x 20 up to the board field and for one
  // field height from y 10. Rows are stepped by the stride, since a pixbuf may pad them beyond
  // width times channels.
  for (int y = 10; y < 10 + board.h && y < gdk_pixbuf_get_height(pb); y++)
    for (int x = 20; x < board.x; x++) ink += px[y * stride + x * n] < 100;
  g_object_unref(pb);
  EXPECT_GT(ink, 20);
  const host_menu sys = Window_system_menu(boards_state.hwndOI8);
  EXPECT_EQ(Menu_title(sys), "System Menu");
  // Without a window manager the bar is the only caption line: its one
  // popup (the system menu) shows the window's title, and follows it.
  auto bar_text = [] {
    auto* bar = static_cast<GtkWidget*>(Gtk_host_widget(boards_state.hwndOI8, GTK_PART_MENU_BAR));
    GList* items = bar ? gtk_container_get_children(GTK_CONTAINER(bar)) : nullptr;
    std::string t = items ? gtk_menu_item_get_label(GTK_MENU_ITEM(items->data)) : "";
    g_list_free(items);
    return t;
  };
  // Needed before the comparison below: a missing bar reads as an empty string and would match an
  // empty title.
  EXPECT_NE(std::string(Window_text(boards_state.hwndOI8)), "");
  EXPECT_EQ(bar_text(), Window_text(boards_state.hwndOI8));
  Set_window_text(boards_state.hwndOI8, "%s", "OI - Board 7");
  Settle();
  EXPECT_EQ(bar_text(), "OI - Board 7");
  menu_item_info bold{};
  ASSERT_TRUE(Menu_find_item(sys, MPH_ID_Bold_font, &bold));
  EXPECT_EQ(bold.text, "Bold font");
  ui_font before{}, after{};
  ASSERT_TRUE(Ui_controls_font(boards_state.hwndOI8, &before));
  // On the usual weight scale 400 is normal and 700 is bold, so this pins the starting face before
  // the command changes it.
  EXPECT_EQ(before.weight, 400);
  Post_message(boards_state.hwndOI8, HM_SYSCOMMAND, MPH_ID_Bold_font, 0);
  Settle();
  ASSERT_TRUE(Ui_controls_font(boards_state.hwndOI8, &after));
  EXPECT_EQ(after.weight, 700);
  // The default of 0 differs from the expected 1, so the check passes only if the command stored
  // the setting.
  EXPECT_EQ(Ini_get_int(INI_SEC_OI8, "bold", 0), 1);
}

// At a first start (no places in the settings) the four simulator windows
// open where none covers another.
TEST_F(Gtk_sim_windows, FirstStartWindowsDoNotCoverEachOther) {
  Toggle_oi8_window();
  Toggle_ro8_window();
  Toggle_si8_window();
  Toggle_zmx_window();
  // Copied after the toggles, since the handles are set by opening. All four windows stay open
  // together, or their places could not be compared.
  const host_wnd wins[] = {boards_state.hwndOI8, boards_state.hwndRO8, boards_state.hwndSI8,
                           boards_state.hwndZMX};
  ASSERT_TRUE(Settle_until([&] {
    for (host_wnd w : wins)
      if (!Mapped(w)) return false;
    return true;
  }));
  Settle(300);
  struct box {
    int x, y, w, h;
  } boxes[4];
  for (int i = 0; i < 4; i++) {
    auto* top = static_cast<GtkWidget*>(Gtk_host_widget(wins[i], GTK_PART_TOP));
    gtk_window_get_position(GTK_WINDOW(top), &boxes[i].x, &boxes[i].y);
    gtk_window_get_size(GTK_WINDOW(top), &boxes[i].w, &boxes[i].h);
  }
  for (int i = 0; i < 4; i++)
    for (int j = i + 1; j < 4; j++) {
      const box &a = boxes[i], &b = boxes[j];
      // Shared edges are allowed: a window 400 wide at x 0 and another at x 400 count as apart.
      const bool apart =
          a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << i << " " << a.x << "," << a.y << " " << a.w << "x" << a.h << " / " << j
                         << " " << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
  Toggle_zmx_window();
  Toggle_si8_window();
  Toggle_ro8_window();
  Toggle_oi8_window();
}

// Moved, each window writes its place; reopened, it comes back there, and a
// place off the screen is brought onto it.
TEST_F(Gtk_sim_windows, PlacesAreKeptAndKeptOnTheScreen) {
  // Stored before the window opens, because the place is read then. One value lies far to the
  // right and the other above the top edge, so both axes need correcting.
  Ini_put_int(INI_SEC_RO8, "x", 5000);
  Ini_put_int(INI_SEC_RO8, "y", -300);
  Toggle_ro8_window();
  ASSERT_TRUE(Settle_until([] { return Mapped(boards_state.hwndRO8); }));
  auto* top = static_cast<GtkWidget*>(Gtk_host_widget(boards_state.hwndRO8, GTK_PART_TOP));
  const screen_info& si = Screen_info();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(Settle_until([&] {
    gtk_window_get_position(GTK_WINDOW(top), &x, &y);
    // A loose bound to wait on, as the width is not known yet; the exact edge is checked below.
    // With a work area 1024 wide and a window of 300, x ends at 724.
    return x + 250 <= si.work_w && y == 0;
  }));
  gtk_window_get_size(GTK_WINDOW(top), &w, &h);
  EXPECT_EQ(x + w, si.work_w);
  EXPECT_EQ(Ini_get_int(INI_SEC_RO8, "x", 0), x);
  // The default is -1 because the expected value is 0: a missing entry must not pass for a
  // corrected one.
  EXPECT_EQ(Ini_get_int(INI_SEC_RO8, "y", -1), 0);
  gtk_window_move(GTK_WINDOW(top), 333, 222);
  ASSERT_TRUE(Settle_until([] { return Ini_get_int(INI_SEC_RO8, "y", 0) == 222; }));
  EXPECT_EQ(Ini_get_int(INI_SEC_RO8, "x", 0), 333);
  Toggle_ro8_window();
  Settle();
  Toggle_ro8_window();
  ASSERT_TRUE(Settle_until([] { return Mapped(boards_state.hwndRO8); }));
  // Fetched again because the toggles closed the old window and opened another, so the earlier
  // pointer must not be used.
  top = static_cast<GtkWidget*>(Gtk_host_widget(boards_state.hwndRO8, GTK_PART_TOP));
  ASSERT_TRUE(Settle_until([&] {
    gtk_window_get_position(GTK_WINDOW(top), &x, &y);
    return x == 333 && y == 222;
  }));
}

}  // namespace
