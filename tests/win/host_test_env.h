// The part of a host-shell test environment every such test needs: a settings
// directory of its own, the settings and the window's records back at their
// defaults, a fresh host loop and shutdown state, the unit role, and the
// message boxes and session output recorded.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/loop.h"
#include "slib/tasks.h"
#include "tests/test_dir.h"
#include "win/browse_state.h"
#include "win/db_dialogs.h"
#include "win/host.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/load_wizard.h"
#include "win/map_window.h"
#include "win/menus.h"
#include "win/msgbox.h"
#include "win/options.h"
#include "win/print.h"
#include "win/settings.h"
#include "win/shutdown.h"
#include "win/sqx_files.h"

class Host_test : public ::testing::Test {
 protected:
  // prefix names the settings directory, for telling leftovers apart.
  explicit Host_test(const char* prefix) : prefix_(prefix) {}
  void SetUp() override {
    dir = Make_config_dir(prefix_);
    Reset_ini_settings();
    Reset_options();
    Reset_lcd_sizes();
    Reset_lcd_back();
    Reset_lcd_window();
    Reset_print_state();
    Reset_browse_state();
    Reset_db_dialogs();
    Reset_defrost_map();
    Reset_host_state();
    Reset_load_wizard();
    Reset_map_window();
    Clear_menu_records();
    Reset_sqx_files();
    Msg_box_reset();
    Msg_box_set_print(false);
    Loop_reset();
    Shutdown_reset();
    unit_type = QX;
    Log_capture(true);
  }
  void TearDown() override {
    Log_capture(false);
    Loop_reset();
    unit_type = QX;
    Remove_config_dir(dir);
  }
  std::string dir;

 private:
  const char* prefix_;
};
