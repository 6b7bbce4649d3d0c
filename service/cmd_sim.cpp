// SIM: a stand-in for the user of the simulated board windows, so a script
// drives them without a display. SIM <w> prints what the window shows; KEY,
// CLICK, SCROLL and CLOSE act on it as the keyboard, the mouse and the close
// box would.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/ioid_points.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "service/commands.h"
#include "slib/point_types.h"
#include "win/board_sim.h"
#include "win/boards.h"
#include "win/case_sim.h"

namespace {

// Matches whole upper-case words only, so callers pass the result of Upper. Null means no such
// board window, which Cmd_SIM reports as an error.
const board_sim_kind* Kind_named(const std::string& w) {
  if (w == "OI8") return &oi8_kind;
  if (w == "RO8") return &ro8_kind;
  if (w == "SI8") return &si8_kind;
  return nullptr;
}

// A null token becomes an empty string, so callers need only test empty(). The cast to unsigned
// char matters because toupper is undefined for negative char values.
std::string Upper(const char* t) {
  std::string s = t ? t : "";
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// A whole number within lo..hi.
bool Parse_int(const std::string& t, int lo, int hi, int* out) {
  // Six characters at most keep atoi far inside the range of int: the extremes are 999999 and
  // -99999. Leading zeros count towards the length, so 0000001 is refused although its value is 1.
  if (t.empty() || t.size() > 6) return false;
  for (size_t i = 0; i < t.size(); i++)
    if (!isdigit(static_cast<unsigned char>(t[i])) && !(i == 0 && t[i] == '-' && t.size() > 1))
      return false;
  *out = atoi(t.c_str());
  // The number is stored even when it is out of range, so a caller may use *out only after a true
  // result.
  return *out >= lo && *out <= hi;
}

void Print_window(host_wnd w, const board_sim_kind* k) {
  const board_sim_state* s = Board_sim_state_of(k);
  Pc_printf("%s\n", Window_text(w));
  Pc_printf("board %d module %d\n", s->board, s->module);
  for (int r = 0; r < BSIM_ROWS; r++) {
    // The SI kind shows its value in a control of its own, numbered from BSIM_VALUE_ID; for the
    // other kinds the row's control id is the row index 0..7 itself.
    const int id = k->ptype == PT_SI ? BSIM_VALUE_ID + r : r;
    Pc_printf("%d|%s|%s\n", r + 1, Control_text(w, BSIM_NAME_ID + r).c_str(),
              Control_text(w, id).c_str());
  }
}

struct key_name {
  const char* name;
  int vk;
  // Held with the key: TAB and STAB share VK_TAB and differ only here.
  bool shift;
};
const key_name key_names[] = {
    {"UP", VK_UP, false},       {"DOWN", VK_DOWN, false},   {"LEFT", VK_LEFT, false},
    {"RIGHT", VK_RIGHT, false}, {"PGUP", VK_PRIOR, false},  {"PGDN", VK_NEXT, false},
    {"HOME", VK_HOME, false},   {"END", VK_END, false},     {"ENTER", VK_RETURN, false},
    {"ESC", VK_ESCAPE, false},  {"TAB", VK_TAB, false},     {"STAB", VK_TAB, true},
    {"SPACE", ' ', false},      {"PM", VK_SUBTRACT, false},
};

// The field of a KEY: BOARD, MODULE or a row 1..8 (as 0..7).
bool Parse_field(const std::string& t, int* field) {
  // Rows are typed from 1 but handled from 0: "8" passes the range check as 8 and leaves here as
  // 7.
  if (t == "BOARD") *field = BSIM_BOARD_FIELD;
  else if (t == "MODULE") *field = BSIM_MODULE_FIELD;
  else if (Parse_int(t, 1, BSIM_ROWS, field)) *field -= 1;
  else return false;
  return true;
}

// Where the keys of SIM ... KEY go.
struct key_target {
  bool zmx;
  int field;  // board windows: a row or a number field; ZMX: the row
  int col;    // ZMX: ZMX_COL_VALUE or ZMX_COL_STATE
};

void Press(host_wnd w, const key_target& t, int vk, bool shift) {
  if (t.zmx) Case_sim_key(w, t.field, t.col, vk, shift);
  else Board_sim_key(w, t.field, vk, shift);
}

// A character sent to the state column of ZMX is dropped without an error, since only the value
// column takes text.
void Type(host_wnd w, const key_target& t, char c) {
  if (!t.zmx) Board_sim_char(w, t.field, c);
  else if (t.col == ZMX_COL_VALUE) Case_sim_char(w, t.field, c);
}

// Asked again before each key, because an earlier one may have closed the window. For ZMX the
// handle must still be the current one and not null; for a board window some kind must still own
// it.
bool Open(host_wnd w, bool zmx) {
  return zmx ? w == boards_state.hwndZMX && w : Board_sim_kind_of(w) != nullptr;
}

// Reads the field, then acts on each key as soon as its token is read. An unknown key therefore
// fails the command with the keys before it already delivered.
bool Sim_key(tok_reader* tok, host_wnd w, const char* wname) {
  key_target tg{std::string(wname) == "ZMX", 0, ZMX_COL_VALUE};
  const std::string f = Upper(Tok_next(tok));
  bool good;
  if (tg.zmx) {
    // A leading S picks the state list and is cut off before the number is read: S3 gives
    // ZMX_COL_STATE and field 2, while plain 3 gives ZMX_COL_VALUE and field 2.
    const bool list = !f.empty() && f[0] == 'S';
    tg.col = list ? ZMX_COL_STATE : ZMX_COL_VALUE;
    good = Parse_int(list ? f.substr(1) : f, 1, BSIM_ROWS, &tg.field);
    tg.field -= 1;
  } else {
    good = Parse_field(f, &tg.field);
  }
  if (!good) {
    Pc_printf("ERROR: SIM %s KEY: no field \"%s\" (%s)\n", wname, f.c_str(),
              tg.zmx ? "a row 1..8 or its state list S1..S8" : "BOARD, MODULE or a row 1..8");
    return false;
  }
  // Counts tokens, not characters: a quoted text adds one whatever its length.
  int keys = 0;
  for (const char* t; (t = Tok_next(tok)) && *t;) {
    const size_t n = strlen(t);
    // Quoted text is typed without its quotes: for "12" n is 4, and the loop sends the characters
    // at 1 and 2. The test needs two characters, so that a lone quote is not taken as both ends.
    if (n >= 2 && t[0] == '"' && t[n - 1] == '"') {
      for (size_t i = 1; i + 1 < n; i++) {
        // A window may close under a key; stop typing into it then.
        if (!Open(w, tg.zmx)) break;
        Type(w, tg, t[i]);
      }
      keys++;
      continue;
    }
    const std::string u = Upper(t);
    const key_name* kn = nullptr;
    for (const key_name& k : key_names)
      if (u == k.name) kn = &k;
    if (!kn) {
      Pc_printf("ERROR: SIM %s KEY: unknown key \"%s\"\n", wname, t);
      return false;
    }
    // Once the window has closed, the remaining keys are dropped and the command still succeeds,
    // as the key that closed it has been counted.
    if (!Open(w, tg.zmx)) break;
    // A space goes in as a character where text or a state row takes it, but as a key press in the
    // BOARD and MODULE number fields. This relies on row fields being the ones below BSIM_ROWS.
    if (kn->vk == ' ' && (tg.zmx || tg.field < BSIM_ROWS)) Type(w, tg, ' ');
    else Press(w, tg, kn->vk, kn->shift);
    keys++;
  }
  if (keys == 0) {
    Pc_printf("ERROR: SIM %s KEY: no key\n", wname);
    return false;
  }
  return true;
}

struct scroll_name {
  const char* name;
  unsigned code;
};
const scroll_name scroll_names[] = {
    {"LINEUP", SB_LINEUP},       {"LINEDOWN", SB_LINEDOWN}, {"PAGEUP", SB_PAGEUP},
    {"PAGEDOWN", SB_PAGEDOWN},   {"TOP", SB_TOP},           {"BOTTOM", SB_BOTTOM},
    {"THUMB", SB_THUMBPOSITION},
};

// Serves both ZMX and the SI board: the row comes first, then the scroll word, and a position only
// after THUMB.
bool Sim_scroll(tok_reader* tok, host_wnd w, const char* wname) {
  int row;
  if (!Parse_int(Tok_next(tok), 1, BSIM_ROWS, &row)) {
    Pc_printf("ERROR: SIM %s SCROLL: row 1..8 expected\n", wname);
    return false;
  }
  const std::string u = Upper(Tok_next(tok));
  for (const scroll_name& s : scroll_names) {
    if (u != s.name) continue;
    int thumb = 0;
    // The position token is read only for THUMB, thanks to the short circuit; the other words pass
    // a thumb of 0.
    if (s.code == SB_THUMBPOSITION && !Parse_int(Tok_next(tok), 0, SI8_SCROLL_MAX, &thumb)) {
      Pc_printf("ERROR: SIM %s SCROLL: THUMB 0..%d expected\n", wname, SI8_SCROLL_MAX);
      return false;
    }
    // The handle, not wname, decides which window is scrolled; wname only fills the error texts.
    if (w == boards_state.hwndZMX) Case_sim_scroll(w, row - 1, s.code, thumb);
    else SI8_scroll(w, row - 1, s.code, thumb);
    return true;
  }
  Pc_printf("ERROR: SIM %s SCROLL: LINEUP, LINEDOWN, PAGEUP, PAGEDOWN, TOP, BOTTOM or THUMB n\n",
            wname);
  return false;
}

void Print_zmx(host_wnd w) {
  Pc_printf("%s\n", Window_text(w));
  for (int r = 0; r < BSIM_ROWS; r++) {
    const int list = ZMX_LIST_ID + r;
    // The fourth column is the text of the entry now selected in the row's state list.
    Pc_printf("%d|%s|%s|%s\n", r + 1, Control_text(w, BSIM_NAME_ID + r).c_str(),
              Control_text(w, BSIM_VALUE_ID + r).c_str(),
              Control_item_text(w, list, Control_sel(w, list)).c_str());
  }
}

bool Sim_zmx(tok_reader* tok) {
  const host_wnd w = boards_state.hwndZMX;
  if (!w) {
    Pc_printf("ERROR: SIM ZMX: the window is not open\n");
    return false;
  }
  const std::string op = Upper(Tok_next(tok));
  if (op.empty()) {
    Print_zmx(w);
    return true;
  }
  if (op == "KEY") return Sim_key(tok, w, "ZMX");
  if (op == "SCROLL") return Sim_scroll(tok, w, "ZMX");
  if (op == "CLOSE") {
    Case_sim_close_box(w);
    return true;
  }
  if (op == "STATE") {
    int row, n;
    // The tokens are read in order and the first failure stops the chain. Parse_int limits the
    // entry only to 0..255; a number it passes can still be turned down by Case_sim_choose_state,
    // with the same error.
    if (!Parse_int(Tok_next(tok), 1, BSIM_ROWS, &row) || !Parse_int(Tok_next(tok), 0, 255, &n) ||
        !Case_sim_choose_state(w, row - 1, n)) {
      // The upper limit shown is taken from the first row's list: with 4 entries it reads 0..3.
      Pc_printf("ERROR: SIM ZMX STATE: row 1..8 and an entry 0..%d expected\n",
                Control_item_count(w, ZMX_LIST_ID) - 1);
      return false;
    }
    return true;
  }
  Pc_printf("ERROR: SIM ZMX: unknown action \"%s\"\n", op.c_str());
  return false;
}

// SIM SILENT [node ...]: the simulated network leaves these node addresses
// unanswered from now on (alone: every node answers again); prints the
// silent nodes.
bool Sim_silent(tok_reader* tok) {
  const auto next = [tok] {
    const char* p = Tok_next(tok);
    return std::string(p ? p : "");
  };
  std::string t = next();
  // Only the form without nodes clears the set. Nodes given later add to it, so SIM SILENT 5
  // followed by SIM SILENT 7 leaves both silent.
  if (t.empty()) Ioid_clear_silent();
  for (; !t.empty(); t = next()) {
    int node;
    if (!Parse_int(t, 1, 199, &node)) {
      Pc_printf("ERROR: SIM SILENT: node address 1..199 expected, not \"%s\"\n", t.c_str());
      return false;
    }
    // Takes effect as each node is read, so those before a bad address stay silent when the
    // command fails.
    Ioid_set_silent(node, true);
  }
  std::string list;
  for (int n = 1; n <= 199; n++)
    if (Ioid_node_silent(n)) list += " " + std::to_string(n);
  Pc_printf("silent nodes:%s\n", list.empty() ? " none" : list.c_str());
  return true;
}

}  // namespace

bool Cmd_SIM(tok_reader* tok) {
  const std::string wname = Upper(Tok_next(tok));
  // ZMX and SILENT are taken out before Kind_named, which knows only the board windows and would
  // refuse them.
  if (wname == "ZMX") return Sim_zmx(tok);
  if (wname == "SILENT") return Sim_silent(tok);
  const board_sim_kind* k = Kind_named(wname);
  if (!k) {
    Pc_printf("ERROR: SIM: OI8, RO8, SI8, ZMX or SILENT expected\n");
    return false;
  }
  // The kind holds a pointer to its window handle, so each command sees whether the window is open
  // now.
  const host_wnd w = *k->wnd;
  if (!w) {
    Pc_printf("ERROR: SIM %s: the window is not open\n", wname.c_str());
    return false;
  }
  const std::string op = Upper(Tok_next(tok));
  if (op.empty()) {
    Print_window(w, k);
    return true;
  }
  if (op == "KEY") return Sim_key(tok, w, wname.c_str());
  if (op == "CLOSE") {
    Board_sim_close_box(w);
    return true;
  }
  if (op == "CLICK") {
    int row;
    // An SI board has no state field to click, so it is refused before a row is read.
    if (k->ptype == PT_SI || !Parse_int(Tok_next(tok), 1, BSIM_ROWS, &row)) {
      Pc_printf("ERROR: SIM %s CLICK: row 1..8 of a state field expected\n", wname.c_str());
      return false;
    }
    Board_sim_click(w, row - 1);
    return true;
  }
  // For the other board kinds SCROLL falls through to the unknown action error.
  if (op == "SCROLL" && k->ptype == PT_SI) return Sim_scroll(tok, w, wname.c_str());
  Pc_printf("ERROR: SIM %s: unknown action \"%s\"\n", wname.c_str(), op.c_str());
  return false;
}
