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
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/lcd_dump.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "tests/Mmi/lcd_env.h"

class MmiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lcd_start(LCDTYPE_S4);
    std::memset(db_image, 0, db_image_size);
    Db_raw_put(syst_mmiunits_pres, 1);
    Db_raw_put(syst_mmiunits_temp, 3);
    Db_raw_put(syst_auth_level, 0, 1);
    Reset_cur_dim();
    dialog_screen = prev_dialog_screen = nullptr;
    dialog_offset = prev_dialog_offset = 0;
    dlg_save_location = -1;
    scr_depth = 0;
    draw_messagebox = erase_messagebox = 0;
    msgbox = msgbox_rec{};
    msg_line = msg_line_rec{};
    top_line_msg[0] = '\0';
    popup_list = popup_list_rec{};
    End_fld_edit();
    amxshift_pressed = 0;
    keyboard_disabled = 0;
    mmi_node_request = node_request{};
    mmi_comm_fld_char = 0;
    alt_watch_option = -1;
    mmi_init_counter = 2;
    mmi_timers_running = 1;
    current_screen = nullptr;
    current_screen_moi = 0;
    page_num = 1;
    page_offset = 0;
    Goto_start_screen();
    Refresh_screen();
  }
  static std::string Row(int r) { return Lcd_text_row(r).substr(3, 40); }
  static void Go(int32_t number) {
    Goto_screen(Find_screen_moi(number));
    Refresh_screen();
  }
};
