// The screen engine on its own: a cleared display and database, the engine's
// state as after start-up, the start screen built.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd_dump.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "tests/Mmi/lcd_env.h"

class MmiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lcd_start(LCDTYPE_S4);
    // Wiped before the puts below, which it would otherwise erase.
    std::memset(db_image, 0, db_image_size);
    Db_raw_put(syst_mmiunits_pres, 1);
    Db_raw_put(syst_mmiunits_temp, 3);
    // Level 0 on user connection 1; level 7 would mean nobody is logged in.
    Db_raw_put(syst_auth_level, 0, 1);
    Reset_screen_state();
    Goto_start_screen();
    Refresh_screen();
  }
  // Drops the row's first three characters and keeps at most 40, so index 0 of the result is
  // display column 3.
  static std::string Row(int r) { return Lcd_text_row(r).substr(3, 40); }
  // The number is family times 10000 plus screen: 11003 is 01-1003.
  static void Go(int32_t number) {
    Goto_screen(Find_screen_moi(number));
    Refresh_screen();
  }
};
