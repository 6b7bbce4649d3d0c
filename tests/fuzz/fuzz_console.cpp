// Console command texts, as typed or given on the command line, run by the
// command runner against a database at its defaults: the tokenizer, the
// command words and every command's argument parsing.
//
// The file commands (and SCREEN DUMP) name paths of their own choosing; they have a target of
// their own (fuzz_file_commands) and texts that would run them are skipped
// here, so nothing is written outside the target's directory. So are the
// source writers (SAVESCREEN writes beside ../Mmi, fuzz_screen_source;
// REWRITEPHRASESNEW the whole phrase table).
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Database/engine/db_links.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
#include "flash/flash_files.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "platform/ui_dialog.h"
#include "service/commands.h"
#include "service/console.h"
#include "service/session.h"
#include "slib/ktimer.h"
#include "slib/monitor.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_env.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/shutdown.h"

namespace {

intptr_t Timer_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_CREATE) Timer_init_slots(wnd);
  if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
  return 0;
}

bool Is_file_command(const char* token) {
  while (*token == '>') token++;
  char word[CMD_WORD_MAX + 1];
  Upper_copy(word, token, sizeof word);
  return strcmp(word, "TESTFILE") == 0 || strcmp(word, "STRIPCOMMENTS") == 0 ||
         strcmp(word, "SCREEN") == 0 || strcmp(word, "SAVESCREEN") == 0 ||
         strcmp(word, "REWRITEPHRASESNEW") == 0;
}

// Whether any token of the text, split as the runner splits it (with and
// without "=" as a separator, which INI adds for the rest of a text), is a
// file command word.
bool Names_file_command(const std::string& text) {
  for (bool eq : {false, true}) {
    std::vector<char> buf;
    for (char c : text)
      if (c != '\r') buf.push_back(c == ';' ? '\n' : c);
    buf.push_back('\0');
    std::unique_ptr<tok_reader> tok(new tok_reader);
    Tok_open(tok.get(), -1, buf.data());
    tok->comments = 1;
    if (eq) strcat(tok->whitespace, "=");
    while (Tok_next_line(tok.get()) > 0)
      for (const char* t = Tok_next(tok.get()); t[0]; t = Tok_next(tok.get()))
        if (Is_file_command(t)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = Fuzz_dir();
  snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
  Reset_ini_settings();
  Msg_box_set_print(false);
  Loop_reset();
  Shutdown_reset();
  Log_capture(true);
  Set_mon_level(0);
  Clock_use_virtual(true);
  Window_create(Timer_window);
  Fuzz_db_start();
  Db_install_links();
  return 0;
}

// Input: one byte choosing the role (bit 0: remote window), then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text.resize(strlen(text.c_str()));
  if (Names_file_command(text)) return 0;

  unit_type = (data[0] & 1) ? JX : QX;
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  Run_command_text(0, buf.data());

  // Back to the state of the start for the next text.
  if (console_state.test_timer_id != -1) {
    char stop[] = "STOPTIMER";
    Run_command_text(0, stop);
  }
  unit_type = QX;
  Fuzz_db_restore();
  Reset_ini_settings();
  Set_mon_level(0);
  Shutdown_reset();
  refr_state.init_message_count = 0;
  console_state.esc_abort = false;
  session_state.session_key = 0;
  Msg_box_reset();
  Ui_script_reset();
  Log_capture_take();
  return 0;
}
