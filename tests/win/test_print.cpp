// Printing: the page rectangle, the points listing and the picture page
// drawn on a recording canvas, and whole jobs into files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/engine/units_display.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrases.h"
#include "platform/ui_dialog.h"
#include "slib/phrase.h"
#include "tests/Database/engine_fixture.h"
#include "tests/test_dir.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/msgbox.h"
#include "win/print.h"
#include "win/startup.h"

namespace {

// Counts the names in a directory that don't start with a dot, which leaves out "." and "..". A
// directory that cannot be opened gives -1, so a test expecting 0 also proves that the directory
// is still there.
int Dir_entries(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  int n = 0;
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// Drawing goes to rc, which keeps each call as a line of text; dc wraps rc as the printer and page
// covers the whole sheet. The tests read the result back through Texts and Count.
class Print : public EngineTest {
 protected:
  void SetUp() override {
    // The engine comes up first, since the lines below write into its database.
    EngineTest::SetUp();
    Init_moi_names();
    phrase_reader = Phrase_text_current;  // whatever ran before
    MonReads = MonWrites = 0;
    // Every board point free.
    for (int t = 0; t <= 16; t++)
      if (bptype_defs[t].pnum[0]) Db_putdefault(bptype_defs[t].pnum[0], IDX_BPINDEX, IDX_ALL);
    dc = print_dc{&rc, PAGE_W, PAGE_H, PAGE_DPI, PAGE_DPI, 0};
  }
  // Makes point b of type t exist: its board-point code, the type's entry under its class, then
  // its name. The ASSERT leaves just this helper when it fails; the calling test runs on.
  void Allocate(int t, int b, int code, const char* name) {
    Db_raw_put(bptype_defs[t].pnum[0], code, b);
    // The type that holds the board point of its class.
    Db_raw_put(dbsy_nclass_ntype, t, bptype_defs[t].pclass + 1, b);
    ASSERT_EQ(Db_puts(name, bptype_defs[t].pnum[3], IDX_BPINDEX, b), DB_AOK);
  }
  // The texts drawn, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const std::string& c : rc.calls) {
      // rfind with position 0 is a prefix test: it looks at the start of the string and nowhere
      // else.
      if (c.rfind("text ", 0) != 0) continue;
      // Takes what lies between the first and the last quote, so a quote inside the drawn text
      // survives.
      const size_t q = c.find('"'), e = c.rfind('"');
      out.push_back(c.substr(q + 1, e - q - 1));
    }
    return out;
  }
  // Compares whole recorded lines, so it suits calls without arguments such as "start page".
  size_t Count(const std::string& call) const {
    size_t n = 0;
    for (const std::string& c : rc.calls) n += c == call;
    return n;
  }
  Recording_canvas rc{PAGE_W, PAGE_H, PAGE_DPI};
  print_dc dc{};
  const page_rect page{0, 0, PAGE_W, PAGE_H};
};

// Selector 1 keeps the picture's proportions at full page width: 640 x 480 on 2480 gives 2480 *
// 480 / 640 = 1860, and 440 x 504 gives 2840.7, cut to 2840. Selector 2 multiplies by the factors:
// 640 * 3 and 480 * 4 are both 1920. Selector 0 and an unknown one fill the page.
TEST(Printer_scale, Selectors) {
  print_dc dc{nullptr, 2480, 3508, 300, 300, 0};
  print_state.page_scale_x = 3, print_state.page_scale_y = 4;
  struct scale_case {
    int selector;
    int32_t cw, ch;
    page_rect want;
  };
  const scale_case cases[] = {
      {1, 640, 480, {0, 0, 2480, 1860}}, {1, 440, 504, {0, 0, 2480, 2840}},
      {2, 640, 480, {0, 0, 1920, 1920}}, {0, 640, 480, {0, 0, 2480, 3508}},
      {7, 640, 480, {0, 0, 2480, 3508}},
  };
  for (const scale_case& k : cases) {
    const page_rect r = Printer_scale(&dc, k.selector, k.cw, k.ch);
    EXPECT_EQ(r.right, k.want.right) << k.selector << " " << k.cw;
    EXPECT_EQ(r.bottom, k.want.bottom) << k.selector << " " << k.cw;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
  }
  EXPECT_EQ(Page_selector(MPH_IDC_Best_Fit), 1);
  EXPECT_EQ(Page_selector(MPH_IDC_Scale), 2);
  EXPECT_EQ(Page_selector(MPH_IDC_Stretch_to_Page), 0);
  // With no choice made yet the selector is the same as for stretching to the page.
  EXPECT_EQ(Page_selector(0), 0);
  // print_state is global, so the factors are put back for the tests that follow.
  print_state.page_scale_x = print_state.page_scale_y = 0;
}

// One relay output and one point of type 4 are listed, then their lines are picked out by name and
// checked column by column.
TEST_F(Print, ListingColumns) {
  Allocate(1, 1, 200 + 100 * 1 + 1, "Pump1");
  Db_putval(1, digi_bcast, IDX_BPINDEX, 1);
  Db_putval(14, digi_value_type, IDX_BPINDEX, 1);
  Allocate(4, 1, 5, "Case 1");
  // The three dimensions 1, 2, 1 stored for the point are the subscripts of the setpoint written
  // below, whose value the listing must show.
  Db_putval(1, boot_octl_dim1, 1);
  Db_putval(2, boot_octl_dim2, 1);
  Db_putval(1, boot_octl_dim3, 1);
  Db_putfval(40.0f, rfzmx_temp_target_sp, 1, 2, 1);
  Print_points_listing(&dc, page);
  const std::vector<std::string> texts = Texts();
  std::string ro, zmx;
  for (const std::string& t : texts) {
    if (t.find("Pump1") != std::string::npos) ro = t;
    if (t.find("Case 1") != std::string::npos) zmx = t;
  }
  ASSERT_FALSE(ro.empty());
  EXPECT_EQ(ro.find("Pump1"), 7u);
  // Compares as many characters as the expected text has, leaving the padding after it open.
  EXPECT_EQ(ro.substr(26, strlen(Bcast_text(1))), Bcast_text(1));
  // Taking the rest of the line also checks that nothing follows the last column.
  EXPECT_EQ(ro.substr(38), Relay_type_text(14));
  ASSERT_FALSE(zmx.empty());
  EXPECT_EQ(zmx.find("Case 1"), 7u);
  char target[16];
  // The expected value goes through the same unit conversion, so the test holds whichever display
  // units are in force.
  snprintf(target, sizeof target, "%5.1f", Units_to_display(40.0f, 18));
  EXPECT_EQ(zmx.substr(39), target);
  EXPECT_EQ(Count("start page"), 2u);  // each type on its own page
  EXPECT_EQ(dc.pages, 2);
}

// A page holds 50 relay lines, so the 51st opens a second page, and the input starts a third
// although the second has room left.
TEST_F(Print, FiftyOneRelaysTakeTwoPagesAndTheNextTypeANewOne) {
  for (int b = 1; b <= 51; b++) {
    char name[8];
    snprintf(name, sizeof name, "R%02d", b);
    // Gives each relay its own code, eight to a row of the formula: b = 1 gives 301, b = 8 gives
    // 1001, b = 9 gives 302 and b = 51 gives 507.
    Allocate(1, b, 200 + 100 * (1 + (b - 1) % 8) + 1 + (b - 1) / 8, name);
  }
  // Code 301 is also that of relay 1; the two belong to different types.
  Allocate(0, 1, 301, "In1");
  Print_points_listing(&dc, page);
  EXPECT_EQ(Count("start page"), 3u);
  EXPECT_EQ(Count("end page"), 3u);
  const std::vector<std::string> texts = Texts();
  const std::string title = Get_phrase(FPH_Relay_Outputs);
  int titles = 0, headings = 0;
  for (const std::string& t : texts) {
    titles += t == title;
    headings += t.rfind("Bd-Pt  Name", 0) == 0;
  }
  EXPECT_EQ(titles, 2);    // repeated on the second page
  EXPECT_EQ(headings, 3);  // and the inputs' page has its own
  // The 51st point is the only one on the second page: after the second
  // start of a page.
  size_t second = 0, seen = 0;
  for (size_t i = 0; i < rc.calls.size(); i++)
    if (rc.calls[i] == "start page" && ++seen == 2) second = i;
  std::string after;
  for (size_t i = second; i < rc.calls.size(); i++)
    if (rc.calls[i].find("\"R51") != std::string::npos ||
        rc.calls[i].find(" R51") != std::string::npos)
      after = rc.calls[i];
  EXPECT_FALSE(after.empty());
}

// SetUp has freed every point, so the listing must not even start a page.
TEST_F(Print, NoPointsNoPage) {
  Print_points_listing(&dc, page);
  EXPECT_TRUE(rc.calls.empty());
  EXPECT_EQ(dc.pages, 0);
}

TEST_F(Print, PictureHeaderLines) {
  // The current screen is global; it is put back at the end along with the mode and the session
  // flag.
  const screen_rec* saved = edit_state.current_screen;
  edit_state.current_screen = Get_screen_rec(Find_screen_moi(1));
  ASSERT_NE(edit_state.current_screen, nullptr);
  char first[128];
  snprintf(first, sizeof first, "%s #%02d-%04d  %s", Get_phrase(FPH_Screen),
           edit_state.current_screen->nn, edit_state.current_screen->nnnn,
           edit_state.current_screen->title);
  struct header_case {
    int mode, session;
    size_t lines;  // header lines drawn
  };
  // Mode 1 prints no header, mode 0 without a session just the screen's title line, and mode 0
  // with a session all five lines.
  for (const header_case& k : {header_case{1, 1, 0}, header_case{0, 0, 1}, header_case{0, 1, 5}}) {
    // The canvas and page count are shared by the three cases, so both are cleared to make each
    // case count its own page.
    rc.calls.clear();
    dc.pages = 0;
    lcd_state.mode = k.mode;
    startup_state.useSession = k.session;
    Print_picture_page(&dc, page);
    const std::vector<std::string> texts = Texts();
    size_t lines = 0;
    for (const std::string& t : texts)
      lines += t == first || t.rfind("Access type: ", 0) == 0 || t.rfind("Num of ", 0) == 0 ||
               t.rfind("Refresh on clock: ", 0) == 0;
    EXPECT_EQ(lines, k.lines) << k.mode << " " << k.session;
    if (k.lines == 5) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), first), texts.end());
      EXPECT_NE(std::find(texts.begin(), texts.end(), "Access type: General"), texts.end());
    }
    EXPECT_EQ(dc.pages, 1);
    // The flag changes how rows of text are drawn, so it must be off again once the page is done.
    EXPECT_EQ(lcd_back_state.bPrinting, 0);
  }
  lcd_state.mode = 0;
  startup_state.useSession = 0;
  edit_state.current_screen = saved;
}

// On paper each character of a run goes to its own cell: the printing
// font's advances need not add up to whole cells, so a row drawn in one call
// ran past its background (the clock's "PM" came out white on white).
TEST_F(Print, PrintedRowPutsEveryCharacterInItsCell) {
  const lcd_geometry saved = lcd_sizes_state.lcd;
  Canvas* saved_target = lcd_back_state.lcd_target;
  // Cells are 42 x 70 with a quarter offset of 10 x 17, sizes chosen here so that the positions
  // below can be worked out by hand.
  lcd_sizes_state.lcd.chr_w = lcd_sizes_state.lcd.fnt_w = 42, lcd_sizes_state.lcd.chr_h = 70;
  lcd_sizes_state.lcd.quarter_w = 10, lcd_sizes_state.lcd.quarter_h = 17;
  lcd_back_state.lcd_target = &rc;
  lcd_back_state.bPrinting = 1;
  const char row[] = "12:00 PM";
  Lcd_text_run(32 * lcd_sizes_state.lcd.chr_w, 0, reinterpret_cast<const uint8_t*>(row), 8, 1);
  // The globals go back before the first assertion, because a failing ASSERT returns at once and
  // would leave them changed for later tests.
  lcd_back_state.bPrinting = 0;
  lcd_back_state.lcd_target = saved_target;
  lcd_sizes_state.lcd = saved;
  std::vector<std::string> texts;
  for (const std::string& c : rc.calls)
    if (c.rfind("text ", 0) == 0) texts.push_back(c);
  ASSERT_EQ(texts.size(), 8u);
  for (int i = 0; i < 8; i++) {
    // The run starts at column 32, so the "1" belongs at x = 10 + 32 * 42 = 1354 and the final "M"
    // at 10 + 39 * 42 = 1648. The space gets a call of its own too.
    const std::string at = "text " + std::to_string(10 + (32 + i) * 42) + " 17 ";
    EXPECT_EQ(texts[static_cast<size_t>(i)].rfind(at, 0), 0u) << texts[static_cast<size_t>(i)];
    EXPECT_NE(texts[static_cast<size_t>(i)].find(std::string("\"") + row[i] + "\""),
              std::string::npos)
        << texts[static_cast<size_t>(i)];
  }
}

// Runs whole jobs into a fresh directory, with message boxes kept for inspection through
// Msg_box_last.
class Print_job : public Print {
 protected:
  void SetUp() override {
    Print::SetUp();
    dir = Make_test_dir("qx_print_");
    Msg_box_set_print(false);
    Msg_box_reset();
  }
  void TearDown() override {
    // The hook is global; clearing it here keeps it from cancelling the next test's job, even when
    // this test stopped early.
    print_page_hook = nullptr;
    Remove_test_dir(dir);
    Print::TearDown();
  }
  bool Exists(const std::string& name) {
    struct stat st;
    return stat((dir + "/" + name).c_str(), &st) == 0;
  }
  // Counts which of the names these tests can produce exist: the single PDF and the numbered PNG
  // pages.
  int Files() {
    int n = 0;
    for (const char* f : {"l.pdf", "l-001.png", "l-002.png", "l-003.png"}) n += Exists(f);
    return n;
  }
  std::string dir;
};

TEST_F(Print_job, ListingFilesAndTheirFailures) {
  // Nothing to print: no file.
  EXPECT_FALSE(Print_screen(0, (dir + "/l.pdf").c_str(), 1, 1));
  EXPECT_EQ(Files(), 0);
  // Two types make two pages: one PDF holds both, while PNG output becomes one numbered file per
  // page.
  Allocate(1, 1, 301, "R1");
  Allocate(0, 1, 301, "I1");
  EXPECT_TRUE(Print_screen(0, (dir + "/l.pdf").c_str(), 1, 1));
  EXPECT_TRUE(Exists("l.pdf"));
  EXPECT_TRUE(Print_screen(0, (dir + "/l.png").c_str(), 1, 1));
  EXPECT_TRUE(Exists("l-001.png"));
  EXPECT_TRUE(Exists("l-002.png"));
  EXPECT_FALSE(Exists("l-003.png"));
  // A file that cannot be made, or a name of neither kind.
  for (const std::string& bad : {dir + "/none/l.pdf", dir + "/l.txt", std::string()}) {
    // Cleared on each round, so the message checked below comes from this name and not from the
    // one before.
    Msg_box_reset();
    EXPECT_FALSE(Print_screen(0, bad.c_str(), 1, 1)) << bad;
    EXPECT_EQ(Msg_box_last().text, "Unable to start print job") << bad;
  }
}

// The menu's print: a job that cannot start fails the command (after its
// message); a cancelled print dialog does not.
TEST_F(Print_job, APrintThatCannotStartFailsTheCommand) {
  // Print_dialog returns -1 when the job cannot start, 1 when it printed and 0 when cancelled.
  // Each queued script answers one dialog, so the third call finds none.
  Allocate(1, 1, 301, "R1");
  ui_script s{};
  s.kind = SCRIPT_PRINT;
  s.print = print_choice{dir + "/none/l.pdf", 1};
  Ui_script_queue(s);
  EXPECT_EQ(Print_dialog(1), -1);
  EXPECT_EQ(Msg_box_last().caption, "Error");
  EXPECT_EQ(Msg_box_last().text, "Unable to start print job");
  s.print = print_choice{dir + "/l.pdf", 1};
  Ui_script_queue(s);
  EXPECT_EQ(Print_dialog(1), 1);
  EXPECT_TRUE(Exists("l.pdf"));
  EXPECT_EQ(Print_dialog(1), 0);  // no answer: cancelled
  Ui_script_reset();
}

TEST_F(Print_job, ACancelledJobLeavesNoFile) {
  Allocate(1, 1, 301, "R1");
  Allocate(0, 1, 301, "I1");
  // Presses Cancel in the job's own progress dialog from the page hook, while the job is still
  // running.
  print_page_hook = [](int) { Send_message(print_state.hDlgPrint, HM_COMMAND, MPH_IDC_Cancel, 0); };
  EXPECT_FALSE(Print_screen(0, (dir + "/l.png").c_str(), 1, 1));
  EXPECT_FALSE(Print_screen(0, (dir + "/l.pdf").c_str(), 2, 1));
  EXPECT_EQ(Files(), 0);
  // Nothing of the temporaries is left either.
  EXPECT_EQ(Dir_entries(dir), 0);
}

// The starting factors 7 and 8 differ from each other and from the typed 3, so a field that is
// overwritten or mixed up shows.
TEST_F(Print_job, PageSetupKeepsTheChoiceAndFactorsOfFilledFields) {
  print_state.page_setup_choice = 0;
  print_state.page_scale_x = 7, print_state.page_scale_y = 8;
  // Queues the button presses and field entries that the next page setup dialog will replay.
  auto answer = [](std::vector<dialog_step> steps) {
    ui_script s{};
    s.kind = SCRIPT_DIALOG;
    s.resource = 4002;
    s.steps = std::move(steps);
    Ui_script_queue(s);
  };
  // Scale with X only: Y keeps its factor.
  answer({{STEP_PRESS, MPH_IDC_Scale, "", 0},
          {STEP_SET, 109, "3", 0},
          {STEP_PRESS, MPH_IDC_OK, "", 0}});
  EXPECT_EQ(Page_setup_dialog(), 1);
  EXPECT_EQ(print_state.page_setup_choice, MPH_IDC_Scale);
  // The 3 typed into field 109 replaces the 7; the untouched Y field leaves its 8.
  EXPECT_EQ(print_state.page_scale_x, 3);
  EXPECT_EQ(print_state.page_scale_y, 8);
  // Cancel changes nothing; the fields open empty with Best Fit checked.
  answer({{STEP_PRESS, MPH_IDC_Stretch_to_Page, "", 0}, {STEP_PRESS, MPH_IDC_Cancel, "", 0}});
  EXPECT_EQ(Page_setup_dialog(), 0);
  // Stretch to Page was pressed before Cancel, yet the stored choice is still Scale.
  EXPECT_EQ(print_state.page_setup_choice, MPH_IDC_Scale);
  answer({{STEP_PRESS, MPH_IDC_OK, "", 0}});
  EXPECT_EQ(Page_setup_dialog(), 1);
  // OK alone stores Best Fit although Scale was the stored choice: the dialog opens with its own
  // default, not with the last choice. The empty X field keeps the 3.
  EXPECT_EQ(print_state.page_setup_choice, MPH_IDC_Best_Fit);
  EXPECT_EQ(print_state.page_scale_x, 3);
  print_state.page_setup_choice = 0;
  print_state.page_scale_x = print_state.page_scale_y = 0;
  Ui_script_reset();
}

}  // namespace
