// Test environment of the host shell: a settings directory of its own, the
// settings records and role back at their defaults, a fresh host loop, and the
// message boxes and session output recorded.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "Mmi/core/screen_state.h"
#include "Mmi/text/phrases.h"
#include "platform/clock.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "tests/win/host_test_env.h"
#include "win/browse_state.h"
#include "win/startup.h"

class Win_test : public Host_test {
 protected:
  Win_test() : Host_test("qx_win_") {}
  void SetUp() override {
    Host_test::SetUp();
    this_unit_addr = this_QX_addr = this_QX_connport = 0;
    screen_state.alt_watch_pnum = BROWSE_PNUM_INITIAL;
    screen_state.alt_watch_option = -1;
    db_startup_state.load_fname12[0] = '\0';
    // Phrases read as the program reads them, whatever ran before.
    phrase_reader = Phrase_text_current;
    // A saved or loaded settings file names the windows after itself: the
    // titles go back as they were, so a test passes in any company.
    memcpy(lcd_title_, startup_state.szLcdDesc, sizeof lcd_title_);
    memcpy(ses_title_, startup_state.szSesDesc, sizeof ses_title_);
    Startup_state_reset();
  }
  void TearDown() override {
    memcpy(startup_state.szLcdDesc, lcd_title_, sizeof lcd_title_);
    memcpy(startup_state.szSesDesc, ses_title_, sizeof ses_title_);
    Host_test::TearDown();
  }
  void Write_ini(const std::string& text) {
    std::ofstream(dir + "/TELVIO.INI", std::ios::binary) << text;
  }
  std::string Read_ini() {
    std::ifstream in(dir + "/TELVIO.INI", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Ini_exists() { return access((dir + "/TELVIO.INI").c_str(), F_OK) == 0; }

 private:
  char lcd_title_[TITLE_SIZE], ses_title_[TITLE_SIZE];
};
