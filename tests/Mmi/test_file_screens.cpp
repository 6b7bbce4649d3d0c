// The file screens: the action field of a listed file in both roles, the
// delete box, the text-update row, the file command's message and the text
// viewer's loader.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/glput_link.h"
#include "Database/hooks/hooks.h"
#include "Mmi/act/file_puts.h"
#include "Mmi/act/file_screens.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/fld_edit.h"
#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "tests/Mmi/scr_fn_env.h"
#include "tests/test_dir.h"

namespace {

// Drives the file screens through the put, get and enter dispatchers, using a temporary directory
// and a ROW_DBIF handler that records the messages it receives. The fixture points both the device
// directory and szDbPath at that directory, and puts the saved globals back afterwards. Commands
// that travel as messages show up only once the queue is drained, so tests loop on
// Run_pending_task before they read handed or asked. TextViewer builds on the same fixture to
// check how a file is loaded, split into lines and kept across screen changes.
std::vector<msg_buf> handed;
int text_loads = 0;
std::vector<std::string> broadcast;  // texts of the global puts of the command parameter

class FileScreens : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    role = unit_type;
    uconn = mmi_link.uconn;
    mmi_link.uconn = [] { return 0; };
    saved_hook = hook_link;
    // Counts local loads, so the text-update test can prove that the remote window ran none.
    hook_link.load_text_update = [] { text_loads++; };
    text_loads = 0;
    dir = Make_test_dir("qx_files_");
    // This path and szDbPath below both name the test directory and end in a slash, so a file
    // written as dir + "/x" is found through either.
    std::snprintf(tagged_text_state.device_file_dir, sizeof tagged_text_state.device_file_dir,
                  "%s/", dir.c_str());
    db_path = szDbPath;
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    // Address 3 reappears in the high byte of the expected message addresses, as in 3 * 256 + 200
    // = 968.
    this_unit_addr = 3;
    handed.clear();
    Tasking_reset();  // an empty queue, whatever an earlier test left
    // The message is copied so that a test can inspect it after the task has returned; a call
    // without a message records nothing.
    Set_task_procedure(ROW_DBIF, [](msg_buf* m) {
      if (m) handed.push_back(*m);
    });
  }
  void TearDown() override {
    Set_task_procedure(ROW_DBIF, nullptr);
    Tasking_reset();
    this_unit_addr = 0;
    unit_type = role;
    mmi_link.uconn = uconn;
    hook_link = saved_hook;
    tagged_text_state.device_file_dir[0] = 0;
    std::snprintf(szDbPath, sizeof szDbPath, "%s", db_path.c_str());
    Remove_test_dir(dir);
    // A test may leave a question open or a screen selected, and the next one must not start
    // inside it.
    edit_state.msgbox = msgbox_rec{};
    edit_state.current_screen = nullptr;
  }
  void On(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
  // Puts a name into the listing and raises the column's count only when the row lies beyond it.
  // Listed(17, 1, ...) makes the count 17 without filling rows 1 to 16.
  static void Listed(int32_t row, int32_t col, const char* name) {
    Db_puts(name, octl_dir_result, row, col);
    if (Db_getval(octl_dir_result_num, col) < row) Db_raw_put(octl_dir_result_num, row, col);
  }
  std::string dir, db_path;
  uint8_t role;
  int (*uconn)();
  hook_links saved_hook;
};

TEST_F(FileScreens, TheirIdsRunTheirOwnFunctions) {
  for (int id :
       {PUF_Put_dir_location, PUF_File_cmd, PUF_display_text_file, PUF_goto_file_screens,
        PUF_Load_text_update_file, PUF_Put_read_write_val, PUF_Put_mmi_filepath,
        PUF_Put_cfg_filename, PUF_clear_file_error, PUF_read_write_ovex_rivo, ENF_get_all_files,
        ENF_Get_file_details, ENF_Init_txview_from_file, ENF_Clear_dir_count})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(FileScreens, CopyingIsOnlyForTheRemoteWindowAndSendsTheFileCommand) {
  Listed(2, 1, "notes.txt");
  Page(1, 15);
  fld.o = 2;
  edit_state.fld_val_buf.value = 3;
  unit_type = QX;
  Call_put_func(PUF_File_cmd);
  // Draining matters even where nothing is expected: a message sent by mistake would otherwise
  // still sit in the queue and handed would look empty. The name is taken over in this role too,
  // only the command is not sent.
  while (Run_pending_task()) {
  }
  EXPECT_TRUE(handed.empty());
  EXPECT_STREQ(screen_state.lists.mmi_filepath, "notes.txt");
  // Location 1 expects code 8 with direction 1, location 0 expects code 3 with direction 0. The
  // code travels in the body, the direction in cmdret.
  const struct {
    int location;
    uint8_t code, direction;
  } cases[] = {{1, 8, 1}, {0, 3, 0}};
  unit_type = JX;
  this_QX_connport = 2;
  for (const auto& c : cases) {
    handed.clear();
    Db_raw_put(octl_dir_location, c.location);
    Call_put_func(PUF_File_cmd);
    while (Run_pending_task()) {
    }
    ASSERT_EQ(handed.size(), 1u) << c.location;
    const msg_buf& m = handed[0];
    EXPECT_EQ(m.fc, FILECMD_FROM_Velkor);
    EXPECT_EQ(m.sndr, 3 * 256 + 200);
    EXPECT_EQ(m.rcvr, 3 * 256 + 200);
    EXPECT_EQ(m.cmdret, c.direction);
    // The connection port fills the bits from 6 up: port 2 gives 128, plus 3 makes 131.
    EXPECT_EQ(m.flags, (2 << 6) | 3);
    // Built with the explicit length because the body holds zero bytes. The expected 14 bytes are
    // the code, three zeros, the nine letters of the name and its terminator.
    const std::string body(reinterpret_cast<const char*>(m.body), m.len);
    const std::string want = std::string({static_cast<char>(c.code), 0, 0, 0}) + "notes.txt" + '\0';
    EXPECT_EQ(body, want);
  }
  // TearDown does not reset the port, so the test does it here.
  this_QX_connport = 0;
}

// The digit typed into a listed file's action field, as the number editor
// takes it under the limits the field's value function sets.
TEST_F(FileScreens, OnlyTheRemoteWindowOffersCopying) {
  // The role sets the upper limit: 2 for QX, 3 for JX. A digit above it leaves the value at 0.
  const struct {
    uint8_t role;
    int key, taken;
  } cases[] = {{QX, '3', 0}, {QX, '2', 2}, {JX, '3', 3}, {JX, '4', 0}};
  fld.token = TKN_INT;
  fld.width = 1;
  for (const auto& c : cases) {
    unit_type = c.role;
    Call_get_func(GEF_Get_file_action);
    EXPECT_EQ(edit_state.fld_val_buf.value, 0);
    // The getter has just set the value and its limits; the editor works on this copy, so the
    // limits must be copied before the key arrives.
    edit_state.edit_val_buf = edit_state.fld_val_buf;
    edit_state.edit_mode = 0;
    // The editor returns 1 for a refused digit as well, so only the value below tells whether it
    // was taken.
    ASSERT_EQ(Edit_int_fld(c.key), 1);
    EXPECT_EQ(edit_state.edit_val_buf.value, c.taken) << int{c.role} << " " << char(c.key);
  }
  edit_state.edit_mode = 0;
}

TEST_F(FileScreens, InfoLeadsToTheDetailOfTheRowOnItsPage) {
  // Row 17 is the second field of page 2 with 15 rows a page: (2 - 1) * 15 + 2.
  Listed(17, 1, "a.edf");
  Page(2, 15);
  fld.o = 2;
  edit_state.fld_val_buf.value = 1;
  Call_put_func(PUF_File_cmd);
  EXPECT_EQ(edit_state.cur_dim[DK_FILES], 17);
  EXPECT_EQ(Screen_number(Get_screen_rec(fld.enter)), 90352);
}

TEST_F(FileScreens, AWebDeleteRemovesOnlyTheWebFile) {
  // The same name exists in both directories with different text, so each read shows which copy
  // was removed.
  Write_file(dir + "/page.htm", "device dir");
  ASSERT_EQ(system(("mkdir -p '" + dir + "/User/html'").c_str()), 0);
  Write_file(dir + "/User/html/page.htm", "web");
  Listed(1, 1, "page.htm");
  fld.o = 1;
  Page(1, 15);
  edit_state.fld_val_buf.value = 2;
  On(90355);
  Call_put_func(PUF_File_cmd);
  // The command only opens the question; the file goes when the answer function receives '1'.
  // Another key such as '5' leaves it in place.
  ASSERT_EQ(edit_state.msgbox.answer, Answer_file_delete);
  Answer_file_delete('5');
  EXPECT_EQ(Read_file(dir + "/User/html/page.htm"), "web");
  Answer_file_delete('1');
  EXPECT_EQ(Read_file(dir + "/User/html/page.htm"), "");
  EXPECT_EQ(Read_file(dir + "/page.htm"), "device dir");
  // The directory follows the screen shown when the answer arrives: with the same name still
  // chosen, 90350 leads to the device directory where 90355 led to the web one.
  On(90350);
  Answer_file_delete('1');
  EXPECT_EQ(Read_file(dir + "/page.htm"), "");
}

TEST_F(FileScreens, TheRemoteTextUpdateRowAsksTheUnit) {
  unit_type = JX;
  fld.o = 1;
  broadcast.clear();
  const glput_queue_fn was = glput_queue;
  glput_queue = [](const void* val, int32_t pidx, int, int32_t, int32_t, int32_t, int32_t) {
    // Puts of other parameters are ignored, so the count below covers the command parameter alone.
    if (pidx == Db_pidx(dbsy_simple_global_command))
      broadcast.push_back(static_cast<const char*>(val));
  };
  Call_put_func(PUF_Load_text_update_file);
  // Restored before the assertions, because a failed ASSERT leaves the test at once and the
  // replacement would stay installed.
  glput_queue = was;
  ASSERT_EQ(broadcast.size(), 1u);
  EXPECT_EQ(broadcast[0], "LOADVELKORTEXTUPD");
  EXPECT_EQ(text_loads, 0);  // the window loads nothing
}

TEST_F(FileScreens, FileNamesMustBePlain) {
  // Separators, a colon and an empty name are refused. The last two rows mark the length limit: 20
  // characters pass, 21 do not.
  const struct {
    const char* text;
    bool kept;
  } cases[] = {{"site", true},
               {"../x", false},
               {"a/b", false},
               {"a\\b", false},
               {"c:x", false},
               {"", false},
               {"abcdefghijklmnopqrst", true},
               {"abcdefghijklmnopqrstu", false}};
  for (const auto& c : cases) {
    // A known earlier name shows that a refused entry leaves the stored one unchanged.
    std::snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "old");
    std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "%s", c.text);
    Call_put_func(PUF_Put_mmi_filepath);
    EXPECT_STREQ(screen_state.lists.mmi_filepath, c.kept ? c.text : "old") << c.text;
  }
}

std::vector<msg_buf> asked;  // requests handed to the link towards the viewed unit

// In the remote-window role the listing and the details are also asked of
// the viewed unit's point-list task, through the link of its connection.
TEST_F(FileScreens, TheRemoteWindowAsksTheViewedUnitForListingAndDetails) {
  asked.clear();
  // The fixture does not restore this row's procedure, so it is saved here and put back at the
  // end.
  const task_proc link_proc = task_table[ROW_ETHR].proc;
  Set_task_procedure(ROW_ETHR, [](msg_buf* m) {
    if (m) asked.push_back(*m);
  });
  this_QX_addr = 5;
  this_QX_connport = 2;
  Listed(1, 1, "a.edf");
  edit_state.cur_dim[DK_FILES] = 1;
  // Set to 1 although the request from 90350 must carry 0: the expected byte goes with the screen,
  // not with this value.
  Db_raw_put(octl_dir_location, 1);
  const struct {
    uint8_t role;
    int32_t screen, enter;
    func_code fc;
    // A listing request is one location byte; a details request is that byte, the name and its
    // terminator. Seven is given as the length because a plain C string would end at the leading
    // zero.
    std::string body;
  } cases[] = {
      {JX, 90350, ENF_get_all_files, FC_LIST_FILES, std::string(1, '\0')},
      {JX, 90355, ENF_get_all_files, FC_LIST_FILES, "\x01"},
      {JX, 90352, ENF_Get_file_details, FC_FILE_DETAILS, std::string("\0a.edf\0", 7)},
      {QX, 90350, ENF_get_all_files, FC_NONE, ""},
      {QX, 90352, ENF_Get_file_details, FC_NONE, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen * 10 + (c.role == JX));
    asked.clear();
    unit_type = c.role;
    On(c.screen);
    lcd_state.refresh_mode = 5;  // a new screen: asked at once
    Call_enter_func(c.enter);
    while (Run_pending_task()) {
    }
    if (c.fc == FC_NONE) {
      EXPECT_TRUE(asked.empty());
      continue;
    }
    ASSERT_EQ(asked.size(), 1u);
    const msg_buf& m = asked[0];
    EXPECT_EQ(m.fc, c.fc);
    EXPECT_EQ(m.sndr, 3 * 256 + 201);
    // The viewed unit's address 5 is the high byte of the receiver, 5 * 256 + 215 = 1495, while
    // the sender keeps this unit's address 3.
    EXPECT_EQ(m.rcvr, 5 * 256 + 215);
    EXPECT_EQ(m.flags, (2 << 6) | 1);
    EXPECT_EQ(m.cmdret, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.body), m.len), c.body);
  }
  Set_task_procedure(ROW_ETHR, link_proc);
  this_QX_addr = 0;
  this_QX_connport = 0;
  lcd_state.refresh_mode = 0;
}

class TextViewer : public FileScreens {
 protected:
  const txview_rec& T() { return screen_state.txview; }
  // Lines are numbered from 1 while line_start counts from 0. The text ends at a newline or at the
  // loaded length, and n must not exceed the line count.
  std::string Line(int n) {
    const int32_t s = T().line_start[n - 1];
    std::string l;
    for (int32_t p = s; p < T().length && T().text[p] != '\n'; p++) l += T().text[p];
    return l;
  }
};

TEST_F(TextViewer, LinesAndTheWidestLineAreCounted) {
  // A final newline opens one more, empty line, so three written lines count as four. Columns give
  // the widest line, without its newline.
  const struct {
    const char* what;
    std::string text;
    int lines, columns;
    const char* line2;
  } cases[] = {
      {"one line without newline", "hello world", 1, 11, ""},
      {"three lines", "a\nlonger line\nmid\n", 4, 11, "longer line"},
      {"empty lines", "\n\nxy", 3, 2, ""},
  };
  for (const auto& c : cases) {
    Write_file(dir + "/f.txt", c.text);
    EXPECT_EQ(Load_txview_file((dir + "/f.txt").c_str()), static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(T().lines, c.lines) << c.what;
    EXPECT_EQ(T().columns, c.columns) << c.what;
    if (c.lines > 1) {
      EXPECT_EQ(Line(2), c.line2) << c.what;
    }
  }
}

// Counting the character's three file bytes would give 5 columns instead of 4. The literal is
// split after the mark because a and b are hex digits and would extend the last escape.
TEST_F(TextViewer, AByteOrderMarkIsConvertedAndDoubleByteCharactersCountTwo) {
  // "ab", then a character outside Latin-1 the display holds as two bytes.
  Write_file(dir + "/u.txt",
             "\xEF\xBB\xBF"
             "ab\xE4\xB8\x80");
  Load_txview_file((dir + "/u.txt").c_str());
  EXPECT_EQ(T().lines, 1);
  EXPECT_EQ(T().columns, 4);
  EXPECT_NE(std::string(T().text, T().length).find("ab"), std::string::npos);
  EXPECT_EQ(std::string(T().text, T().length).find("\xEF\xBB\xBF"), std::string::npos);
}

TEST_F(TextViewer, TheLogTellsWhatWasRead) {
  const std::string path = dir + "/notes.txt";
  Write_file(path, "one\ntwo\nthree");
  Log_capture(true);
  // Empties the capture first, so the comparison sees only what the two loads write.
  Log_capture_take();
  Load_txview_file(path.c_str());
  Load_txview_file((dir + "/none.txt").c_str());  // a missing file logs nothing
  const std::string log = Log_capture_take();
  Log_capture(false);
  EXPECT_EQ(log, "Read 13 bytes from " + path + " ..\n");
}

TEST_F(TextViewer, ALongFileIsCutAtItsLimit) {
  Write_file(dir + "/big.txt", std::string(TXVIEW_TEXT_MAX + 500, 'x'));
  // The 500 characters beyond the limit are dropped and the return value is the length kept. With
  // no newline, the one line is as wide as the whole text.
  EXPECT_EQ(Load_txview_file((dir + "/big.txt").c_str()), TXVIEW_TEXT_MAX);
  EXPECT_EQ(T().columns, TXVIEW_TEXT_MAX);
  // A failed load also clears the text of the previous file: no lines remain, not even an empty
  // one.
  EXPECT_EQ(Load_txview_file((dir + "/none.txt").c_str()), 0);
  EXPECT_EQ(T().lines, 0);
}

TEST_F(TextViewer, ReenteringKeepsTextAndScroll) {
  Write_file(dir + "/notes.txt", "one\ntwo\nthree");
  Listed(1, 1, "notes.txt");
  edit_state.cur_dim[DK_FILES] = 1;
  On(90353);
  screen_state.previous_screen = nullptr;
  Call_enter_func(ENF_Init_txview_from_file);
  ASSERT_EQ(T().lines, 3);
  screen_state.txview.first_line = 2;
  // The file changes on disk while the text is held, so the line count tells a reload (1) from
  // kept text (3). The choice hangs on previous_screen: equal to the current screen keeps text and
  // scroll, null loads again from the top.
  Write_file(dir + "/notes.txt", "changed");
  screen_state.previous_screen = edit_state.current_screen;  // back from a dialog
  Call_enter_func(ENF_Init_txview_from_file);
  EXPECT_EQ(T().lines, 3);
  EXPECT_EQ(T().first_line, 2);
  screen_state.previous_screen = nullptr;  // entered anew
  Call_enter_func(ENF_Init_txview_from_file);
  EXPECT_EQ(T().lines, 1);
  EXPECT_EQ(T().first_line, 0);
}

}  // namespace
