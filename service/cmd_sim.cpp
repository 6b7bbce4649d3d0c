// SIM: a stand-in for the user of the simulated board windows, so a script
// drives them without a display. SIM <w> prints what the window shows; KEY,
// CLICK, SCROLL and CLOSE act on it as the keyboard, the mouse and the close
// box would.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "service/commands.h"
#include "win/board_sim.h"

namespace {

const board_sim_kind* Kind_named(const std::string& w) {
  if (w == "OI8") return &oi8_kind;
  if (w == "RO8") return &ro8_kind;
  if (w == "SI8") return &si8_kind;
  return nullptr;
}

std::string Upper(const char* t) {
  std::string s = t ? t : "";
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// A whole number within lo..hi.
bool Parse_int(const std::string& t, int lo, int hi, int* out) {
  if (t.empty() || t.size() > 6) return false;
  for (size_t i = 0; i < t.size(); i++)
    if (!isdigit(static_cast<unsigned char>(t[i])) && !(i == 0 && t[i] == '-' && t.size() > 1))
      return false;
  *out = atoi(t.c_str());
  return *out >= lo && *out <= hi;
}

void Print_window(host_wnd w, const board_sim_kind* k) {
  const board_sim_state* s = Board_sim_state_of(k);
  Pc_printf("%s\n", Window_text(w));
  Pc_printf("board %d module %d\n", s->board, s->module);
  for (int r = 0; r < BSIM_ROWS; r++) {
    const int id = k->ptype == 2 ? BSIM_VALUE_ID + r : r;
    Pc_printf("%d|%s|%s\n", r + 1, Control_text(w, BSIM_NAME_ID + r).c_str(),
              Control_text(w, id).c_str());
  }
}

struct key_name {
  const char* name;
  int vk;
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
  if (t == "BOARD") *field = BSIM_BOARD_FIELD;
  else if (t == "MODULE") *field = BSIM_MODULE_FIELD;
  else if (Parse_int(t, 1, BSIM_ROWS, field)) *field -= 1;
  else return false;
  return true;
}

bool Sim_key(tok_reader* tok, host_wnd w, const char* wname) {
  int field;
  const std::string f = Upper(Tok_next(tok));
  if (!Parse_field(f, &field)) {
    Pc_printf("ERROR: SIM %s KEY: no field \"%s\" (BOARD, MODULE or a row 1..8)\n", wname,
              f.c_str());
    return false;
  }
  int keys = 0;
  for (const char* t; (t = Tok_next(tok)) && *t;) {
    const size_t n = strlen(t);
    if (n >= 2 && t[0] == '"' && t[n - 1] == '"') {
      for (size_t i = 1; i + 1 < n; i++) {
        // A window may close under a key; stop typing into it then.
        if (!Board_sim_kind_of(w)) break;
        Board_sim_char(w, field, t[i]);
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
    if (kn->vk == ' ' && field < BSIM_ROWS) Board_sim_char(w, field, ' ');
    else Board_sim_key(w, field, kn->vk, kn->shift);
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
    if (s.code == SB_THUMBPOSITION && !Parse_int(Tok_next(tok), 0, SI8_SCROLL_MAX, &thumb)) {
      Pc_printf("ERROR: SIM %s SCROLL: THUMB 0..%d expected\n", wname, SI8_SCROLL_MAX);
      return false;
    }
    SI8_scroll(w, row - 1, s.code, thumb);
    return true;
  }
  Pc_printf("ERROR: SIM %s SCROLL: LINEUP, LINEDOWN, PAGEUP, PAGEDOWN, TOP, BOTTOM or THUMB n\n",
            wname);
  return false;
}

}  // namespace

bool Cmd_SIM(tok_reader* tok) {
  const std::string wname = Upper(Tok_next(tok));
  const board_sim_kind* k = Kind_named(wname);
  if (!k) {
    Pc_printf("ERROR: SIM: OI8, RO8 or SI8 expected\n");
    return false;
  }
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
    if (k->ptype == 2 || !Parse_int(Tok_next(tok), 1, BSIM_ROWS, &row)) {
      Pc_printf("ERROR: SIM %s CLICK: row 1..8 of a state field expected\n", wname.c_str());
      return false;
    }
    Board_sim_click(w, row - 1);
    return true;
  }
  if (op == "SCROLL" && k->ptype == 2) return Sim_scroll(tok, w, wname.c_str());
  Pc_printf("ERROR: SIM %s: unknown action \"%s\"\n", wname.c_str(), op.c_str());
  return false;
}
