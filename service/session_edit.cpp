// The session window's edit controls (see session_edit.h). Positions in the
// controls count characters; the texts are UTF-8.
#include "service/session_edit.h"

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/mmi_ids.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "platform/ui_window.h"
#include "service/console.h"
#include "service/session.h"
#include "win/host.h"
#include "win/msgbox.h"
#include "win/startup.h"

namespace {

// Drives the session window's input line and output area. Session_edit_key records the key and
// passes it to the handler of the control it came from. Enter does not run anything there: it
// posts a message that comes back through Session_edit_command, which runs the input line or lines
// of the output area by way of Run. Texts are turned into char32_t strings before positions are
// used, because the controls count characters and not bytes.
constexpr size_t RUN_TEXT_MAX = 10000;  // the run buffer
constexpr size_t RUN_TEXT_LIMIT = 9999;

// Set by Enter in the input line and cleared once the line has run. An update message that arrives
// without Enter finds it false and runs nothing.
bool enter_pending = false;

// UTF-8 and characters.
std::u32string Chars(const std::string& s) {
  // The lead byte alone decides the length, and a sequence cut off at the end uses the bytes it
  // has. C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); k++)
      cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += static_cast<size_t>(n);
  }
  return out;
}
// The reverse of Chars: 0x20AC becomes E2 82 AC.
std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// p may equal the text's size but not exceed it. In "ab\ncd", position 4 gives 3 here and 5 from
// Line_end.
size_t Line_start(const std::u32string& t, size_t p) {
  while (p > 0 && t[p - 1] != U'\n') p--;
  return p;
}
// Stops on the line break itself, so the range from Line_start to Line_end leaves the break out.
size_t Line_end(const std::u32string& t, size_t p) {
  while (p < t.size() && t[p] != U'\n') p++;
  return p;
}

void Show_input(host_wnd session, const char* text) {
  Ui_edit_replace(session, SESSION_INPUT_ID, 0, -1, text);
}

// Run_command_text rewrites its text, so it gets a terminated copy and the caller's line stays as
// typed.
bool Run(host_wnd owner, std::string text) {
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  return Run_command_text(owner, buf.data());
}

// Enter in the input line: the line runs once, and a command that ran
// well is remembered. The line stays, selected: what is typed next replaces
// it, and the arrows still edit it.
void Run_input_line(host_wnd session) {
  if (!enter_pending) return;
  // A copy, because the line is needed again after the command has run, when command_line_text may
  // hold something else.
  const std::string line = Get_command_line() > 0 ? host_state.command_line_text : "";
  Pc_printf("\n>%s\n", line.c_str());
  // A blank line counts as a successful run, so it is kept out of the history by its own test.
  if (Run(session, line) && line.find_first_not_of(" \t") != std::string::npos)
    Remember_command(line.c_str());
  enter_pending = false;
  // LOGOFF may have closed the window.
  if (startup_state.hwndSession == session) Ui_edit_set_selection(session, SESSION_INPUT_ID, 0, -1);
}

// The lines of the output area that hold the selection (or the caret) run;
// "here" first deletes what lies below them, so their output follows them.
void Run_output_lines(host_wnd session, bool here) {
  const std::u32string text = Chars(Ui_edit_text(session, SESSION_OUTPUT_ID));
  int s = 0, e = 0;
  Ui_edit_selection(session, SESSION_OUTPUT_ID, &s, &e);
  // A position past the text, or a negative one turned into a huge size_t, is held to the text's
  // end.
  size_t start = std::min(static_cast<size_t>(s), text.size());
  size_t end = std::min(static_cast<size_t>(e), text.size());
  std::u32string run;
  size_t last_line_end;
  if (start < end) {
    // end - 1 keeps a selection that ends with a line break on its last covered line. In "ab\ncd",
    // selecting 0 to 3 gives 2, so "cd" counts as lying below.
    last_line_end = Line_end(text, end - 1);
    // With a selection just the selected characters run, even when they begin or end in mid-line;
    // a bare caret takes its whole line.
    run = text.substr(start, end - start);
  } else {
    start = Line_start(text, start);
    last_line_end = Line_end(text, start);
    run = text.substr(start, last_line_end - start);
  }
  if (run.size() > RUN_TEXT_MAX) run.resize(RUN_TEXT_MAX);
  run += U'\n';
  // The added line break counts: 9998 characters pass as 9999, while 9999 are refused. The test
  // comes before the deletion, so a refused run leaves the output area untouched.
  if (run.size() > RUN_TEXT_LIMIT) {
    Msg_box(session, MB_ICONERROR, "%s", "Input Command(s) are Too Large");
    return;
  }
  // The + 1 keeps the line break of the last line that runs.
  if (here && last_line_end < text.size())
    Ui_edit_replace(session, SESSION_OUTPUT_ID, static_cast<int>(last_line_end + 1), -1, "");
  // The caret to the end, on a line of its own.
  const std::u32string now = Chars(Ui_edit_text(session, SESSION_OUTPUT_ID));
  if (!now.empty() && now.back() != U'\n')
    Ui_edit_replace(session, SESSION_OUTPUT_ID, -1, -1, "\n");
  Ui_edit_set_selection(session, SESSION_OUTPUT_ID, -1, -1);
  Run(session, Utf8(run));
}

// Returns 1 for keys handled here and 0 for those left to the control.
int Input_key(host_wnd session, int vkey) {
  switch (vkey) {
    case VK_RETURN:
      // Must be set before the message is handled, or Run_input_line would ignore it.
      enter_pending = true;
      // As the control's update notification would: the line runs from the loop.
      Post_message(session, HM_COMMAND, EN_CHANGE << 16 | SESSION_INPUT_ID, 0);
      return 1;
    case VK_TAB: Ui_focus(session, SESSION_OUTPUT_ID); return 1;
    case VK_ESCAPE: Show_input(session, ""); return 1;
    case VK_UP: Show_input(session, Cmd_history_up()); return 1;
    case VK_DOWN: Show_input(session, Cmd_history_down()); return 1;
    default: return 0;
  }
}

int Output_key(host_wnd session, int vkey) {
  switch (vkey) {
    case VK_TAB: Ui_focus(startup_state.hwndLcd, 0); return 1;
    case VK_ESCAPE: {
      const std::u32string text = Chars(Ui_edit_text(session, SESSION_OUTPUT_ID));
      int s = 0, e = 0;
      Ui_edit_selection(session, SESSION_OUTPUT_ID, &s, &e);
      const size_t p = std::min(static_cast<size_t>(s), text.size());
      const size_t a = Line_start(text, p), z = Line_end(text, p);
      // Empties the caret's line but leaves its line break, so the lines around it do not join.
      Ui_edit_replace(session, SESSION_OUTPUT_ID, static_cast<int>(a), static_cast<int>(z), "");
      return 1;
    }
    case VK_RETURN: {
      const std::u32string text = Chars(Ui_edit_text(session, SESSION_OUTPUT_ID));
      int s = 0, e = 0;
      Ui_edit_selection(session, SESSION_OUTPUT_ID, &s, &e);
      const size_t p = std::min(static_cast<size_t>(s), text.size());
      // On an empty line without a selection there is nothing to run, so the key goes to the
      // control.
      if (s == e && Line_start(text, p) == Line_end(text, p)) return 0;  // a plain line break
      // Shift+Enter keeps the lines below; Enter alone has them deleted.
      const bool bottom = Key_modifiers() & KMOD_SHIFT;
      Post_message(session, HM_COMMAND,
                   bottom ? MPH_ID_Run__Output_at_Bottom_ : MPH_ID_Run__Output_Here_, 0);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

// The key is recorded before either handler sees it, so Esc reaches the poll even though the
// handlers also use it for clearing.
int Session_edit_key(host_wnd session, int control, int vkey) {
  session_state.session_key = vkey;
  return control == SESSION_INPUT_ID ? Input_key(session, vkey) : Output_key(session, vkey);
}

// Shares the field with key codes, so a typed character replaces an Esc that has not been polled
// yet.
void Session_edit_char(host_wnd, int, uint32_t ch) {
  session_state.session_key = static_cast<int>(ch);
}

// The input line's update carries the notification in the upper 16 bits; the menu items arrive as
// bare ids. Other values do nothing.
void Session_edit_command(host_wnd session, unsigned command) {
  if (command == (EN_CHANGE << 16 | SESSION_INPUT_ID)) Run_input_line(session);
  else if (command == MPH_ID_Run__Output_at_Bottom_) Run_output_lines(session, false);
  else if (command == MPH_ID_Run__Output_Here_) Run_output_lines(session, true);
}
