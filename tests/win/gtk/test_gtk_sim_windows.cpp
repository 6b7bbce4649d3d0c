// The simulator windows and the defrost map as GTK windows: their controls
// are widgets at the shell's places, kept up to date from the records, and
// what the user does comes back to the records.
#include <string>

#include "Mmi/edit/screen_objects.h"
#include "platform/gtk/gtk_sim.h"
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
#include "win/settings.h"

namespace {

class Gtk_sim_windows : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    dir_ = Make_config_dir("qx_gtksim_");
    Reset_ini_settings();
    QX_NEED_DISPLAY();
    Init_moi_names();
    Board_sim_reset();
    Case_sim_reset();
  }
  void TearDown() override {
    if (hwndMap) Toggle_map_window();
    Board_sim_reset();
    Case_sim_reset();
    Gtk_host_close();
    Kernel_test::TearDown();
  }
  static GtkWidget* Widget(host_wnd w, int id) {
    return static_cast<GtkWidget*>(Gtk_sim_widget(w, id));
  }
  static bool Mapped(host_wnd w) {
    auto* top = static_cast<GtkWidget*>(Gtk_host_widget(w, GTK_PART_TOP));
    return top && gtk_widget_get_mapped(top);
  }
  std::string dir_;
};

TEST_F(Gtk_sim_windows, BoardWindowShowsItsRowsAndTakesAPress) {
  Toggle_oi8_window();
  ASSERT_NE(hwndOI8, 0u);
  ASSERT_TRUE(Settle_until([] { return Mapped(hwndOI8); }));
  for (int r = 0; r < BSIM_ROWS; r++) {
    GtkWidget* name = Widget(hwndOI8, BSIM_NAME_ID + r);
    ASSERT_NE(name, nullptr) << r;
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(name)))), "<empty>");
    GtkWidget* state = Widget(hwndOI8, r);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(state)), "Off");
    ui_rect rc{};
    ASSERT_TRUE(Ui_control_rect(hwndOI8, r, &rc));
    EXPECT_GT(rc.w, 0);
  }
  // The board field follows the record.
  Control_set_text(hwndOI8, BSIM_BOARD_FIELD, "42");
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(Widget(hwndOI8, BSIM_BOARD_FIELD))), "42");
  // A press on a state field reaches the record (it becomes the focus row).
  Post_message(hwndOI8, HM_COMMAND, 3 | BN_CLICKED << 16, 0);
  Settle();
  EXPECT_EQ(oi8_state.focus, 3);
}

TEST_F(Gtk_sim_windows, CaseControllerListsAndScrollBars) {
  Toggle_zmx_window();
  ASSERT_TRUE(Settle_until([] { return Mapped(hwndZMX); }));
  GtkWidget* list = Widget(hwndZMX, ZMX_LIST_ID);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(list)), 0);
  GtkWidget* bar = Widget(hwndZMX, 0);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(bar)), GTK_ORIENTATION_HORIZONTAL);
  EXPECT_EQ(static_cast<int>(gtk_range_get_value(GTK_RANGE(bar))), SI8_SCROLL_ZERO);
}

TEST_F(Gtk_sim_windows, DefrostMapPaintsItsMap) {
  Toggle_map_window();
  ASSERT_NE(hwndMap, 0u);
  ASSERT_TRUE(Settle_until([] { return Mapped(hwndMap); }));
  std::vector<uint8_t> png;
  ASSERT_TRUE(Ui_snapshot_png(hwndMap, &png));
  EXPECT_GT(png.size(), 100u);
  GtkWidget* racks = Widget(hwndMap, MAP_RACK_ID);
  ASSERT_NE(racks, nullptr);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(racks)), 0);
  GtkWidget* bar = Widget(hwndMap, MAP_SCROLL_ID);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(bar)), GTK_ORIENTATION_VERTICAL);
  EXPECT_FALSE(gtk_widget_get_sensitive(bar));  // no rows
}

}  // namespace
