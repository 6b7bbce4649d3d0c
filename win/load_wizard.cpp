// The load-database wizard (see load_wizard.h).
#include "win/load_wizard.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/parm_def.h"
#include "Database/engine/sram.h"
#include "Database/image/db_files.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrase_format.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "slib/files.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "win/db_dialogs.h"
#include "win/menus.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/sqx_files.h"
#include "win/sqx_name.h"
#include "win/startup.h"

// Replaces the unit's database in three modal dialogs, with the file choice between the first and
// the second. Load_database_wizard opens each through Run_step and goes on only after a result of
// 1. In the transfer dialog, OK sends the load request, the unit's acceptance makes Accepted read
// the chosen file into dbtmp, and the dialog's timer then sends it block by block. The last dialog
// sends the request to reset. The steps share the file choice and the open dialog's handle in
// db_dialogs_state, and replies count only while a dialog runs.
load_wizard_state_rec load_wizard_state;

// load_requested lives outside this record and is not cleared here; Run_step, Finish and the start
// of the transfer dialog clear it.
void Reset_load_wizard() { load_wizard_state = load_wizard_state_rec{}; }

namespace {

enum : int { ID_EXPLAIN = 115, ID_QUESTION = 116, WIZARD_DIALOG = 102 };
constexpr int TEXT_ROOM = 2048;
// The request body is the name at offset 0 and the description at offset 9, 40 bytes together.
constexpr int REQUEST_NAME = 9, REQUEST_DESC = 31;
constexpr int DESC_READ = 31;
constexpr int HISTORY_KEPT_STATE = 3;  // above it the unit collects history
constexpr task_id SCREEN_TASK = MMIT_TASK_ID;

// The load request went and no answer 835 came yet.
bool load_requested = false;

std::string Text(int phrase) { return Get_phrase(phrase); }

void Set_text(host_wnd dlg, int id, const std::string& text) {
  Control_set_text(dlg, id, text.c_str());
}

// "\n\n<warning>\n<line>" while the unit collects history: the history goes
// when the unit takes the new database.
std::string History_warning(int line_phrase) {
  // The empty string lets callers append the result without a test: state 3 adds nothing, state 4
  // adds the warning.
  if (Db_getval(hist_state) <= HISTORY_KEPT_STATE) return std::string();
  return "\n\n" + Text(MPH_WARNING_All_Collected_History_ETC) + "\n" + Text(line_phrase);
}

// The summary of the chosen file (phrases 3915 and 3916).
std::string Summary(int phrase) {
  db_version own;
  Db_version_decode(&own, -1, DB_VERSION);
  char note[64] = "";
  // A file with the program's own version text leaves the note empty, and the phrase still gets it
  // as an argument.
  if (strcmp(db_dialogs_state.sqx_choice.version, own.text) != 0)
    Phrase_format(note, sizeof note, Get_phrase(MPH__will_Upgrade_to_PCTs_), own.text);
  char text[TEXT_ROOM];
  const int addr = this_QX_addr;
  // Both summary phrases must take their arguments in this order: address, name, version, note,
  // saved, description, address.
  Phrase_format(text, sizeof text, Get_phrase(phrase), addr, db_dialogs_state.sqx_choice.name,
                db_dialogs_state.sqx_choice.version, note, db_dialogs_state.sqx_choice.saved,
                db_dialogs_state.sqx_choice.desc, addr);
  return text;
}

// The arguments reach Phrase_format by value, so a char array arrives as a pointer. Callers write
// int{this_QX_addr} to pass a plain int, and the braces refuse a narrowing conversion.
template <class... A>
std::string Format(int phrase, A... a) {
  char text[TEXT_ROOM];
  Phrase_format(text, sizeof text, Get_phrase(phrase), a...);
  return text;
}

// Ends the open wizard step; the dialog is no longer the wizard's.
void Finish(host_wnd dlg, int result) {
  // Cleared before the dialog ends, so that a late timer expiry finds no wizard dialog in
  // Staging_timer_proc and sends no block. Result 1 lets the wizard go on, 0 stops it.
  db_dialogs_state.wizard_dlg = 0;
  load_requested = false;
  Kill_timer(dlg, STAGING_TIMER_ID);
  End_dialog(dlg, result);
}

// The transfer could not go on (the file, or no buffer): the box, then out.
void Transfer_failed(host_wnd dlg) {
  char file[SQX_NAME_SIZE + 4];
  snprintf(file, sizeof file, "%s.SQX", db_dialogs_state.sqx_choice.name);
  Msg_box(dlg, MB_OK | MB_ICONERROR, "@%s\n%s -- %s: %s", Get_phrase(MPH_File_Error),
          Get_phrase(MPH_Transfer_cancelled), Get_phrase(MPH_Invalid_file), file);
  Finish(dlg, 0);
}

// A task buffer, waiting a tick at a time, at most WIZARD_BUFFER_TICKS.
msg_buf* Take_buffer() {
  msg_buf* m = nullptr;
  // The first try costs no wait. With a limit of 100 there are up to 101 tries and 100 waits, and
  // a program that is quitting gives up after the current try. Callers must handle null.
  for (int waited = 0;; waited++) {
    if (Get_buffer(POOL_TASK, &m)) return m;
    if (waited >= WIZARD_BUFFER_TICKS || Quit_requested()) break;
    Wait_ticks(1);
  }
  Pc_printf("Unable to get buffer\n");
  return nullptr;
}

// A command to the unit's database interface (no answer asked).
void Unit_header(msg_buf* m, func_code fc, task_id sndr_task, uint8_t trans, uint16_t len) {
  Msg_data_header(m, fc, Task_addr(this_unit_addr, sndr_task),
                  Task_addr(this_QX_addr, DBIF_TASK_ID), trans, Msg_flags(this_QX_connport, 1));
  // len counts the body bytes only: 40 for the load request, 0 for the reset request, at most 528
  // for a block.
  m->len = len;
}

// The text of a message body, ended within its length.
std::string Body_text(const msg_buf* m) {
  // A length beyond the body is cut to the body's size, and the text ends at the first zero byte
  // or after n bytes, so the body needs no terminator.
  const size_t n = m->len < MSG_BODY_SIZE ? m->len : MSG_BODY_SIZE;
  return std::string(reinterpret_cast<const char*>(m->body),
                     strnlen(reinterpret_cast<const char*>(m->body), n));
}

// A refusal of the unit: its text under "Operation Cancelled" when it sent
// one, then out.
void Refused(host_wnd dlg, const msg_buf* m) {
  // A refusal without text closes the dialog with no box.
  if (m->len > 0)
    Msg_box(dlg, MB_OK | MB_ICONERROR, "@%s\n%s", Get_phrase(MPH_Operation_Cancelled),
            Body_text(m).c_str());
  Finish(dlg, 0);
}

// The chosen settings file's stream, re-encoded into dbtmp; its length, or
// -1 when the file cannot be read or is none of ours.
int32_t Read_chosen_stream() {
  char file[SQX_NAME_SIZE + 4], path[FILE_NAME_MAX];
  snprintf(file, sizeof file, "%s.SQX", db_dialogs_state.sqx_choice.name);
  Sqx_path(path, file);
  const int f = File_open(path, FILE_RDONLY);
  if (f < 0) return -1;
  char desc[DESC_READ];
  // The file begins with a zero-terminated description. Its terminator must lie in the first 31
  // bytes, or the file is refused.
  const int got = File_read(f, desc, sizeof desc);
  const void* nul = got > 0 ? memchr(desc, 0, static_cast<size_t>(got)) : nullptr;
  // Goes in as the room in dbtmp and comes back as the length of the stream.
  int32_t len = DBTMP_SIZE;
  // The stream starts right after the description's terminator: for "ABC" the zero is at index 3
  // and the seek goes to 4. Each part runs only if the one before it worked, and the file is
  // closed either way.
  const bool ok = nul && File_seek(f, static_cast<const char*>(nul) - desc + 1, SEEK_SET) >= 0 &&
                  Db_load_file(f, load_wizard_state.dbtmp, &len, 1) == DB_AOK;
  File_close(f);
  return ok ? len : -1;
}

void Send_load_request(host_wnd dlg) {
  // Must come before the copies below, which take the name and description from SRAM and not from
  // the choice.
  Db_set_load_info(db_dialogs_state.sqx_choice.name, db_dialogs_state.sqx_choice.desc);
  msg_buf* m = Take_buffer();
  if (!m) {
    Transfer_failed(dlg);
    return;
  }
  Unit_header(m, FC_DB_LOAD_REQUEST, SCREEN_TASK, 0, REQUEST_NAME + REQUEST_DESC);
  memcpy(m->body, Sram() + SRAM_LDFNAME, REQUEST_NAME);
  memcpy(m->body + REQUEST_NAME, Sram() + SRAM_LDFDESC, REQUEST_DESC);
  // Set before the message is routed, because Accepted drops an answer that finds the flag false.
  load_requested = true;
  Route_message(m);
}

void Accepted(host_wnd dlg) {
  if (!load_requested) return;  // an answer to no request of this dialog
  // Cleared at once, so a second acceptance cannot restart a transfer already under way.
  load_requested = false;
  Set_text(dlg, ID_QUESTION,
           Format(MPH_Transferring_PCTs_to_Staging_ETC, db_dialogs_state.sqx_choice.name,
                  int{this_QX_addr}));
  // The file is read only now that the unit has accepted. A length of 0 is no failure; it leads to
  // a single empty block.
  const int32_t len = Read_chosen_stream();
  if (len < 0) {
    Transfer_failed(dlg);
    return;
  }
  Staging_start(dlg, len);
}

// Only the low 16 bits, the control's id, decide. The ok handler is a plain function pointer, so
// the lambdas given here capture nothing and work from the dialog handle and the shared state.
intptr_t Wizard_buttons(host_wnd dlg, uintptr_t wparam, void (*ok)(host_wnd)) {
  switch (static_cast<int>(wparam & 0xFFFF)) {
    case MPH_IDC_OK:
    case ID_OK: ok(dlg); return 1;
    case MPH_IDC_Cancel:
    case ID_CANCEL: Finish(dlg, 0); return 1;
    default: return 0;
  }
}

int Run_step(host_wnd owner, host_wnd_proc proc) {
  static const dialog_control controls[] = {
      {MPH_IDC_OK, CTL_BUTTON, "OK"},
      {MPH_IDC_Cancel, CTL_BUTTON, "Cancel"},
      {ID_EXPLAIN, CTL_STATIC, ""},
      {ID_QUESTION, CTL_STATIC, ""},
  };
  // Returns when the dialog has ended. The two texts start empty and are filled by the procedure
  // at HM_INITDIALOG.
  const int r = Dialog_box(WIZARD_DIALOG, owner, controls,
                           static_cast<int>(sizeof controls / sizeof controls[0]), proc,
                           MPH_ID_Load_Database);
  db_dialogs_state.wizard_dlg = 0;
  load_requested = false;
  // Only a result of exactly 1 counts as going on.
  return r == 1 ? 1 : 0;
}

}  // namespace

// This step sends nothing to the unit; OK just ends it with 1, and timer or reply messages are
// left unhandled.
intptr_t Step_msg_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_INITDIALOG) {
    db_dialogs_state.wizard_dlg = dlg;
    Set_window_text(dlg, "%s",
                    Format(MPH_Load_Database_to__Unit_PCTd_ETC, int{this_QX_addr}).c_str());
    Set_text(
        dlg, ID_EXPLAIN,
        Text(MPH_The_Load_Database_Process_ETC) + History_warning(MPH_will_be_lost_when___Step_3_));
    Set_text(dlg, ID_QUESTION, Text(MPH_OK_to_proceed_to_Step_1_ETC));
    Retext_children(dlg);
    return 1;
  }
  if (msg != HM_COMMAND) return 0;
  return Wizard_buttons(dlg, wparam, [](host_wnd d) { Finish(d, 1); });
}

intptr_t Transfer_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case HM_INITDIALOG:
      db_dialogs_state.wizard_dlg = dlg;
      // A request left over from an earlier dialog must not let an acceptance start this transfer.
      load_requested = false;
      Set_window_text(dlg, "%s", Text(MPH_Step_2_of_3__Transfer_File_ETC).c_str());
      Set_text(dlg, ID_EXPLAIN, Summary(MPH_You_have_chosen___File_ETC));
      Set_text(dlg, ID_QUESTION,
               Format(MPH_OK_to_transfer_PCTs_to_ETC, db_dialogs_state.sqx_choice.name,
                      int{this_QX_addr}));
      Retext_children(dlg);
      return 1;
    case HM_COMMAND:
      return Wizard_buttons(dlg, wparam, [](host_wnd d) {
        // OK is disabled so that a second request cannot go out; Cancel still works during the
        // transfer.
        Control_enable(d, MPH_IDC_OK, false);
        Set_text(d, ID_QUESTION, Format(MPH_Velkor___preparing___Transfer_, int{this_QX_addr}));
        Send_load_request(d);
      });
    case HM_TIMER:
      if (wparam != STAGING_TIMER_ID) return 0;
      Kill_timer(dlg, STAGING_TIMER_ID);  // one-shot: armed again for the next step
      Staging_timer_proc(dlg);
      return 1;
    case HM_TRANSFER_REPLY: {
      const msg_buf* m = reinterpret_cast<const msg_buf*>(lparam);
      // A reply can also arrive when the dialog is already ending; it is then left alone.
      if (!m || !Dialog_running(dlg)) return 0;
      if (m->fc == FC_DB_LOAD_REPLY) Accepted(dlg);
      else if (m->fc == FC_STAGING_DONE) Finish(dlg, 1);
      else if (m->fc == FC_STAGING_ERROR) Refused(dlg, m);
      return 1;
    }
    default: return 0;
  }
}

// Once the reset request has gone, the dialog stays open with the resetting text. Here only Cancel
// or a refusal ends it after that.
intptr_t Reset_step_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case HM_INITDIALOG:
      db_dialogs_state.wizard_dlg = dlg;
      Set_window_text(dlg, "%s",
                      Format(MPH_Step_3_of_3__Reset_Velkor_ETC, int{this_QX_addr}).c_str());
      Set_text(dlg, ID_EXPLAIN,
               Summary(MPH_You_have_transferred_the_ETC) +
                   History_warning(MPH_will_be_lost_when___this_step_) + "\n\n\n" +
                   Text(MPH_THIS_IS_YOUR_FINAL_CHANCE_ETC));
      Set_text(dlg, ID_QUESTION, Format(MPH_OK_to_Reset___to_the_New_Database_, int{this_QX_addr}));
      Retext_children(dlg);
      return 1;
    case HM_COMMAND:
      return Wizard_buttons(dlg, wparam, [](host_wnd d) {
        Control_enable(d, MPH_IDC_OK, false);
        msg_buf* m = Take_buffer();
        if (!m) {
          Transfer_failed(d);
          return;
        }
        // The request has no body: the unit already holds the staged blocks.
        Unit_header(m, FC_STAGING_END, SCREEN_TASK, 0, 0);
        Route_message(m);
        Set_text(d, ID_QUESTION, Format(MPH_Velkor___Resetting_ETC, int{this_QX_addr}));
      });
    case HM_TRANSFER_REPLY: {
      const msg_buf* m = reinterpret_cast<const msg_buf*>(lparam);
      if (!m || !Dialog_running(dlg)) return 0;
      if (m->fc == FC_STAGING_ERROR) Refused(dlg, m);
      return 1;
    }
    default: return 0;
  }
}

void Staging_start(host_wnd dlg, int32_t len) {
  // dbtmp must be filled before this. The length is held within 0 to DBTMP_SIZE, so no block reads
  // past the buffer.
  load_wizard_state.staging =
      staging_rec{0, len < 0 ? 0 : (len > DBTMP_SIZE ? DBTMP_SIZE : len), 0, false};
  const int uptime = Ini_get_int(INI_SEC_ZUD, "UPTIME", 2000);
  // A setting of 0 or less becomes 1, since a negative value cast to unsigned would be a huge
  // delay. With the default, the first block goes after 2000 ms and the 500 ms pause.
  Set_timer(dlg, STAGING_TIMER_ID, static_cast<uint32_t>(uptime > 0 ? uptime : 1));
}

void Staging_timer_proc(host_wnd dlg) {
  if (!db_dialogs_state.wizard_dlg) {
    Kill_timer(dlg, STAGING_TIMER_ID);
    return;
  }
  // Expiries alternate: the first counts the block up and starts the pause, the next sends it. A
  // full buffer takes block numbers 1 to 251, which fit the 8-bit field.
  if (!load_wizard_state.staging.pausing) {
    // The unit needs a pause before each block; the loop goes on meanwhile.
    load_wizard_state.staging.block = static_cast<uint8_t>(load_wizard_state.staging.block + 1);
    load_wizard_state.staging.pausing = true;
    Set_timer(dlg, STAGING_TIMER_ID, STAGING_PAUSE_MS);
    return;
  }
  load_wizard_state.staging.pausing = false;
  msg_buf* m = Take_buffer();
  if (!m) {
    Transfer_failed(dlg);
    return;
  }
  const int32_t left = load_wizard_state.staging.end - load_wizard_state.staging.next;
  // For 1000 bytes the blocks are 528 and 472 long.
  const int32_t len = left < STAGING_BLOCK_SIZE ? (left > 0 ? left : 0) : STAGING_BLOCK_SIZE;
  Unit_header(m, DB_LOAD_TO_QX_DATA, SCREEN_TASK, load_wizard_state.staging.block,
              static_cast<uint16_t>(len));
  if (len > 0)
    memcpy(m->body, load_wizard_state.dbtmp + load_wizard_state.staging.next,
           static_cast<size_t>(len));
  if (MonJXLoad)
    Pc_printf("Sending Staging block %d; len=%d\n", load_wizard_state.staging.block, len);
  Route_message(m);
  load_wizard_state.staging.next += STAGING_BLOCK_SIZE;
  // next moves by a whole block even after a short one, so it passes end once a block under 528
  // bytes has gone. With 1056 bytes it equals end after two blocks, and a third, empty block
  // follows.
  if (load_wizard_state.staging.next > load_wizard_state.staging.end) {
    load_wizard_state.staging.block = 0;
    return;  // the last block went; the dialog waits for the unit
  }
  const int uptime = Ini_get_int(INI_SEC_ZUD, "UPTIME", 2000);
  Set_timer(dlg, STAGING_TIMER_ID, static_cast<uint32_t>(uptime > 0 ? uptime : 1));
}

int Load_database_wizard(host_wnd owner) {
  if (unit_type != JX) return 1;
  // The conditions run left to right, so a cancelled step keeps all later ones from opening. The
  // return value is 1 even then.
  if (Run_step(owner, Step_msg_dlg_proc) && Sqx_file_dialog(owner, MPH_ID_Load_Database) == 1 &&
      Run_step(owner, Transfer_dlg_proc))
    Run_step(owner, Reset_step_dlg_proc);
  db_dialogs_state.wizard_dlg = 0;
  return 1;
}
