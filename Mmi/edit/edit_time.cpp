// The duration and clock editors: a signed span typed as digits, and a time
// of day or date and time edited digit by digit under a cursor with the
// digits each position can take.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/edit/edit_end.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/edit_text.h"
#include "Mmi/edit/editor_keys.h"
#include "Mmi/edit/key_codes.h"
#include "slib/datetime.h"

namespace {

// Duration state.
char dur_digits[8];
bool dur_fresh = true;
char dur_sign = '+';

// Position classes of the clock layout.
enum {
  C_D1T = 1,
  C_D1U,
  C_D2T,
  C_D2U,
  C_YT,
  C_YU,
  C_HT,
  C_HU,
  C_MT,
  C_MU,
  C_ST,
  C_SU,
  C_AP,
  C_SEP
};

struct clock_layout {
  uint8_t cls[44];
  int len, last_edit;
  bool h24, day_first, seconds, has_date;
};

clock_layout Layout(int width) {
  clock_layout l{};
  l.h24 = Db_getval(syst_mmiunits_time) == 1;
  const int df = Db_getval(syst_mmiunits_date);
  l.day_first = df == 2 || df == 3;
  int n = 0;
  auto add = [&](std::initializer_list<int> c) {
    for (int x : c)
      if (n < 43) l.cls[n++] = static_cast<uint8_t>(x);
  };
  if (width > 11) {
    l.has_date = true;
    add({C_D1T, C_D1U, C_SEP, C_D2T, C_D2U, C_SEP, C_YT, C_YU, C_SEP});
  }
  add({C_HT, C_HU, C_SEP, C_MT, C_MU});
  if (width - n > 3) {
    l.seconds = true;
    add({C_SEP, C_ST, C_SU});
  }
  if (!l.h24) {
    if (width == 8 || width == 17 || width == 20) add({C_SEP});
    add({C_AP});
  }
  l.len = n;
  l.last_edit = n - 1;
  return l;
}

int Cls(const clock_layout& l, int pos) {
  return pos >= 0 && pos < l.len ? int{l.cls[pos]} : int{C_SEP};
}

// The highest digit a position takes, given the digit before it.
char Highest(const clock_layout& l, int cls, char prev) {
  switch (cls) {
    case C_D1T: return l.day_first ? '3' : '1';
    case C_D1U:
      if (!l.day_first) return prev == '1' ? '2' : '9';
      return prev == '3' ? '1' : '9';
    case C_D2T: return l.day_first ? '1' : '3';
    case C_D2U:
      if (!l.day_first) return prev == '3' ? '1' : '9';
      return prev == '1' ? '2' : '9';
    case C_HT: return l.h24 ? '2' : '1';
    case C_HU:
      if (l.h24) return prev == '2' ? '3' : '9';
      return prev == '1' ? '2' : '9';
    case C_MT:
    case C_ST: return '5';
    case C_AP:
    case C_SEP: return 0;
    default: return '9';
  }
}

int Num2(const char* t, int at) {
  auto d = [&](int i) { return t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : 0; };
  return d(at) * 10 + d(at + 1);
}

void Skip_sep_forward(const clock_layout& l) {
  while (edit_state.text_edit.cursor < l.last_edit && Cls(l, edit_state.text_edit.cursor) == C_SEP)
    edit_state.text_edit.cursor++;
}

void Clock_value(const clock_layout& l) {
  const char* t = edit_state.edit_val_buf.text;
  int hour_at = 0, ap_at = -1;
  for (int i = 0; i < l.len; i++)
    if (l.cls[i] == C_AP) ap_at = i;
  if (l.has_date) hour_at = 9;
  int hour = Num2(t, hour_at), minute = Num2(t, hour_at + 3);
  if (!l.h24) {
    if (hour == 12) hour = 0;
    if (ap_at >= 0 && t[ap_at] == 'P') hour += 12;
  }
  edit_state.clock_date_invalid = 0;
  if (!l.has_date) {
    edit_state.edit_val_buf.value = hour * 100 + minute;
    return;
  }
  int day = Num2(t, 0), month = Num2(t, 3);
  if (!l.day_first) {
    const int x = day;
    day = month;
    month = x;
  }
  const int y2 = Num2(t, 6);
  date_time dt{};
  dt.year = static_cast<uint8_t>(y2);  // the record keeps the century apart
  dt.century = static_cast<uint8_t>(y2 < 70 ? 20 : 19);
  dt.month = static_cast<uint8_t>(month);
  dt.day = static_cast<uint8_t>(day);
  dt.hour = static_cast<uint8_t>(hour);
  dt.minute = static_cast<uint8_t>(minute);
  dt.second = static_cast<uint8_t>(l.seconds ? Num2(t, 15) : 0);
  const bool valid = month >= 1 && month <= 12 && day >= 1 &&
                     day <= Month_length(month, y2 % 100) && hour < 24 && minute < 60 &&
                     dt.second < 60;
  const uint32_t s = valid ? Secs_of_date(&dt) : 0;
  edit_state.clock_date_invalid = s == 0;
  edit_state.edit_val_buf.value = static_cast<int32_t>(s ? s : edit_state.clock_edit_start_secs);
}

bool Is_start_key(int key, bool h24) {
  return key == KEY_PM || key == '+' || key == '-' || key == '0' || key == '1' ||
         (key == '2' && h24);
}

void Start_clock(const clock_layout& l, int cursor) {
  edit_state.clock_edit_start_secs = Secs_of_date(nullptr);
  Clock_edit_start();
  edit_state.text_edit.cursor = cursor;
  Skip_sep_forward(l);
}

}  // namespace

void Clock_edit_start() {
  edit_state.edit_mode = 1;
  edit_state.arrow_keys = 0;
  edit_state.text_edit.text = edit_state.edit_val_buf.text;
  edit_state.text_edit.cursor = 0;
  edit_state.text_edit.last_nonblank = 0;
  const int w = edit_state.global_v_fld ? edit_state.global_v_fld->width : 1;
  edit_state.text_edit.last_pos = (w < 1 ? 1 : w > 40 ? 40 : w) - 1;
  char* t = edit_state.edit_val_buf.text;
  bool ended = false;
  for (int i = 0; i <= edit_state.text_edit.last_pos; i++) {
    const uint8_t c = static_cast<uint8_t>(t[i]);
    if (c == 0) ended = true;
    if (ended || c < 0x20 || c >= 0x7F) t[i] = ' ';
    edit_state.text_edit.cell_width[i] = 1;
  }
  t[edit_state.text_edit.last_pos + 1] = '\0';
}

uint8_t Edit_duration_fld(int key) {
  if (!Num_edit_key_ok(key)) return 0;
  if (edit_state.edit_mode == 0) {
    dur_fresh = true;
    int n = 0;
    for (const char* c = edit_state.edit_val_buf.text; *c && n < 7; c++)
      if (*c >= '0' && *c <= '9') dur_digits[n++] = *c;
    dur_digits[n] = '\0';
    dur_sign = edit_state.edit_val_buf.value < 0 ? '-' : '+';
  }
  size_t n = strlen(dur_digits);
  if (key == KEY_PM) {
    dur_sign = dur_sign == '-' ? '+' : '-';
  } else if (key == '+' || key == '-') {
    dur_sign = static_cast<char>(key);
  } else if (key >= '0' && key <= '9') {
    if (dur_fresh) {
      n = 0;
      dur_fresh = false;
    } else if (n >= 4) {
      memmove(dur_digits, dur_digits + 1, n);
      n--;
    }
    dur_digits[n] = static_cast<char>(key);
    dur_digits[n + 1] = '\0';
  } else if (key == KEY_BKSP) {
    if (n < 2) {
      strcpy(dur_digits, "0");
      dur_fresh = true;
    } else {
      dur_digits[n - 1] = '\0';
      dur_fresh = false;
    }
  } else if (key == KEY_DEL) {
    strcpy(dur_digits, "0");
    dur_fresh = true;
  }
  edit_state.edit_mode = 1;
  int32_t v = 0;
  for (const char* c = dur_digits; *c; c++) v = v * 10 + (*c - '0');
  edit_state.edit_val_buf.value = dur_sign == '-' ? -v : v;
  snprintf(edit_state.edit_val_buf.text, sizeof edit_state.edit_val_buf.text, "%c%02d:%02d",
           dur_sign, v / 100, v % 100);
  return 1;
}

uint8_t Edit_clock_fld(int key) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  // A seconds value shown 9..11 wide is no time of day: not edited here.
  if (f->token == TKN_TIME && f->width >= 9 && f->width <= 11) return 0;
  const clock_layout l = Layout(f->width);
  if (key == KEY_RCLICK_SHIFT || key == KEY_RCLICK_CUR) {
    int pos = edit_state.mmi_click_col - f->col;
    pos = pos < 0 ? 0 : pos > l.last_edit ? l.last_edit : pos;
    if (!edit_state.edit_mode) {
      Start_clock(l, pos);
      return 1;
    }
    if (pos != edit_state.text_edit.cursor) {
      edit_state.text_edit.cursor = pos;
      Skip_sep_forward(l);
      return 1;
    }
    key = key == KEY_RCLICK_SHIFT ? KEY_UP : KEY_DOWN;
  }
  if (edit_state.edit_mode && Cls(l, edit_state.text_edit.cursor) == C_AP &&
      (key == 'A' || key == 'a' || key == 'P' || key == 'p')) {
    edit_state.edit_val_buf.text[edit_state.text_edit.cursor] =
        (key == 'A' || key == 'a') ? 'A' : 'P';
    Clock_value(l);
    return 1;
  }
  if (!edit_state.edit_mode) {
    if (!Is_start_key(key, l.h24)) return 0;
    Start_clock(l, 0);
    if (key == KEY_PM || key == '+' || key == '-') return 1;
  } else if (key == KEY_PM || key == '+' || key == '-') {
    End_fld_edit();
    return 1;
  }
  char* t = edit_state.edit_val_buf.text;
  int& c = edit_state.text_edit.cursor;
  const int cls = Cls(l, c);
  const char prev = c > 0 ? t[c - 1] : '0';
  switch (key) {
    case KEY_LEFT:
      if (c > 0) c--;
      if (c > 0 && Cls(l, c) == C_SEP) c--;
      break;
    case KEY_RIGHT:
      if (c < l.last_edit) c++;
      Skip_sep_forward(l);
      break;
    case KEY_UP:
    case KEY_DOWN:
      if (cls == C_AP) {
        t[c] = t[c] == 'A' ? 'P' : 'A';
      } else if (cls != C_SEP) {
        const char hi = Highest(l, cls, prev);
        char d = t[c] >= '0' && t[c] <= '9' ? t[c] : '0';
        if (key == KEY_UP) d = d <= '0' ? hi : static_cast<char>(d - 1);
        else d = d >= hi ? '0' : static_cast<char>(d + 1);
        t[c] = d;
      }
      break;
    default:
      if (key >= '0' && key <= '9' && cls != C_SEP && cls != C_AP && key <= Highest(l, cls, prev)) {
        t[c] = static_cast<char>(key);
        if (c < l.last_edit) {
          c++;
          Skip_sep_forward(l);
        }
      }
      break;
  }
  Clock_value(l);
  return 1;
}
