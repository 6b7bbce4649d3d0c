// The options dialog: working copies written by Apply under the role's keys,
// dropped by Cancel; its pages; the colour dialog's title; the display font.
#include <string>
#include <vector>

#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrases.h"
#include "platform/ui_dialog.h"
#include "slib/phrase.h"
#include "slib/tasks.h"
#include "tests/win/win_test_env.h"
#include "win/options.h"
#include "win/settings.h"

namespace {

// The peer's entries are plain function pointers and cannot capture, so what they see is passed to
// the tests through these two globals.
std::string colour_title;
int pages = -1;

// Notes the title and returns false without touching the colours.
bool Note_title(host_wnd, uint32_t*, const char* title, uint32_t*) {
  colour_title = title ? title : "(none)";
  return false;
}
// Cancels the dialog itself after counting, as no script is queued that would close it.
void Count_pages(host_wnd dlg, int) {
  pages = Control_item_count(dlg, 108);
  Send_message(dlg, HM_COMMAND, MPH_IDC_Cancel, static_cast<intptr_t>(dlg));
}
const ui_peer colour_peer{nullptr, nullptr, nullptr, Note_title, nullptr, nullptr};
const ui_peer page_peer{Count_pages, nullptr, nullptr, nullptr, nullptr, nullptr};

class Options_dialog_test : public Win_test {
 protected:
  void SetUp() override {
    Win_test::SetUp();
    phrase_reader = Phrase_text_current;
    // The tests switch roles, so the role is kept here and put back in TearDown together with the
    // two option flags they change.
    saved_type = unit_type;
  }
  void TearDown() override {
    Ui_set_peer(nullptr);
    Ui_script_reset();
    unit_type = saved_type;
    options_state.bColorIconsOK = 1;
    options_state.bNoBold = 0;
    Win_test::TearDown();
  }
  // Queues one script that presses the buttons in the given order. It must be queued before the
  // dialog is opened, since Options_dialog returns only once the dialog is closed.
  static void Press(std::vector<int> ids, int resource = 3987) {
    ui_script s{};
    s.kind = SCRIPT_DIALOG;
    s.resource = resource;
    for (int id : ids) s.steps.push_back(dialog_step{STEP_PRESS, id, "", 0});
    Ui_script_queue(s);
  }
  uint8_t saved_type = 0;
};

// Default then Apply writes the role's pair; Cancel writes nothing.
TEST_F(Options_dialog_test, ApplyWritesTheRolesKeysCancelNothing) {
  struct {
    uint8_t role;
    int last;  // Apply or Cancel
    const char* written;
  } cases[] = {
      {JX, MPH_IDC_Apply, "crMmiText=12582912\ncrMmiBk=13164736\n"},
      {QX, MPH_IDC_Apply, "crMmiTextQX=8388608\ncrMmiBkQX=12632256\n"},
      {JX, MPH_IDC_Cancel, ""},
  };
  for (const auto& c : cases) {
    // With an empty file Read_options falls back on the built-in colours, and whatever is found
    // afterwards was written by the dialog.
    Write_ini("");
    unit_type = c.role;
    Read_options();
    Press({MPH_IDC_C_Default, c.last});
    Options_dialog(0);
    const std::string ini = Read_ini();
    if (*c.written) {
      EXPECT_NE(ini.find(c.written), std::string::npos) << ini;
      // The line colours have one key for both roles; only the text and background pair depends on
      // the role.
      EXPECT_NE(ini.find("crLine5=16776960\n"), std::string::npos) << ini;
    } else {
      EXPECT_EQ(ini, "");
    }
  }
  // Cancel left the colours in use as read: the built-in JX pair.
  EXPECT_EQ(options_state.crFgMmi, 0xC00000u);
  // The Default button would have given 13164736, that is 0xC8E0C0, so white shows that the
  // working copy was dropped. This relies on the Cancel case being the last in the table.
  EXPECT_EQ(options_state.crBgMmi, 0xFFFFFFu);
}

TEST_F(Options_dialog_test, PagesByColourDepth) {
  Ui_set_peer(&page_peer);
  for (uint8_t ok : {1, 0}) {
    options_state.bColorIconsOK = ok;
    Options_dialog(0);
    // The third page is there only while bColorIconsOK is set.
    EXPECT_EQ(pages, ok ? 3 : 2);
  }
}

TEST_F(Options_dialog_test, ColourDialogTitledByItsButton) {
  Write_ini("");
  Read_options();
  Ui_set_peer(&colour_peer);
  ui_script s{};
  s.kind = SCRIPT_DIALOG;
  s.resource = 3987;
  // Control 108 lists the pages, so the second page is selected before its button 3992 is pressed.
  // The script ends with Cancel, yet the custom colours must still be in the file.
  s.steps = {
      {STEP_SELECT, 108, "", 1}, {STEP_PRESS, 3992, "", 0}, {STEP_PRESS, MPH_IDC_Cancel, "", 0}};
  Ui_script_queue(s);
  Options_dialog(0);
  EXPECT_EQ(colour_title, "Trace 1");
  // The custom colours are written after every colour dialog.
  EXPECT_NE(Read_ini().find("cr16=0\n"), std::string::npos) << Read_ini();
}

TEST_F(Options_dialog_test, BoldFontComesBackAt400BelowEightBits) {
  for (uint8_t no_bold : {0, 1}) {
    options_state.bNoBold = no_bold;
    ui_script s{};
    s.kind = SCRIPT_FONT;
    s.font = font_choice{"DejaVu Sans Mono", 18, 700};
    Ui_script_queue(s);
    Choose_lcd_font();
    // The weight of 700 is kept only while bNoBold is 0; otherwise it becomes 400, and the face
    // stays as chosen.
    EXPECT_EQ(options_state.lcd_font.weight, no_bold ? 400 : 700);
    EXPECT_STREQ(options_state.lcd_font.face, "DejaVu Sans Mono");
  }
}

}  // namespace
