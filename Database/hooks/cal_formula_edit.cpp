// The editing operation of one formula-line write, the tidy walk over the
// line list and the style that a formula's shape gives.
#include <algorithm>
#include <cstring>

#include "Database/engine/cal_codes.h"
#include "Database/engine/cal_lines.h"
#include "Database/hooks/cal_formula.h"

namespace {

constexpr int NONE = 14;  // no line
constexpr int LAST = CAL_LINE_COUNT;

// Line markers of an edit, in the numbering before it: C cleared, D first
// removed (nd lines), I first moved down with the block ending before E.
struct marks {
  int c = NONE, d = NONE, nd = 1, i = NONE, e = NONE;
};

int code(const cal_lines& f, int k) { return f[k - 1][0]; }
bool used(int code) { return code != 0 && code != CAL_CODE_PLACEHOLDER && code != CAL_CODE_END; }
void blank(cal_lines& f, int k) { std::memset(f[k - 1], 0, CAL_LINE_SIZE); }
void placeholder(cal_lines& f, int k) { Cal_set_line(f[k - 1], CAL_CODE_PLACEHOLDER); }
bool same_operands(const uint8_t* a, const uint8_t* b) { return std::memcmp(a + 2, b + 2, 6) == 0; }

int separator_line(const cal_lines& f) {
  for (int k = 1; k <= LAST; ++k)
    if (code(f, k) == CAL_CODE_END) return k;
  return NONE;
}
// The first line after i that a moved block may take (code 0..63).
int free_after(const cal_lines& f, int i) {
  for (int k = i + 1; k <= LAST; ++k)
    if (code(f, k) <= CAL_CODE_PLACEHOLDER) return k;
  return NONE;
}
// Line k goes; the lines below move up and line 13 is blank.
void remove_line(cal_lines& f, int k) {
  std::memmove(f[k - 1], f[k], static_cast<size_t>(LAST - k) * CAL_LINE_SIZE);
  blank(f, LAST);
}
// Lines from..to-1 move down by one over line to.
void move_down(cal_lines& f, int from, int to) {
  std::memmove(f[from], f[from - 1], static_cast<size_t>(to - from) * CAL_LINE_SIZE);
}

// A block from line i down to the first free line moves down by one; refused
// when there is no free line or the separator would pass line 10.
const char* block_room(const cal_lines& f, int i, int s, int* e) {
  *e = free_after(f, i);
  if (*e > LAST) return "no free line below";
  if (s > 9 && i <= s && s < *e) return "separator would pass line 10";
  return nullptr;
}

// Where reference r (a line number) goes: 0 when its line went, else its new number.
int moved(int r, const marks& m) {
  if (r == m.c || (r >= m.d && r < m.d + m.nd)) return 0;
  if (r >= m.d + m.nd) r -= m.nd;
  if (r >= m.i && r < m.e) ++r;
  // A reference pushed past line 9 can no longer be written: it goes too.
  return r <= 9 ? r : 0;
}

// The references between lines follow the moved lines.
void renumber(cal_lines& f, const marks& m) {
  for (int k = 1; k <= LAST; ++k) {
    uint8_t* l = f[k - 1];
    if (l[0] < CAL_CODE_REFRIG || l[0] == CAL_CODE_END) continue;
    if (l[0] >= CAL_CODE_LINE_VALUE_FIRST && l[0] <= CAL_CODE_LINE_VALUE_LAST) {
      const int r = moved(l[0] - CAL_CODE_LINE_VALUE_FIRST + 1, m);
      if (r == 0) {
        blank(f, k);
        continue;
      }
      l[0] = static_cast<uint8_t>(CAL_CODE_LINE_VALUE_FIRST + r - 1);
    }
    const int w = Cal_word(l);
    if (l[0] != CAL_CODE_REFRIG && w >= CAL_WORD_LINE_FIRST && w <= CAL_WORD_LINE_LAST) {
      const int r = moved(w - CAL_WORD_LINE_FIRST + 1, m);
      Cal_set_word(l, r ? CAL_WORD_LINE_FIRST + r - 1 : 0);
    }
    for (int b = 4; b < 8; ++b) {
      if (l[b] < CAL_BYTE_LINE_FIRST || l[b] > CAL_BYTE_LINE_LAST) continue;
      const int r = moved(l[b] - CAL_BYTE_LINE_FIRST + 1, m);
      l[b] = static_cast<uint8_t>(r ? CAL_BYTE_LINE_FIRST + r - 1 : 0);
    }
  }
}

// Operands of a code chosen on its own: what the lines above suggest.
void fill_operands(cal_lines& f, int i) {
  uint8_t* l = f[i - 1];
  const int c = l[0];
  if (c == CAL_CODE_REFRIG) {
    // The nearest pressure or temperature above, preferring one that is not
    // itself a conversion.
    int source = 0, conversion = 0;
    for (int k = i - 1; k >= 1 && !source; --k) {
      if (f[k - 1][1] != 5 && f[k - 1][1] != 7) continue;
      if (code(f, k) != CAL_CODE_REFRIG) source = k;
      else if (!conversion) conversion = k;
    }
    if (!source) source = conversion;
    Cal_set_line(l, c, 3, source ? CAL_BYTE_LINE_FIRST + source - 1 : 0);
  } else if (c == CAL_CODE_DEWPOINT || c == CAL_CODE_WETBULB) {
    // A temperature and a relative humidity from the lines above.
    int temp = 0, humidity = 0;
    for (int k = i - 1; k >= 1 && !(temp && humidity); --k) {
      if (!temp && f[k - 1][1] == 7 && code(f, k) != c) temp = k;
      if (!humidity && f[k - 1][1] == 9) humidity = k;
    }
    Cal_set_line(l, c, temp ? CAL_WORD_LINE_FIRST + temp - 1 : 0,
                 humidity ? CAL_BYTE_LINE_FIRST + humidity - 1 : 0);
  } else {
    Cal_set_line(l, c);
  }
}

// Pressure and temperature variants are kept in their psi and F form.
int stored_variant(int c) {
  switch (c) {
    case 76: return 75;
    case 78: return 77;
    case 103: return 102;
    case 105: return 104;
    case 109: return 108;
    default: return c;
  }
}

// The reference of a digital output line: its word operand, else byte 5.
int output_reference(const uint8_t* l) {
  const int w = Cal_word(l);
  return w != 0 ? w - CAL_WORD_LINE_FIRST : l[5] - CAL_BYTE_LINE_FIRST;
}

// The only used line above the separator when it is a point code, else 0.
int single_point_input(const cal_lines& f, int s) {
  int j = 0;
  for (int k = 1; k < s; ++k) {
    if (!used(code(f, k))) continue;
    if (j) return 0;
    j = k;
  }
  return j && Cal_code_sub_kind(code(f, j)) != CAL_KIND_NONE ? j : 0;
}

int digital_style(const cal_lines& f, int s) {
  int style = 31;
  for (int k = 1; k <= s; ++k)
    if (code(f, k) == CAL_CODE_SCHEDULE) style = 34;
  int count = 0, others = 0, first_ref = 0, out = 0;
  for (int k = s + 1; k <= LAST && code(f, k) != 0; ++k) {
    const uint8_t* l = f[k - 1];
    if (l[0] == CAL_CODE_PLACEHOLDER) continue;
    if (Cal_word(l) == CAL_WORD_TRUE) {
      count += 10000;
      out = l[0];
      continue;
    }
    ++count;
    const int r = output_reference(l);
    if (++others == 1) {
      first_ref = r;
      if (r < 0 || r > 8 || Cal_code_result_kind(code(f, r + 1)) > CAL_RESULT_NUMERIC) count += 100;
    } else if (others == 2 && r != first_ref) {
      count += 100;
    }
  }
  if (count == 2) return 32;
  if (count == 10000) {
    const int j = single_point_input(f, s);
    return style == 31 && j && out == CAL_CODE_LINE_VALUE_FIRST + j - 1 ? 36 : style;
  }
  return count < 10000 ? 33 : style;
}

int analog_style(const cal_lines& f, int s) {
  int style = 0, out = 0;
  for (int k = s + 1; k <= LAST && code(f, k) != 0; ++k) {
    const uint8_t* l = f[k - 1];
    if (l[0] == CAL_CODE_PLACEHOLDER) continue;
    out = Cal_word(l) == CAL_WORD_TRUE && out <= 0 ? l[0] : -1;
    if (style == 41) continue;
    if (l[0] < CAL_CODE_LINE_VALUE_FIRST || l[0] > CAL_CODE_LINE_VALUE_LAST) {
      style = 41;
      continue;
    }
    // The value of a Min, Max or Avg line names that style.
    const int source = code(f, l[0] - CAL_CODE_LINE_VALUE_FIRST + 1);
    const int v = source >= 124 && source <= 126 ? source - 82 : 0;
    if (style == 0) style = v;
    else if (v != style) style = 41;
  }
  if (out == 0) return 46;
  if (style == 0) style = 41;
  const int j = single_point_input(f, s);
  if (out > 0 && j && out == CAL_CODE_LINE_VALUE_FIRST + j - 1) style = 47;
  return style;
}

}  // namespace

const char* Cal_edit_lines(cal_lines& f, int i, const uint8_t old[CAL_LINE_SIZE]) {
  if (i < 1 || i > LAST) return "no such line";
  cal_lines g;
  std::memcpy(g, f, sizeof g);
  const int oc = old[0];
  const int nc = g[i - 1][0];
  if (oc == CAL_CODE_SCHEDULE_2 || nc == CAL_CODE_SCHEDULE_2)
    return "a schedule's 2nd line is fixed";
  if (oc == CAL_CODE_END && nc != CAL_CODE_INSERT) return "use insert to move separator";
  if (nc != 0 && Cal_code_class(nc) != CAL_CLASS_LINE) return "not a line code";
  marks m;
  int s = NONE;
  if (nc == CAL_CODE_END) {
    if (i < 2 || i > 10) return "separator goes on lines 2-10";
    for (int k = 1; k <= LAST; ++k)
      if (k != i && code(g, k) == CAL_CODE_END) placeholder(g, k);
    Cal_set_line(g[i - 1], CAL_CODE_END);
    if (oc != 0 && oc != CAL_CODE_PLACEHOLDER) m.c = i;
    s = i;
  } else {
    s = separator_line(g);
  }
  int e = NONE;
  switch (nc) {
    case 0:
      blank(g, i);
      if (oc != CAL_CODE_PLACEHOLDER) m.c = i;
      break;
    case CAL_CODE_DELETE:
      if (i == 1 && code(g, 2) == CAL_CODE_END) {
        placeholder(g, 1);
        if (oc != 0) m.c = 1;
      } else {
        remove_line(g, i);
        m.d = i;
      }
      break;
    case CAL_CODE_INSERT:
      if (oc == 0 || oc == CAL_CODE_PLACEHOLDER) {
        placeholder(g, i);
        break;
      }
      if (oc == CAL_CODE_END) s = i;
      if (const char* why = block_room(g, i, s, &e)) return why;
      move_down(g, i, e);
      placeholder(g, i);
      g[i][0] = static_cast<uint8_t>(oc);
      m.i = i;
      m.e = e;
      break;
    case CAL_CODE_PLACEHOLDER:
      placeholder(g, i);
      if (oc != 0) m.c = i;
      break;
    case CAL_CODE_SCHEDULE:
      if (i > s) return "schedules go above separator";
      if (const char* why = block_room(g, i, s, &e)) return why;
      if (e > i + 1) move_down(g, i + 1, e);
      if (same_operands(g[i - 1], old))
        Cal_set_line(g[i - 1], CAL_CODE_SCHEDULE, 0, CAL_SCHEDULE_FIRST_MARK);
      Cal_set_line(g[i], CAL_CODE_SCHEDULE_2, 0, CAL_SCHEDULE_SECOND_MARK);
      m.i = i + 1;
      m.e = e;
      break;
    default:
      if (i < s) {
        if (nc > CAL_CODE_END) return "codes >140 go below separator";
        g[i - 1][0] = static_cast<uint8_t>(stored_variant(nc));
        if (same_operands(g[i - 1], old)) fill_operands(g, i);
      } else if (nc < CAL_CODE_END) {
        return "only codes 140+ below separator";
      }
      break;
  }
  // A replaced schedule line takes its second line with it.
  if (oc == CAL_CODE_SCHEDULE) {
    if (nc == CAL_CODE_DELETE && code(g, i) == CAL_CODE_SCHEDULE_2) {
      if (i == 1 && code(g, 2) == CAL_CODE_END) {
        placeholder(g, 1);
        m.c = 1;
        m.d = 2;
      } else {
        remove_line(g, i);
        m.nd = 2;
      }
    } else if (i < LAST && code(g, i + 1) == CAL_CODE_SCHEDULE_2) {
      remove_line(g, i + 1);
      m.d = i + 1;
    }
  }
  if (std::min({m.c, m.d, m.i}) < s) renumber(g, m);
  std::memcpy(f, g, sizeof g);
  return nullptr;
}

void Cal_tidy_lines(cal_lines& f) {
  int s = 0, end = 0;
  bool met = false;
  for (int k = LAST; k >= 1 && !end; --k) {
    const int c = code(f, k);
    if (!met) {
      // Below the last output line nothing stays but one placeholder to add
      // the next one, unless that line ends the outputs with "True".
      if (c == CAL_CODE_PLACEHOLDER) {
        blank(f, k);
      } else if (c == CAL_CODE_END) {
        s = k;
        met = true;
        if (k < LAST) placeholder(f, k + 1);
      } else if (c != 0) {
        end = k;
        if (k < LAST && Cal_word(f[k - 1]) != CAL_WORD_TRUE) placeholder(f, k + 1);
      }
    } else if (c == 0 || c == CAL_CODE_END) {
      // Inputs are evaluated down to the first empty line: a hole above the
      // separator keeps its place as a placeholder, as does a second separator.
      placeholder(f, k);
    } else if (c != CAL_CODE_PLACEHOLDER) {
      end = k;
    }
  }
  for (int k = end - 1; k >= 1; --k) {
    const int c = code(f, k);
    if (c == 0) {
      placeholder(f, k);
    } else if (c == CAL_CODE_END) {
      if (!s) s = k;
      else placeholder(f, k);
    }
  }
  if (!s) Cal_set_line(f[1], CAL_CODE_END);
}

int Cal_style_of(const cal_lines& f, int units) {
  if (units == 0 || code(f, 1) == 0) return 0;
  const int s = separator_line(f);
  if (s > LAST) return 0;
  return Cal_code_sub_kind(units) == 0 ? digital_style(f, s) : analog_style(f, s);
}
