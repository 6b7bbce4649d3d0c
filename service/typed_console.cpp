// The input line on a terminal (see typed_console.h).
#include "service/typed_console.h"

#include <cstring>
#include <deque>
#include <vector>

#include <unistd.h>

#include "platform/log.h"
#include "platform/terminal.h"
#include "service/console.h"
#include "service/session.h"
#include "win/msgbox.h"

namespace {

constexpr size_t INPUT_MAX = CMD_HISTORY_TEXT - 1;  // what one history entry holds
// A longer line is kept as typed (so it can be edited back) and refused
// whole at Enter, never cut and run; past this even typing stops.
constexpr size_t TYPED_MAX = 9999;
constexpr char PROMPT = '>';  // the echo prefix, so a pasted echo line runs as typed
constexpr uint32_t KEY_CTRL_D = 4;

host_wnd input_wnd = 0;
std::string input;
bool on_terminal = false;
bool shown = false;  // prompt and line are on the screen
bool running = false;
bool all_ok = true;
std::deque<std::string> typed_ahead;  // lines entered while a command ran

void Show() {
  if (!on_terminal || shown || !Terminal_attached()) return;
  std::string line = PROMPT + input;
  Terminal_write(line.data(), line.size());
  shown = true;
}

// Takes the prompt line off the screen before other output.
void Hide() {
  if (!shown) return;
  shown = false;
  if (Terminal_attached()) Terminal_write("\r\x1b[K", 4);
}

void Set_input(const std::string& text) {
  Hide();
  input = text.substr(0, TYPED_MAX);
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

void Run_line(const std::string& line) {
  Pc_printf("\n%c%s\n", PROMPT, line.c_str());
  if (line.size() > INPUT_MAX) {
    Pc_printf("ERROR: Input Line is too long (at most %d characters)\n",
              static_cast<int>(INPUT_MAX));
    all_ok = false;
    return;
  }
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  running = true;
  bool ok = Run_command_text(input_wnd, text.data());
  running = false;
  if (!ok) all_ok = false;
  else if (!Blank(line)) Remember_command(line.c_str());
  Cmd_history_from_newest();
}

void Enter() {
  std::string line = input;
  Set_input("");
  if (running) {
    typed_ahead.push_back(line);
    return;
  }
  Run_line(line);
  while (!typed_ahead.empty() && !Quit_requested()) {
    std::string next = typed_ahead.front();
    typed_ahead.pop_front();
    Run_line(next);
  }
}

void End_of_input() {
  Hide();
  Run_console_command("LOGOFF", nullptr);
}

void Type(uint32_t c) {
  if (c == KEY_CTRL_D) {
    if (input.empty()) End_of_input();
    return;
  }
  // Only printable characters: nothing typed can reach the terminal as a
  // control sequence.
  if (c < 0x20 || c > 0x7E || input.size() >= TYPED_MAX) return;
  input.push_back(static_cast<char>(c));
  if (shown) {
    char ch = static_cast<char>(c);
    Terminal_write(&ch, 1);
  }
}

void Key_down(uint32_t key) {
  switch (key) {
    case KEY_RETURN: Enter(); break;
    case KEY_BACK:
      if (!input.empty()) Set_input(input.substr(0, input.size() - 1));
      break;
    case KEY_ESCAPE: Set_input(""); break;
    case KEY_UP: Set_input(Cmd_history_up()); break;
    case KEY_DOWN: Set_input(Cmd_history_down()); break;
    default: break;  // Tab has no output area to move to here
  }
}

intptr_t Input_line_proc(host_wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  switch (msg) {
    case HM_CHAR:
      session_state.session_key = static_cast<int>(wparam);
      Type(static_cast<uint32_t>(wparam));
      return 0;
    case HM_KEYDOWN:
      session_state.session_key = static_cast<int>(wparam);
      Key_down(static_cast<uint32_t>(wparam));
      return 0;
    case HM_INPUT_END: End_of_input(); return 0;
    case HM_DESTROY: input_wnd = 0; return 0;
    default: return 0;
  }
}

}  // namespace

host_wnd Create_input_line(host_wnd session) {
  if (input_wnd) Window_destroy(input_wnd);
  input.clear();
  shown = false;
  running = false;
  all_ok = true;
  typed_ahead.clear();
  Session_state_reset();
  input_wnd = Window_create(Input_line_proc);
  Msg_box_set_session_windows(session, input_wnd, 0);
  return input_wnd;
}

bool Typed_console_start(host_wnd session) {
  host_wnd w = Create_input_line(session);
  if (!Terminal_attach(STDIN_FILENO, w)) {
    Window_destroy(w);
    return false;
  }
  on_terminal = true;
  Terminal_set_before_wait(Show);
  Log_set_before_stdout(Hide);
  Pc_printf(
      "Type console commands (HELP lists them; Up and Down recall the last ten; "
      "LOGOFF or Ctrl-D ends).\n");
  return true;
}

bool Typed_console_end() {
  if (on_terminal) {
    Hide();
    Terminal_detach();
    Terminal_set_before_wait(nullptr);
    Log_set_before_stdout(nullptr);
    on_terminal = false;
  }
  if (input_wnd) Window_destroy(input_wnd);
  return all_ok;
}

host_wnd Input_line_window() { return input_wnd; }
const std::string& Input_line_text() { return input; }
