// Test environment of the console: a database at its defaults, a settings
// directory of its own, session output and message boxes recorded.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "Database/engine/db.h"
#include "Database/engine/db_links.h"
#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "platform/clock.h"
#include "service/console.h"
#include "slib/monitor.h"
#include "tests/win/host_test_env.h"

class Console_test : public Host_test {
 protected:
  Console_test() : Host_test("qx_console_") {}
  void SetUp() override {
    Host_test::SetUp();
    Set_mon_level(0);
    Db_fill_all_defaults();
    Db_install_links();
    Log_capture_take();
  }
  // Runs a command text; the session output it produced.
  std::string Run(const std::string& text, bool expect_ok = true) {
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    EXPECT_EQ(Run_command_text(0, buf.data()), expect_ok) << text;
    return Log_capture_take();
  }
  // The first parameter that fits: plain indices, no hooks of any kind.
  static int32_t Find_parm(int dtype, int ndims, int bound, int32_t need_max = 0) {
    for (int i = 0; i < parm_count; i++) {
      const parm_def& d = parm_defs[i];
      if (d.dtype != dtype || d.ndims != ndims || d.index_mode == IM_BOARDPOINT) continue;
      if (Hook_put_of(i) || d.on_get || Hook_text_of(i) || Hook_init_of(i)) continue;
      if (ndims > 0 && dim_defs[d.dims[0]].bound != bound) continue;
      if (d.max < need_max || d.min > 1 || (d.flags_a & FA_B)) continue;
      return d.pnum;
    }
    return 0;
  }
};
