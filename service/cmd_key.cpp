// KEY and WAIT: stand-ins for the keypad and mouse of the display window and
// for time passing, so a script can drive the screens headless.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/core/keys.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/text/phrases.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "service/commands.h"
#include "slib/charset.h"
#include "slib/main_loop.h"
#include "slib/util.h"
#include "win/lcd_window.h"

namespace {

// Names are stored in upper case because Parse_token upper-cases a token before comparing it. The
// table is searched from the top, and two names may share a code, as ESC and END do with 16.
struct key_name {
  const char* name;
  int code;
};
const key_name key_names[] = {
    {"F1", 1},     {"F2", 2},      {"F3", 3},      {"F4", 4},     {"F5", 129},   {"F6", 130},
    {"F7", 131},   {"F8", 132},    {"F9", 9},      {"F11", 11},   {"F12", 12},   {"PREV", 13},
    {"NEXT", 14},  {"HOME", 15},   {"ESC", 16},    {"END", 16},   {"PGUP", 17},  {"PGDN", 18},
    {"PM", 20},    {"ENTER", 21},  {"LEFT", 22},   {"UP", 23},    {"RIGHT", 24}, {"DOWN", 25},
    {"BKSP", 26},  {"SHIFT", 127}, {"SHOME", 143}, {"STAB", 150}, {"TAB", 152},  {"CUT", 161},
    {"COPY", 162}, {"PASTE", 163}, {"DEL", 176},   {"INS", 177},
};

// One key to post: the code, and for wide characters the display code.
struct key_step {
  // Passed to Post_key, or to Ctrl_click when ctrl is set. 160 marks a wide character whose
  // display code travels in wide.
  int code;
  uint16_t wide;
  int click_row, click_col;  // -1: no click
  bool ctrl = false;         // a click with Ctrl held
};

// Digits only: a sign, a blank or an empty text is refused. The limit of nine digits keeps the
// value within a 32-bit long, so strtol cannot overflow. *out is already written when the range
// test fails.
bool Parse_number(const std::string& t, long lo, long hi, long* out) {
  if (t.empty() || t.size() > 9) return false;
  for (char c : t)
    if (!isdigit(static_cast<unsigned char>(c))) return false;
  *out = strtol(t.c_str(), nullptr, 10);
  return *out >= lo && *out <= hi;
}

// Expects upper case and the prefixes in this order: CTRL-, SHIFT-, then CLICK: or RCLICK:, then
// row:column. CTRL-SHIFT-RCLICK:5:12 gives code 31 + 128 = 159 at row 5, column 12, with ctrl set.
// Nothing is added to out on failure.
bool Parse_click(std::string t, std::vector<key_step>* out) {
  int base = 30;
  int shift = 0;
  bool ctrl = false;
  if (t.rfind("CTRL-", 0) == 0) {
    ctrl = true;
    t = t.substr(5);
  }
  if (t.rfind("SHIFT-", 0) == 0) {
    shift = 128;
    t = t.substr(6);
  }
  if (t.rfind("RCLICK:", 0) == 0) {
    base = 31;
    t = t.substr(7);
  } else if (t.rfind("CLICK:", 0) == 0) {
    t = t.substr(6);
  } else {
    return false;
  }
  const size_t colon = t.find(':');
  long r, c;
  if (colon == std::string::npos || !Parse_number(t.substr(0, colon), 0, 23, &r) ||
      !Parse_number(t.substr(colon + 1), 0, 39, &c))
    return false;
  out->push_back({base + shift, 0, static_cast<int>(r), static_cast<int>(c), ctrl});
  return true;
}

// Each character of a quoted text as the key the window would post for it.
bool Parse_text(const std::string& raw, std::vector<key_step>* out, std::string* why) {
  const std::string t = raw.substr(1, raw.size() - 2);
  const int lang = Current_language();
  // The lead byte decides how many bytes make one character, with the longest form tested first
  // because 0xF0 also passes the tests for 0xE0 and 0xC0. The bytes C3 A9 give 3 << 6 | 41 = 233
  // and advance i by 2.
  for (size_t i = 0; i < t.size();) {
    const unsigned char b = static_cast<unsigned char>(t[i]);
    uint32_t cp = b;
    size_t n = 1;
    if (b >= 0xF0 && i + 3 < t.size()) {
      cp = (b & 7u) << 18 | (t[i + 1] & 63u) << 12 | (t[i + 2] & 63u) << 6 | (t[i + 3] & 63u);
      n = 4;
    } else if (b >= 0xE0 && i + 2 < t.size()) {
      cp = (b & 15u) << 12 | (t[i + 1] & 63u) << 6 | (t[i + 2] & 63u);
      n = 3;
    } else if (b >= 0xC0 && i + 1 < t.size()) {
      cp = (b & 31u) << 6 | (t[i + 1] & 63u);
      n = 2;
    } else if (b >= 0x80) {
      *why = "not UTF-8";
      return false;
    }
    uint8_t code[2];
    const int len = Display_code_of(cp, lang, code);
    if (len == 1) {
      out->push_back({code[0], 0, -1, -1});
    } else if (len == 2) {
      // The high byte comes first: codes 0x81 and 0x40 become 0x8140. Cmd_KEY stores this value
      // before it posts key 160.
      out->push_back({160, static_cast<uint16_t>(code[0] << 8 | code[1]), -1, -1});
    } else {
      *why = "the display language cannot show \"" + t.substr(i, n) + "\"";
      return false;
    }
    i += n;
  }
  return true;
}

// The quoted form is tested first, so "5" in quotes is the character 5 while a bare 5 is key code
// 5. Quoted text also keeps its case, since upper-casing comes after.
bool Parse_token(const std::string& tok, std::vector<key_step>* out, std::string* why) {
  if (tok.size() >= 2 && (tok[0] == '"' || tok[0] == '\'') && tok.back() == tok[0])
    return Parse_text(tok, out, why);
  std::string up = tok;
  for (char& c : up) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  long n;
  if (Parse_number(up, 0, 255, &n)) {
    out->push_back({static_cast<int>(n), 0, -1, -1});
    return true;
  }
  for (const key_name& k : key_names)
    if (up == k.name) {
      out->push_back({k.code, 0, -1, -1});
      return true;
    }
  // A malformed click, such as one with row 24, falls through to the unknown key message.
  if (up.find("CLICK:") != std::string::npos && Parse_click(up, out)) return true;
  *why = "unknown key";
  return false;
}

void Show_clipboard() {
  char text[CLIPBOARD_MAX + 1];
  Clipboard_paste_text(text, CLIPBOARD_MAX);
  Pc_printf("clipboard: \"%s\"\n", text);
}

}  // namespace

// All tokens are parsed before the first key is posted, so an error in the last token leaves the
// screens untouched.
bool Cmd_KEY(tok_reader* tok) {
  std::vector<key_step> steps;
  for (;;) {
    const std::string t = Tok_next(tok);
    if (t.empty()) break;
    std::string why;
    if (!Parse_token(t, &steps, &why)) {
      Pc_printf("ERROR: KEY %s: %s\n", t.c_str(), why.c_str());
      return false;
    }
  }
  // Also reached by an empty quoted text, which parses well but yields no step.
  if (steps.empty()) {
    Pc_printf("ERROR: KEY: no key (KEY token ...)\n");
    return false;
  }
  // Each key is handled, with its refresh, before the next is posted.
  for (const key_step& s : steps) {
    // The position must be in edit_state before the key is posted, as the key code does not carry
    // it. Other keys leave the last position alone.
    if (s.click_row >= 0) {
      edit_state.mmi_click_row = s.click_row;
      edit_state.mmi_click_col = s.click_col;
    }
    if (s.wide) edit_state.mmicode_key = s.wide;
    // A Ctrl+click goes where the window sends it; what a left one put on
    // the clipboard is shown, as nothing else shows it without a window.
    if (!s.ctrl) Post_key(s.code);
    else if (Ctrl_click(s.code) && (s.code & 127) == KEY_CLICK) Show_clipboard();
    Run_pending_tasks();
  }
  return true;
}

bool Cmd_WAIT(tok_reader* tok) {
  const std::string t = Tok_next(tok);
  long secs;
  if (!Parse_number(t, 0, 2000000, &secs)) {
    Pc_printf("ERROR: WAIT %s: seconds 0..2000000 expected\n", t.c_str());
    return false;
  }
  // The upper limit of 2000000 seconds becomes 2000000000 milliseconds, which still fits in 32
  // bits.
  Run_message_loop_for(static_cast<uint32_t>(secs) * 1000u);
  return true;
}
