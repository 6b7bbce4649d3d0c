// The local menu's lines, the page indicators and the display's kind.
#include "tests/Mmi/scr_fn_env.h"

#include "Mmi/core/msg_line.h"
#include "Mmi/core/scr_fn.h"
#include "slib/phrase.h"

namespace {

class GetEngine : public ScrFnTest {
 protected:
  // Sets up the field as line o of the menu, 40 columns wide, and returns the text the getter
  // leaves.
  std::string Line(int o) {
    fld.o = static_cast<uint16_t>(o);
    fld.width = 40;
    return Get(GEF_Get_local_menu_choice);
  }
};

TEST_F(GetEngine, TheirIdsRunTheirOwnFunctions) {
  for (int id : {GEF_Get_local_menu_choice, GEF_Get_display_status, GEF_Get_measures_or_settings,
                 GEF_Get_pagedown_indicator, GEF_Get_pageup_indicator, GEF_Ethnet_cfg_screen2,
                 GEF_Get_val_and_enab_nav})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GetEngine, LocalMenuLinesWithTheirKeyHints) {
  screen_state.dlg_save_location = -1;
  EXPECT_EQ(Line(1), "1  Help" + std::string(11, ' ') + "(F1)");
  EXPECT_EQ(Line(2), "2  Authorization  (F2)");
  EXPECT_EQ(Line(3), "   3  Search" + std::string(9, ' ') + "(F3)");
  EXPECT_EQ(Line(6).substr(3, 1), "\x7F");
  // Numbers on either side of the menu, 0 and 9, must give an empty text and not another line.
  EXPECT_EQ(Line(0), "");
  EXPECT_EQ(Line(9), "");
}

// Home goes to the menu bar from a normal field of a screen with icon-menu
// entries, else to the main menu; line 8 has no key hint.
TEST_F(GetEngine, LocalMenuHomeLineFollowsWhatHomeDoes) {
  // The global edit state points at this record until the last line puts the old pointer back.
  // EXPECT carries on after a failure, but an ASSERT added in between would skip that restore.
  static screen_rec shown{};
  shown.v_count = 2;
  const screen_rec* was = edit_state.current_screen;
  edit_state.current_screen = &shown;
  edit_state.scr_hdr.v_count = 2;
  edit_state.v_flds[0] = v_fld{};
  edit_state.v_flds[0].token = TKN_ME;
  edit_state.v_flds[1] = v_fld{};
  edit_state.v_flds[1].token = TKN_STRING;
  const std::string home = std::string(Get_phrase(FPH_Home)).substr(0, 4) + "  ";
  // The value is an index into v_flds: 1 finds the TKN_STRING field, 0 the TKN_ME entry.
  screen_state.dlg_save_location = 1;  // opened from a normal field
  EXPECT_EQ(Line(8), home + "to Menu Bar     ");
  screen_state.dlg_save_location = 0;  // opened from an icon-menu entry
  EXPECT_EQ(Line(8), home + "to Main Menu    ");
  edit_state.v_flds[0].token = TKN_STRING;  // no entries at all
  screen_state.dlg_save_location = -1;
  EXPECT_EQ(Line(8), home + "to Main Menu    ");
  edit_state.current_screen = was;
}

TEST_F(GetEngine, PageUpIndicatorOnlyOnTheLastOfSeveralPages) {
  fld.width = 30;
  screen_state.total_pages = 1;
  Page(1, 5);
  EXPECT_EQ(Get(GEF_Get_pageup_indicator), "");
  EXPECT_EQ(fld.width, 0);
  // The call on a single page has set the width to 0, so it is set anew before the next indicator
  // is drawn.
  fld.width = 30;
  screen_state.total_pages = 3;
  Page(3, 5);
  const std::string t = Get(GEF_Get_pageup_indicator);
  EXPECT_EQ(t, std::string(Get_phrase(FPH_PG_UP_for_previous)) + " 3/3");
  Page(2, 5);
  EXPECT_EQ(Get(GEF_Get_pagedown_indicator), std::string(Get_phrase(FPH_PG_DN_for_more)) + " 2/3");
}

TEST_F(GetEngine, DisplayKindAndDrawingStoresNothing) {
  lcd_state.lcd_display_kind = 0xFF;
  EXPECT_EQ(Get(GEF_Get_display_status), Get_phrase(FPH_Real));
  lcd_state.lcd_display_kind = 1;
  EXPECT_EQ(Get(GEF_Get_display_status), Get_phrase(FPH_Virtual));
  lcd_state.lcd_display_kind = 0xFF;
  Call_get_func(GEF_Ethnet_cfg_screen2);
  EXPECT_EQ(Db_getval(ethe_cfg_scrn2), 0);
  // Clearing N first proves that the getter itself sets it to 1.
  fld.N = 0;
  Call_get_func(GEF_Get_val_and_enab_nav);
  EXPECT_EQ(fld.N, 1);
}

}  // namespace
