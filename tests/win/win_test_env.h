// Test environment of the host shell: a settings directory of its own, the
// settings records and role back at their defaults, a fresh host loop, and the
// message boxes and session output recorded.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "service/browse_state.h"
#include "slib/tasks.h"
#include "slib/router.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/shutdown.h"
#include "win/startup.h"

class Win_test : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_win_XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("WINQX_CONFIG", dir.c_str(), 1);
    Reset_ini_settings();
    Msg_box_reset();
    Msg_box_set_print(false);
    Loop_reset();
    Shutdown_reset();
    unit_type = QX;
    this_unit_addr = this_QX_addr = this_QX_connport = 0;
    g_iJXiteration = 0;
    alt_browse_pnum = alt_watch_pnum = BROWSE_PNUM_INITIAL;
    alt_browse_snum = browse_snum_at_start = 1;
    alt_watch_option = -1;
    load_fname12[0] = '\0';
    hwndLcd = hwndSession = 0;
    Log_capture(true);
  }
  void TearDown() override {
    Log_capture(false);
    Loop_reset();
    unit_type = QX;
    std::string cmd = "rm -rf '" + dir + "'";
    (void)!system(cmd.c_str());
    unsetenv("WINQX_CONFIG");
  }
  void Write_ini(const std::string& text) { std::ofstream(dir + "/TELVIO.INI", std::ios::binary) << text; }
  std::string Read_ini() {
    std::ifstream in(dir + "/TELVIO.INI", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Ini_exists() { return access((dir + "/TELVIO.INI").c_str(), F_OK) == 0; }
  std::string dir;
};
