// The load-database wizard of the remote window: its three screens, the load
// request, the stream staged in blocks on the transfer dialog's timer, the
// reset request and the unit's refusals; every way out leaves no dialog as
// the wizard's.
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_files.h"
#include "Database/pnums.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrases.h"
#include "flash/flash_files.h"
#include "platform/ui_dialog.h"
#include "slib/files.h"
#include "slib/monitor.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/task_ids.h"
#include "tests/slib/db_task_env.h"
#include "tests/test_dir.h"
#include "win/db_dialogs.h"
#include "win/host.h"
#include "win/lcd_window.h"
#include "win/load_wizard.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/sqx_files.h"
#include "win/startup.h"

namespace {

// What a wizard screen showed when it opened.
struct shown_screen {
  int resource;
  std::string title, explain, question;
};

// The user's part in each dialog, in order; a dialog still open afterwards
// is cancelled.
struct user_step {
  int resource;
  std::function<void(host_wnd)> act;
};
// Shared by every test: Run_dialog takes steps from the front, so they must be queued in the order
// the dialogs open. Many steps capture locals of the test by reference, so they have to run before
// the test returns. TearDown fails the test if any step is left.
std::deque<user_step> plan;
std::vector<shown_screen> screens;

// The id goes in the low word and the notification code in the high word stays 0, as for a button
// press. The cast through uint16_t keeps a negative id from spilling its sign bits into the high
// word.
void Press(host_wnd dlg, int id) {
  Send_message(dlg, HM_COMMAND, static_cast<uintptr_t>(static_cast<uint16_t>(id)),
               static_cast<intptr_t>(dlg));
}

// Runs as the user for each dialog that opens. The texts are recorded before the step acts, so
// screens holds what the dialog showed at opening and not what the step changed. A dialog that
// does not match the front step fails the test but is still cancelled, so a test does not hang on
// it.
void Run_dialog(host_wnd dlg, int resource) {
  screens.push_back(
      shown_screen{resource, Window_text(dlg), Control_text(dlg, 115), Control_text(dlg, 116)});
  if (plan.empty() || plan.front().resource != resource) {
    ADD_FAILURE() << "dialog " << resource << " not expected";
  } else {
    // The step is moved out and popped before it runs, so a dialog opened from within it would be
    // matched against the next step.
    user_step s = std::move(plan.front());
    plan.pop_front();
    s.act(dlg);
  }
  if (Dialog_running(dlg)) Press(dlg, MPH_IDC_Cancel);
}
const ui_peer user{Run_dialog, nullptr, nullptr, nullptr, nullptr, nullptr};

class LoadWizard : public Db_task_test {
 protected:
  // The base fixture comes first. The wizard then gets its own directory, the remote role and
  // known addresses, which the tests later look for in the messages. The recorded runs are cleared
  // last, so a test counts only what it causes itself.
  void SetUp() override {
    Db_task_test::SetUp();
    dir = Make_config_dir("qx_wizard_");
    Reset_ini_settings();
    Msg_box_reset();
    Msg_box_set_print(false);
    snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    Write_file(dir + "/TELVIO.INI", "[Zud AD]\r\nUPTIME=100\r\n");
    phrase_reader = Phrase_text_current;
    unit_type = JX;
    // With unit 100 here and unit 0 at the far end, requests carry sender 100 * 256 + 201 = 25801
    // and receiver 0 * 256 + 200 = 200.
    this_unit_addr = 100;
    this_QX_addr = 0;
    this_QX_connport = 1;
    MonJXLoad = 1;
    Install_recorders();
    plan.clear();
    screens.clear();
    Ui_set_peer(&user);
    runs().clear();
  }
  // The checks hold after each test, however its wizard ended: no dialog may stay registered as
  // the wizard's and no planned step may be left over. The peer is removed because it is a global
  // pointer that later fixtures would otherwise inherit.
  void TearDown() override {
    EXPECT_EQ(db_dialogs_state.wizard_dlg, 0u);
    EXPECT_TRUE(plan.empty()) << plan.size() << " dialogs did not open";
    Ui_set_peer(nullptr);
    Ui_script_reset();
    MonJXLoad = 0;
    Remove_config_dir(dir);
    Db_task_test::TearDown();
  }

  // The loop runs (timers fire) for ms or until the dialog ends.
  static void Loop_for(host_wnd dlg, uint32_t ms) {
    const uint32_t deadline = Tick_count_ms() + ms;
    host_msg m;
    // Dialog_running is tested first, so once a message has ended the dialog the loop returns at
    // once instead of waiting for the deadline.
    while (Dialog_running(dlg) && Get_message_until(&m, deadline) == GM_MESSAGE) {
      Translate_message(&m);
      Dispatch_message(&m);
    }
  }
  // A reply of the unit, handed over as the link hands it.
  static void Reply(func_code fc, const std::string& text = "", bool with_nul = true) {
    // The message is not freed here: it passes to Forward_transfer_reply, also when no wizard is
    // open to take it.
    msg_buf* m = New_msg(fc);
    m->sndr = Task_addr(0, DBIF_TASK_ID);
    m->rcvr = Task_addr(this_unit_addr, DBIF_TASK_ID);
    // The length counts the terminator when there is a text: "text" gives 5, or 4 with with_nul
    // false. An empty text gives 0 either way, which is how the tests send a refusal that says
    // nothing.
    m->len = static_cast<uint16_t>(text.size() + (text.empty() || !with_nul ? 0 : 1));
    memcpy(m->body, text.c_str(), m->len);
    Forward_transfer_reply(m);
  }
  // Messages sent towards the unit with function code fc.
  static std::vector<msg_buf> Sent(func_code fc) {
    // Returns copies in the order they were sent, counted since runs() was last cleared. A test
    // that loops over cases must clear runs() or expect the sum of all rounds.
    std::vector<msg_buf> out;
    for (const Task_run& r : runs())
      if (r.copy.fc == fc) out.push_back(r.copy);
    return out;
  }
  // A settings file of the database: saved from the database as it is.
  void Save_file(const char* name, const char* desc) {
    // Room for 30 characters and the terminator; a longer description is cut.
    char d[31];
    snprintf(d, sizeof d, "%s", desc);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(Save_sqx_file(name, d, false));
  }
  // The stream the unit must receive for a settings file.
  std::vector<uint8_t> Stream_of(const std::string& file) {
    const std::string bytes = Read_file(dir + "/" + file);
    // The file starts with its description, ended by a NUL, and the encoded data follows. With the
    // description "Broken" the NUL is at 6 and reading starts at 7.
    const size_t nul = bytes.find('\0');
    EXPECT_NE(nul, std::string::npos);
    const int f = File_open((dir + "/" + file).c_str(), FILE_RDONLY);
    File_seek(f, static_cast<long>(nul + 1), SEEK_SET);
    std::vector<uint8_t> out(DBTMP_SIZE);
    // Goes in as the room in the buffer and comes back as the number of bytes produced, to which
    // the result is then cut.
    int32_t len = DBTMP_SIZE;
    EXPECT_EQ(Db_load_file(f, out.data(), &len, 1), 0);
    File_close(f);
    out.resize(static_cast<size_t>(len));
    return out;
  }
  // Plans the first two dialogs of the wizard, the opening screen and the file list. The caller
  // adds the steps that follow, so this must be called before it pushes its own.
  static void Ok_then_pick_first() {
    plan.push_back({102, [](host_wnd d) { Press(d, MPH_IDC_OK); }});
    plan.push_back({101, [](host_wnd d) {
                      // With an empty list this leaves only the step; Run_dialog then cancels the
                      // dialog and the wizard ends early.
                      ASSERT_GT(Control_item_count(d, 114), 0);
                      Control_set_sel(d, 114, 0);
                      // The step sends the selection notification itself after setting the
                      // selection: LBN_SELCHANGE in the high word, the list's id 114 in the low
                      // word.
                      Send_message(d, HM_COMMAND, static_cast<uintptr_t>(LBN_SELCHANGE) << 16 | 114,
                                   static_cast<intptr_t>(d));
                      Press(d, MPH_IDC_OK);
                    }});
  }

  std::string dir;
};

TEST_F(LoadWizard, AFileGoesToTheUnitAndTheUnitIsToldToReset) {
  Save_file("STORE1.SQX", "Store one");
  // Encoded separately from the wizard's own run, so that the blocks put together below can be
  // compared with it byte for byte.
  const std::vector<uint8_t> want = Stream_of("STORE1.SQX");
  ASSERT_GT(want.size(), 0u);
  Ok_then_pick_first();
  size_t blocks_when_done = 0;
  plan.push_back(
      {102, [&](host_wnd d) {
         Press(d, MPH_IDC_OK);
         // The button is disabled while the unit prepares, so a second press cannot send a second
         // request.
         EXPECT_FALSE(Control_enabled(d, MPH_IDC_OK));
         EXPECT_EQ(Control_text(d, 116), "Velkor Unit 0 is preparing for the File Transfer...");
         ASSERT_EQ(Sent(FC_DB_LOAD_REQUEST).size(), 1u);
         Reply(FC_DB_LOAD_REPLY);
         EXPECT_EQ(Control_text(d, 116), "Transferring STORE1 to Staging Area of Velkor Unit 0...");
         // Allows one period of 600 ms more than there are blocks. For 1000 bytes, 1000 / 528 + 2
         // = 3 periods or 1800 ms, while the two blocks are out after 1200 ms.
         Loop_for(d, 600 * static_cast<uint32_t>(want.size() / 528 + 2));
         blocks_when_done = Sent(DB_LOAD_TO_QX_DATA).size();
         Reply(FC_STAGING_DONE);
         EXPECT_FALSE(Dialog_running(d));
       }});
  // The second dialog with resource 102 after the file list is the reset step. It opens only
  // because the transfer ended with FC_STAGING_DONE.
  plan.push_back({102, [](host_wnd d) {
                    Press(d, MPH_IDC_OK);
                    EXPECT_EQ(Control_text(d, 116),
                              "Velkor Unit 0 is Resetting and Updating to the New Database...");
                    EXPECT_TRUE(Dialog_running(d));  // until the user closes it
                    Reply(FC_STAGING_ERROR);         // the unit's goodbye, no text
                    EXPECT_FALSE(Dialog_running(d));
                  }});
  EXPECT_EQ(Load_database_wizard(0), 1);

  const std::vector<msg_buf> req = Sent(FC_DB_LOAD_REQUEST);
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].sndr, 100 * 256 + 201);
  EXPECT_EQ(req[0].rcvr, 0 * 256 + 200);
  EXPECT_EQ(req[0].flags, 1 << 6 | 1);
  EXPECT_EQ(req[0].cmdret, 2);
  // The body has two fixed fields: the name from 0 and the description from 9. That leaves 40 - 9
  // = 31 bytes for the description, the same size as the buffer in Save_file.
  ASSERT_EQ(req[0].len, 40);
  EXPECT_STREQ(reinterpret_cast<const char*>(req[0].body), "STORE1");
  EXPECT_STREQ(reinterpret_cast<const char*>(req[0].body + 9), "Store one");

  const std::vector<msg_buf> blocks = Sent(DB_LOAD_TO_QX_DATA);
  // The division rounds down and the one added is the last, shorter block. For a stream of exactly
  // 1056 bytes it gives 3, the third being empty.
  ASSERT_EQ(blocks.size(), want.size() / 528 + 1);
  // No block may go out after the unit has reported the staging as done.
  EXPECT_EQ(blocks_when_done, blocks.size());
  std::vector<uint8_t> got;
  for (size_t i = 0; i < blocks.size(); i++) {
    EXPECT_EQ(blocks[i].trans, i + 1);
    EXPECT_EQ(blocks[i].sndr, 100 * 256 + 201);
    EXPECT_EQ(blocks[i].rcvr, 200);
    got.insert(got.end(), blocks[i].body, blocks[i].body + blocks[i].len);
  }
  EXPECT_EQ(got, want);
  const std::vector<msg_buf> end = Sent(FC_STAGING_END);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].len, 0);
  EXPECT_EQ(end[0].sndr, 100 * 256 + 201);
  EXPECT_EQ(Msg_box_count(), 0);  // an 839 without text ends silently
  // Opening screen, file list, transfer and reset, in that order; index 1 is the file list, whose
  // texts are not checked here.
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[0].title, "Load Database to Velkor Unit 0 - Opening Screen");
  EXPECT_EQ(screens[2].title, "Step 2 of 3: Transfer File to the Velkor Staging Area");
  EXPECT_EQ(screens[2].question, "OK to transfer STORE1 to the Staging Area of Velkor Unit 0 now?");
  EXPECT_NE(screens[2].explain.find("\t File Name:  \t STORE1\n"), std::string::npos);
  EXPECT_NE(screens[2].explain.find("\t Description:\t Store one\n"), std::string::npos);
  EXPECT_EQ(screens[3].title, "Step 3 of 3: Reset Velkor Unit 0 to Update to the New Database");
  EXPECT_NE(screens[3].explain.find("THIS IS YOUR FINAL CHANCE"), std::string::npos);
}

// Blocks of at most 528 bytes, numbered from 1; a stream of whole blocks
// ends with an empty one; each block waits UPTIME and the pause.
TEST_F(LoadWizard, StreamsGoInBlocksOfAtMost528) {
  struct {
    int32_t len;
    std::vector<int> lens;
  } cases[] = {{1000, {528, 472}}, {1056, {528, 528, 0}}, {1, {1}}, {0, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.len);
    // Sent counts everything recorded, so without this the blocks of the previous case would be
    // added to this one.
    runs().clear();
    // The pattern repeats after 256 bytes, which does not divide 528, so blocks differ. Byte 0 is
    // 3 and byte 528 is (528 * 7 + 3) mod 256 = 115; a second block sent from the start of the
    // buffer would fail the comparison.
    for (int32_t i = 0; i < c.len; i++)
      load_wizard_state.dbtmp[i] = static_cast<uint8_t>(i * 7 + 3);
    uint32_t first_at = 0, started = 0;
    Log_capture_take();
    const dialog_control controls[] = {{115, CTL_STATIC, ""}, {116, CTL_STATIC, ""}};
    plan.push_back({102, [&](host_wnd d) {
                      started = Tick_count_ms();
                      // Starts the stream directly, without a request and its reply, so that the
                      // length can be chosen freely.
                      Staging_start(d, c.len);
                      while (Dialog_running(d) && Sent(DB_LOAD_TO_QX_DATA).empty()) Loop_for(d, 10);
                      first_at = Tick_count_ms();
                      // Five more periods of 600 ms, while no case needs more than two after its
                      // first block. A surplus block would therefore be sent by now and show in
                      // the count.
                      Loop_for(d, 3000);
                      EXPECT_TRUE(Dialog_running(d));  // waits for the unit
                      Reply(FC_STAGING_DONE);
                    }});
    EXPECT_EQ(Dialog_box(102, 0, controls, 2, Transfer_dlg_proc, 0), 1);
    // UPTIME of 100 ms from the settings file plus the pause of 500 ms. The time is read at the
    // end of 10 ms slices, which divide 600 evenly.
    EXPECT_EQ(first_at - started, 600u);
    const std::vector<msg_buf> blocks = Sent(DB_LOAD_TO_QX_DATA);
    ASSERT_EQ(blocks.size(), c.lens.size());
    // Offset of the current block in the stream. For 1056 bytes it runs 0, 528, 1056, and the last
    // block adds nothing.
    int32_t at = 0;
    // All lines are joined before the search, so the log must hold them in order with nothing
    // between them.
    std::string log;
    for (size_t i = 0; i < blocks.size(); i++) {
      EXPECT_EQ(blocks[i].trans, i + 1);
      EXPECT_EQ(blocks[i].len, c.lens[i]);
      EXPECT_EQ(memcmp(blocks[i].body, load_wizard_state.dbtmp + at, blocks[i].len), 0);
      at += blocks[i].len;
      log += "Sending Staging block " + std::to_string(i + 1) +
             "; len=" + std::to_string(c.lens[i]) + "\n";
    }
    EXPECT_NE(Log_capture_take().find(log), std::string::npos);
    // The block counter must be back at 0, or the next transfer would not number its blocks from
    // 1.
    EXPECT_EQ(load_wizard_state.staging.block, 0);
  }
}

TEST_F(LoadWizard, CancelDuringTheTransferSendsNothingMore) {
  memset(load_wizard_state.dbtmp, 1, 5000);
  const dialog_control controls[] = {{115, CTL_STATIC, ""}, {116, CTL_STATIC, ""}};
  size_t sent_at_cancel = 0;
  plan.push_back({102, [&](host_wnd d) {
                    Staging_start(d, 5000);
                    // Blocks are due at 600 and 1200 ms and the third only at 1800, so two are out
                    // of the ten that 5000 bytes would take.
                    Loop_for(d, 1300);  // two blocks
                    sent_at_cancel = Sent(DB_LOAD_TO_QX_DATA).size();
                    Press(d, MPH_IDC_Cancel);
                  }});
  EXPECT_EQ(Dialog_box(102, 0, controls, 2, Transfer_dlg_proc, 0), 0);
  EXPECT_EQ(sent_at_cancel, 2u);
  // The eight blocks left would need 4800 ms, so a timer that survived the dialog would have sent
  // them within this time.
  Run_message_loop_for(10000);
  EXPECT_EQ(Sent(DB_LOAD_TO_QX_DATA).size(), 2u);
  EXPECT_EQ(Window_timer_count(), 0);
}

// The unit refuses: with a text it is shown under "Operation Cancelled",
// without one the wizard ends silently; either way no further step opens.
TEST_F(LoadWizard, ARefusalEndsTheWizard) {
  Save_file("STORE1.SQX", "Store one");
  for (const char* text : {"Error: Velkor received STAGING block 3, expecting block 2", ""}) {
    SCOPED_TRACE(text);
    Msg_box_reset();
    Ok_then_pick_first();
    plan.push_back({102, [&](host_wnd d) {
                      Press(d, MPH_IDC_OK);
                      Reply(FC_STAGING_ERROR, text);
                      EXPECT_FALSE(Dialog_running(d));
                    }});
    // Only three dialogs are planned, so a reset screen opening after the refusal would be
    // reported by Run_dialog.
    Load_database_wizard(0);
    if (*text) {
      ASSERT_EQ(Msg_box_count(), 1);
      EXPECT_EQ(Msg_box_last().caption, "Operation Cancelled");
      EXPECT_EQ(Msg_box_last().text, text);
    } else {
      EXPECT_EQ(Msg_box_count(), 0);
    }
  }
  EXPECT_TRUE(Sent(FC_STAGING_END).empty());
}

TEST_F(LoadWizard, AFileThatCannotBeReEncodedEndsWithTheFileErrorBox) {
  // A description and then no stream.
  Write_file(dir + "/BROKEN.SQX", std::string("Broken\0", 7) + std::string(40, '\x55'));
  // The dialog is opened without the file list before it, so the choice that the list would have
  // left is filled in by hand.
  db_dialogs_state.sqx_choice = sqx_choice_rec{"BROKEN", "Broken", "L21.001", "12/13/09 02:35 PM"};
  const dialog_control controls[] = {
      {115, CTL_STATIC, ""}, {116, CTL_STATIC, ""}, {MPH_IDC_OK, CTL_BUTTON, "OK"}};
  plan.push_back({102, [](host_wnd d) {
                    Press(d, MPH_IDC_OK);
                    Reply(FC_DB_LOAD_REPLY);
                    // The bad file ends the dialog while the acceptance is being handled, before a
                    // timer could send a block.
                    EXPECT_FALSE(Dialog_running(d));
                  }});
  // The result is 0, the same as for a cancelled transfer.
  EXPECT_EQ(Dialog_box(102, 0, controls, 3, Transfer_dlg_proc, 0), 0);
  ASSERT_EQ(Msg_box_count(), 1);
  EXPECT_EQ(Msg_box_last().caption, "File Error");
  EXPECT_EQ(Msg_box_last().text, "Transfer cancelled -- Invalid file: BROKEN.SQX");
  EXPECT_TRUE(Sent(DB_LOAD_TO_QX_DATA).empty());
}

// An 835 that answers no request of this dialog starts nothing.
TEST_F(LoadWizard, AnAcceptanceWithoutARequestIsIgnored) {
  // The chosen file is a valid one, so only the missing request can be what keeps the transfer
  // from starting.
  Save_file("STORE1.SQX", "Store one");
  db_dialogs_state.sqx_choice = sqx_choice_rec{"STORE1", "Store one", "", ""};
  const dialog_control controls[] = {{115, CTL_STATIC, ""}, {116, CTL_STATIC, ""}};
  plan.push_back({102, [](host_wnd d) {
                    Reply(FC_DB_LOAD_REPLY);
                    // More than eight periods of 600 ms, long enough for a block to appear if the
                    // transfer had started.
                    Loop_for(d, 5000);
                  }});
  Dialog_box(102, 0, controls, 2, Transfer_dlg_proc, 0);
  EXPECT_TRUE(Sent(DB_LOAD_TO_QX_DATA).empty());
}

// The history warning shows only while the unit collects history (state
// above 3), on the opening and the reset screens.
TEST_F(LoadWizard, HistoryWarningOnlyWhileHistoryIsCollected) {
  struct {
    int state;
    bool warned;
  } cases[] = {{3, false}, {4, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // The state is put straight into the database before the dialogs open, as their texts are
    // recorded at opening.
    Db_raw_put(hist_state, c.state);
    screens.clear();
    const dialog_control controls[] = {{115, CTL_STATIC, ""}, {116, CTL_STATIC, ""}};
    // Empty steps: the screen is recorded and Run_dialog then cancels the dialog.
    plan.push_back({102, [](host_wnd) {}});
    plan.push_back({102, [](host_wnd) {}});
    Dialog_box(102, 0, controls, 2, Step_msg_dlg_proc, 0);
    Dialog_box(102, 0, controls, 2, Reset_step_dlg_proc, 0);
    ASSERT_EQ(screens.size(), 2u);
    // The part both screens share. They differ only in the ending, which names Step 3 on the
    // opening screen and this step on the reset screen. Comparing the search result with c.warned
    // checks absence as well as presence.
    const std::string warning = "\n\nWARNING:\t All Collected History in the Velkor\n";
    EXPECT_EQ(screens[0].explain.find(warning + "\t \t will be lost when you execute Step 3.") !=
                  std::string::npos,
              c.warned);
    EXPECT_EQ(screens[1].explain.find(warning + "\t \t will be lost when you execute this step.") !=
                  std::string::npos,
              c.warned);
    EXPECT_EQ(screens[0].question, "OK to proceed to Step 1 of the Loading Process?");
  }
}

// The upgrade note shows only for a file of another version than the
// program's own.
TEST_F(LoadWizard, UpgradeNoteOnlyForAnotherVersion) {
  db_version own;
  Db_version_decode(&own, -1, DB_VERSION);
  // The cast gives both elements the type const char*, because a braced list in a range for needs
  // one common type.
  for (const char* version : {static_cast<const char*>(own.text), "L20.099"}) {
    SCOPED_TRACE(version);
    screens.clear();
    db_dialogs_state.sqx_choice = sqx_choice_rec{"STORE1", "Store one", "", "12/13/09 02:35 PM"};
    snprintf(db_dialogs_state.sqx_choice.version, sizeof db_dialogs_state.sqx_choice.version, "%s",
             version);
    const dialog_control controls[] = {{115, CTL_STATIC, ""}, {116, CTL_STATIC, ""}};
    plan.push_back({102, [](host_wnd) {}});
    plan.push_back({102, [](host_wnd) {}});
    Dialog_box(102, 0, controls, 2, Transfer_dlg_proc, 0);
    Dialog_box(102, 0, controls, 2, Reset_step_dlg_proc, 0);
    const std::string note = std::string("  (will Upgrade to ") + own.text + ")";
    const bool other = strcmp(version, own.text) != 0;
    // Both the transfer and the reset screen must agree. The version itself is shown in either
    // case; only the note depends on the comparison.
    for (const shown_screen& s : screens) {
      EXPECT_EQ(s.explain.find("\t Version:    \t " + std::string(version) + note + "\n") !=
                    std::string::npos,
                other);
      EXPECT_NE(s.explain.find("\t Version:    \t " + std::string(version)), std::string::npos);
    }
  }
}

TEST_F(LoadWizard, TheUnitRoleOpensNothing) {
  unit_type = QX;
  // The result is 1, as after a completed load, so only the empty list of screens tells the two
  // apart.
  EXPECT_EQ(Load_database_wizard(0), 1);
  EXPECT_TRUE(screens.empty());
}

// No buffer for a staging block within 100 ticks: the transfer ends with the
// file-error box instead of waiting for ever.
TEST_F(LoadWizard, AStagingBlockWaitsForABufferAtMost100Ticks) {
  db_dialogs_state.sqx_choice = sqx_choice_rec{"STORE1", "Store one", "", ""};
  memset(load_wizard_state.dbtmp, 2, 100);
  const dialog_control controls[] = {{115, CTL_STATIC, ""}, {116, CTL_STATIC, ""}};
  uint32_t waited = 0;
  plan.push_back({102, [&](host_wnd d) {
                    Staging_start(d, 100);
                    // The failures are injected after the start and outnumber any possible
                    // retries, so it is the wait that gives up and not the shortage that ends.
                    Msgbuf_inject_alloc_failures(100000);
                    const uint32_t t0 = Tick_count_ms();
                    Loop_for(d, 20000);
                    waited = Tick_count_ms() - t0;
                    // Must be undone before the step returns, or later messages of this test and
                    // of others could not be allocated.
                    Msgbuf_inject_alloc_failures(0);
                  }});
  EXPECT_EQ(Dialog_box(102, 0, controls, 2, Transfer_dlg_proc, 0), 0);
  // 100 ms UPTIME, 500 ms pause and 100 ticks of 100 ms make 10600 ms. Staying below 20000 shows
  // that the dialog ended by itself and not the loop by its deadline.
  EXPECT_GE(waited, 100u + 500u + 100u * 100u);
  EXPECT_LT(waited, 20000u);
  ASSERT_EQ(Msg_box_count(), 1);
  EXPECT_EQ(Msg_box_last().caption, "File Error");
  EXPECT_NE(Log_capture_take().find("Unable to get buffer\n"), std::string::npos);
  EXPECT_TRUE(Sent(DB_LOAD_TO_QX_DATA).empty());
}

// Replies with no wizard open are only freed (the fixture checks for leaks).
TEST_F(LoadWizard, RepliesWithoutAWizardAreFreed) {
  Reply(FC_DB_LOAD_REPLY);
  Reply(FC_STAGING_DONE);
  Reply(FC_STAGING_ERROR, "text");
  EXPECT_EQ(Msg_box_count(), 0);
}

// Both load commands need a user at level 0 on this window's connection;
// anyone else is told that supervisor authorisation is required.
TEST_F(LoadWizard, LoadCommandsNeedLevel0) {
  // The level is written below at index 2, the same number as this connection, so it is this
  // user's level that the commands look at.
  startup_state.this_uconn = 2;
  struct {
    int level;
    bool opens;
  } cases[] = {{7, false}, {1, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Db_raw_put(syst_auth_level, c.level, 2);
    screen_state.require_supervisor = 0;
    runs().clear();
    screens.clear();
    // A refused command opens no dialog, so a step planned for it would be left over and fail
    // TearDown.
    if (c.opens) plan.push_back({102, [](host_wnd) {}});
    Lcd_menu_command(0, MPH_ID_Load_Database);
    EXPECT_EQ(screens.size(), c.opens ? 1u : 0u);
    ui_script none{};
    none.kind = SCRIPT_FILE;
    none.files = {dir + "/none.edf"};  // no such file: the dialog is cancelled
    Ui_script_queue(none);
    Lcd_menu_command(0, MPH_ID_Load_Files);
    // A script still queued shows that the file dialog never opened; when the command is allowed,
    // the dialog takes it.
    EXPECT_EQ(Ui_script_count(), c.opens ? 0 : 1);
    Ui_script_reset();
    EXPECT_EQ(screen_state.require_supervisor, c.opens ? 0 : 1);
    // Each refused command also sends one key message with the connection in the low byte of
    // word2, so the two commands give two.
    int keys = 0;
    for (const Task_run& r : runs())
      if (r.copy.kind == MSG_KEY && (r.copy.word2 & 0xFF) == 2) keys++;
    EXPECT_EQ(keys, c.opens ? 0 : 2);
  }
  startup_state.this_uconn = 0;
}

}  // namespace
