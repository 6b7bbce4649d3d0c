// MENU and DIALOG: stand-ins for choosing menu items and answering dialogs
// and message boxes, so a script can drive the windows headless.
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "Mmi/objects/moi.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "platform/ui_menu.h"
#include "service/commands.h"
#include "slib/main_loop.h"
#include "win/menus.h"
#include "win/startup.h"

namespace {

// A command item the menus show: where it is and how its command is sent.
struct shown_item {
  // Kept with the item because Cmd_MENU must send the command to the window whose menu holds it.
  host_wnd wnd;
  uint32_t msg;  // HM_COMMAND, or HM_SYSCOMMAND for the system menu
  menu_item_info info;
};

// Walks a menu depth first and appends its command items to out. Submenus inherit wnd and msg, so
// a nested item is still sent to the window that owns the top menu. Separators and ids that are
// not menu phrases are left out.
void Collect(host_wnd wnd, uint32_t msg, host_menu m, std::vector<shown_item>* out, int depth = 0) {
  // Bounds the recursion: the top menu is depth 0, and popups below depth 8 are ignored.
  if (depth > 8) return;
  menu_item_info it;
  for (int i = 0; Menu_item_at(m, i, &it); i++) {
    if (it.flags & MF_POPUP) Collect(wnd, msg, it.popup, out, depth + 1);
    else if (!(it.flags & MF_SEPARATOR) && Is_menu_phrase(static_cast<int>(it.id)))
      out->push_back(shown_item{wnd, msg, it});
  }
}

// The items of the main window's and the session window's menus.
std::vector<shown_item> Shown_items() {
  // The order matters when an id appears twice, because Cmd_MENU takes the first match: the main
  // window comes before the session window, and the ordinary menu before the system menu.
  std::vector<shown_item> out;
  for (host_wnd w : {startup_state.hwndLcd, startup_state.hwndSession}) {
    if (!w) continue;
    Collect(w, HM_COMMAND, Window_menu(w), &out);
    Collect(w, HM_SYSCOMMAND, Window_system_menu(w), &out);
  }
  return out;
}

// Unlike a plain digit test, this accepts a leading minus, so -5 is read as a number and then
// judged by the range. A lone minus is refused, and nine characters at most keep strtol from
// overflowing.
bool Parse_int(const std::string& t, long lo, long hi, long* out) {
  if (t.empty() || t.size() > 9) return false;
  for (size_t i = 0; i < t.size(); i++)
    if (!isdigit(static_cast<unsigned char>(t[i])) && !(i == 0 && t[i] == '-' && t.size() > 1))
      return false;
  *out = strtol(t.c_str(), nullptr, 10);
  return *out >= lo && *out <= hi;
}

// A number, or the name of a screen object ("MPH_IDC_Yes").
bool Parse_id(const std::string& t, long* out) {
  // Numbers are tried first, so a text of digits in range is never looked up as a name.
  if (Parse_int(t, 0, 65535, out)) return true;
  const int id = Find_moi_by_name(t.c_str());
  if (id <= 0) return false;
  *out = id;
  return true;
}

// The opening and closing quotes must be the same character, and a single quote character alone is
// too short. An empty quoted text succeeds with an empty result, so callers that need content test
// for it themselves.
bool Unquote(const std::string& t, std::string* out) {
  if (t.size() < 2 || (t[0] != '"' && t[0] != '\'') || t.back() != t[0]) return false;
  *out = t.substr(1, t.size() - 2);
  return true;
}

// fmt must hold two %s, filled by a and then why. The constant false lets a caller report and
// return in one statement.
bool Fail(const char* fmt, const std::string& a, const char* why) {
  Pc_printf(fmt, a.c_str(), why);
  return false;
}

void List_items() {
  char name[64];
  for (const shown_item& s : Shown_items())
    Pc_printf("%4d %-40s %c%c %s\n", s.info.id, Get_moi_name(name, static_cast<int>(s.info.id)),
              (s.info.flags & MF_CHECKED) ? 'x' : ' ', (s.info.flags & MF_GRAYED) ? 'g' : ' ',
              s.info.text.c_str());
}

// The steps of a resource dialog.
bool Parse_steps(tok_reader* tok, std::vector<dialog_step>* steps) {
  for (;;) {
    std::string op = Tok_next(tok);
    if (op.empty()) break;
    for (char& c : op) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // The id keeps its case, unlike the operation word, since it may be an object name to look up.
    const std::string id_text = Tok_next(tok);
    long id;
    // Handled before the id is parsed, because the second word of WAIT is a number of seconds. It
    // is stored in milliseconds: 5 becomes 5000.
    if (op == "WAIT") {
      long secs;
      if (!Parse_int(id_text, 1, 3600, &secs))
        return Fail("ERROR: DIALOG WAIT %s: %s\n", id_text, "1..3600 seconds expected");
      steps->push_back(dialog_step{STEP_WAIT, 0, "", static_cast<int>(secs * 1000)});
      continue;
    }
    if (op != "SET" && op != "SELECT" && op != "PRESS")
      return Fail("ERROR: DIALOG %s: %s\n", op, "SET, SELECT, PRESS or WAIT expected");
    if (!Parse_id(id_text, &id))
      return Fail("ERROR: DIALOG %s: %s\n", id_text, "no such control id");
    // Starts as a press, which needs no third word; SET and SELECT read one more and change the
    // operation.
    dialog_step s{STEP_PRESS, static_cast<int>(id), "", 0};
    if (op == "SET") {
      const std::string t = Tok_next(tok);
      if (!Unquote(t, &s.text))
        return Fail("ERROR: DIALOG SET %s: %s\n", t, "a quoted text expected");
      s.op = STEP_SET;
    } else if (op == "SELECT") {
      const std::string t = Tok_next(tok);
      long n;
      if (!Parse_int(t, 0, 65535, &n))
        return Fail("ERROR: DIALOG SELECT %s: %s\n", t, "0..65535 expected");
      s.op = STEP_SELECT;
      s.n = static_cast<int>(n);
    }
    steps->push_back(std::move(s));
  }
  if (steps->empty()) return Fail("ERROR: DIALOG %s: %s\n", std::string(), "no step");
  return true;
}

// The numbers after a word, each in its range.
bool Parse_numbers(tok_reader* tok, const char* what,
                   std::initializer_list<std::pair<long, long>> ranges, std::vector<long>* out) {
  // Values are appended in the order of the ranges, so callers index v by position. A missing
  // number arrives as an empty text and fails its range like a wrong one.
  for (const auto& r : ranges) {
    const std::string t = Tok_next(tok);
    long v;
    if (!Parse_int(t, r.first, r.second, &v)) {
      Pc_printf("ERROR: DIALOG %s %s: %ld..%ld expected\n", what, t.c_str(), r.first, r.second);
      return false;
    }
    out->push_back(v);
  }
  return true;
}

// Call it after the last expected argument, since it consumes a token. It makes surplus words an
// error instead of ignoring them.
bool No_more(tok_reader* tok, const char* what) {
  const std::string t = Tok_next(tok);
  if (t.empty()) return true;
  Pc_printf("ERROR: DIALOG %s: unexpected %s\n", what, t.c_str());
  return false;
}

}  // namespace

bool Cmd_MENU(tok_reader* tok) {
  const std::string t = Tok_next(tok);
  if (t.empty()) {
    List_items();
    return true;
  }
  long id;
  if (!Parse_id(t, &id)) return Fail("ERROR: MENU %s: %s\n", t, "no such menu item");
  // The menus are read afresh for each command, so the grey state tested here is the current one.
  for (const shown_item& s : Shown_items()) {
    if (static_cast<long>(s.info.id) != id) continue;
    if (s.info.flags & MF_GRAYED) return Fail("ERROR: MENU %s: %s\n", t, "the item is grey");
    // A command that failed has shown its message: the MENU command fails.
    const bool ok = Send_message(s.wnd, s.msg, s.info.id, 0) != MENU_COMMAND_FAILED;
    // Work the command left pending runs before MENU returns, even if the command failed, so the
    // next script line finds it done.
    Run_pending_tasks();
    return ok;
  }
  return Fail("ERROR: MENU %s: %s\n", t, "not in this program's menus");
}

// Fills one ui_script from the line and queues it at the end. Each error returns before that, so a
// faulty line queues nothing.
bool Cmd_DIALOG(tok_reader* tok) {
  std::string what = Tok_next(tok);
  for (char& c : what) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  ui_script s{};
  std::vector<long> v;
  if (what == "FILE") {
    s.kind = SCRIPT_FILE;
    // Takes the rest of the line as paths, one or more, each in quotes.
    for (std::string t = Tok_next(tok); !t.empty(); t = Tok_next(tok)) {
      std::string path;
      if (!Unquote(t, &path) || path.empty())
        return Fail("ERROR: DIALOG FILE %s: %s\n", t, "a quoted path expected");
      s.files.push_back(path);
    }
    if (s.files.empty()) return Fail("ERROR: DIALOG FILE%s: %s\n", std::string(), "no path");
  } else if (what == "COLOR") {
    if (!Parse_numbers(tok, "COLOR", {{0, 255}, {0, 255}, {0, 255}}, &v) || !No_more(tok, "COLOR"))
      return false;
    s.kind = SCRIPT_COLOR;
    // The first number goes in the lowest byte: 255 128 0 gives 255 + 128 * 256 = 33023.
    s.rgb = static_cast<uint32_t>(v[0] | v[1] << 8 | v[2] << 16);
  } else if (what == "FONT") {
    const std::string t = Tok_next(tok);
    if (!Unquote(t, &s.font.face) || s.font.face.empty() || s.font.face.size() > 31)
      return Fail("ERROR: DIALOG FONT %s: %s\n", t, "a quoted face of 1..31 characters expected");
    if (!Parse_numbers(tok, "FONT", {{1, 200}, {0, 1000}}, &v) || !No_more(tok, "FONT"))
      return false;
    s.kind = SCRIPT_FONT;
    s.font.height = static_cast<int32_t>(v[0]);
    s.font.weight = static_cast<int32_t>(v[1]);
  } else if (what == "PRINT") {
    std::string file = Tok_next(tok);
    std::string unquoted;
    // Quotes are optional here, unlike for FILE; an empty quoted name is still refused by the next
    // test.
    if (Unquote(file, &unquoted)) file = unquoted;
    if (file.empty()) return Fail("ERROR: DIALOG PRINT%s: %s\n", std::string(), "no file");
    if (!Parse_numbers(tok, "PRINT", {{1, 999}}, &v) || !No_more(tok, "PRINT")) return false;
    s.kind = SCRIPT_PRINT;
    s.print = print_choice{file, static_cast<int>(v[0])};
  } else if (what == "BOX") {
    if (!Parse_numbers(tok, "BOX", {{1, 7}}, &v) || !No_more(tok, "BOX")) return false;
    s.kind = SCRIPT_BOX;
    s.answer = static_cast<int>(v[0]);
  } else {
    long resource;
    // An empty or unknown word also ends up here and fails as a number, which gives the message
    // listing the accepted forms.
    if (!Parse_int(what, 1, 65535, &resource))
      return Fail("ERROR: DIALOG %s: %s\n", what,
                  "a dialog number, FILE, COLOR, FONT, PRINT or BOX expected");
    s.kind = SCRIPT_DIALOG;
    s.resource = static_cast<int>(resource);
    if (!Parse_steps(tok, &s.steps)) return false;
  }
  Ui_script_queue(s);
  return true;
}
