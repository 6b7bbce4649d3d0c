// The fixture of the conditions and value functions: the real dictionary
// over a cleared database, the context, one variable field as the field
// being drawn and the page state. Functions are called by id through the
// dispatchers, as the screen engine calls them.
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
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/moi_tables.h"

// Whether an id still runs the stand-in of a function not written yet.
inline bool Is_stand_in(int id) {
  const int i = Moi_slot_index(id);
  if (i < 0) return true;
  const moi_slot& s = moi_table[i];
  return s.vif == Vif_stub || s.fn == Gef_stub || s.vif == Kef_stub || s.fn == Fn_stub;
}

class ScrFnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_moi_names();
    std::memset(db_image, 0, db_image_size);
    Db_raw_put(syst_mmiunits_pres, 1);  // psi
    Db_raw_put(syst_mmiunits_temp, 3);  // °F
    Reset_screen_state();
    Reset_cur_dim();
    std::memset(screen_state.mmi_cells, 0, sizeof screen_state.mmi_cells);
    fld = v_fld{};
    fld.width = 20;
    fld.token = TKN_STRING;
    edit_state.global_v_fld = &fld;
    edit_state.scr_hdr = screen_rec{};
    lcd_state.text_artwork = 0;
  }
  void Page(int32_t num, int32_t per_page, int32_t offset = 0) {
    screen_state.page_num = num;
    screen_state.flds_per_page = per_page;
    screen_state.page_offset = offset;
  }
  // The field's condition through the dispatcher.
  bool Vis(int id) { return Call_vis_func(id); }
  // The field's value through the dispatcher: the text as formatted (not
  // justified) and the buffer as the function left it.
  std::string Get(int id) {
    Call_get_func(id);
    return edit_state.fld_val_buf.text;
  }
  v_fld fld;
};
