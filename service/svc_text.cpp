#include "service/svc_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mmi/draw/code_map.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/objects/moi.h"

int Svc_escape_text(char* dst, size_t dst_size, const char* src, int src_len) {
  if (dst_size == 0) return 0;
  size_t n = 0;
  for (int i = 0; i < src_len; ++i) {
    const char c = src[i];
    const char esc = c == '\0' ? '0' : c == '\a' ? 'a' : c == '\n' ? 'n' : 0;
    const size_t need = esc ? 4 : 1;
    if (n + need >= dst_size) break;
    if (esc) {
      dst[n++] = '\a';
      dst[n++] = 'B';
      dst[n++] = esc;
      dst[n++] = '\a';
    } else {
      dst[n++] = c;
    }
  }
  dst[n] = '\0';
  return static_cast<int>(n);
}

namespace {

constexpr int NO_ICON_ATTR = 0;

// Where the drawing stands and the run that is open.
struct markup_pen {
  int row, col;
  int start_col;  // where every new line starts
  int attr;
  bool in_run;
  bool box_pending, underline;
  int run_row, run_col, run_w, run_h;
};

// Draws width cells of text from the pen's position (text shorter than width
// is padded with blanks) and moves the pen on; cells outside the grid are
// skipped while the column keeps counting.
void Put_piece(markup_pen& p, const char* text, int len, int width) {
  if (p.row >= 0 && p.row < LCD_ROWS && width > 0) {
    const int first = p.col < 0 ? -p.col : 0;
    const int last = p.col + width > LCD_COLS ? LCD_COLS - p.col : width;  // exclusive
    if (last > first) {
      char cells[LCD_COLS];
      for (int i = first; i < last; i++) cells[i - first] = i < len ? text[i] : ' ';
      Put_lcd_text(p.col + first, p.row, cells, last - first, p.attr);
      if (p.underline) {
        shape s{(p.col + first) * lcd_state.chr_w,
                (p.row + 1) * lcd_state.chr_h - 1,
                (last - first) * lcd_state.chr_w,
                0,
                nullptr,
                p.attr,
                1,
                nullptr};
        Draw_lines(&s);
      }
    }
  }
  p.col += width;
}

// The size of a run opening at text: the first line's length (up to the
// closing BEL or LF), at most 40 - col, and its number of lines.
void Measure_run(markup_pen& p, const char* text) {
  int w = 0;
  while (text[w] && text[w] != '\a' && text[w] != '\n') w++;
  if (w > LCD_COLS - p.col) w = LCD_COLS - p.col;
  int h = 1;
  for (const char* q = text; *q && *q != '\a'; q++)
    if (*q == '\n') h++;
  p.run_row = p.row;
  p.run_col = p.col;
  p.run_w = w;
  p.run_h = h;
}

void Close_run(markup_pen& p) {
  if (p.box_pending && p.run_w > 0)
    Draw_cell_box(p.run_col, p.run_row, p.run_w, p.run_h, 1, p.attr, 1);
  p.attr = 0;
  p.in_run = p.box_pending = p.underline = false;
}

// An icon by image number: the icon object that owns the display code, and
// the image within it. Returns the cells it took.
int Put_icon(markup_pen& p, const char* number, bool framed) {
  char* end = nullptr;
  const long n = strtol(number, &end, 0);
  const uint16_t code = n >= 0 && n <= 0xFFFF ? static_cast<uint16_t>(n) : 0;
  const int id = n >= 0 && n <= 0xFFFF ? mmicode_map[code] : NO_GLYPH;
  const icon_rec* ic = id != NO_GLYPH ? Get_icon_rec(id) : nullptr;
  if (ic && code >= ic->code && code - ic->code < ic->images) {
    if (p.row >= 0 && p.row < LCD_ROWS && p.col >= 0 && p.col < LCD_COLS)
      Draw_icon(id, code - ic->code, p.col, p.row, 0, framed ? 128 : NO_ICON_ATTR, 0);
    return ic->width;
  }
  // No such icon: the code letter in a box of one cell.
  const char letter = framed ? 'I' : 'i';
  if (p.row >= 0 && p.row < LCD_ROWS && p.col >= 0 && p.col < LCD_COLS) {
    Put_lcd_text(p.col, p.row, &letter, 1, 0);
    Draw_cell_box(p.col, p.row, 1, 1, 1, 0, 1);
  }
  return 1;
}

}  // namespace

void Svc_draw_markup(int row, int col, const char* text) {
  if (!text || row >= LCD_ROWS) return;
  markup_pen p{row, col, col, 0, false, false, false, 0, 0, 0, 0};
  const char* q = text;
  while (*q) {
    if (*q == '\n') {
      q++;
      p.row++;
      p.col = p.start_col;
      if (p.row >= LCD_ROWS) return;
      continue;
    }
    if (*q == '\a') {
      q++;
      if (p.in_run) {
        Close_run(p);
        continue;
      }
      const char code = *q;
      if (!code) return;
      q++;
      if (code == 'I' || code == 'i') {
        p.col += Put_icon(p, q, code == 'I');
        while (*q && *q != '\a') q++;
        if (*q) q++;  // the closing BEL
        continue;
      }
      p.in_run = true;
      if (code >= '1' && code <= '5') {
        p.attr = 19 + code - '1';
        p.box_pending = true;
      } else if (code == 'B') {
        p.box_pending = true;
      } else if (code == 'H') {
        p.attr = ATTR_CURSOR;
      } else if (code == 'U') {
        p.attr = ATTR_PROGRESS;
        p.underline = true;
      }
      Measure_run(p, q);
      continue;
    }
    int len = 0;
    while (q[len] && q[len] != '\n' && q[len] != '\a') len++;
    Put_piece(p, q, len, p.in_run ? (p.run_w > 0 ? p.run_w : 0) : len);
    q += len;
  }
}

void Svc_print_at(int row, int col, const char* fmt, ...) {
  if (!fmt || row >= LCD_ROWS) return;
  va_list ap;
  va_start(ap, fmt);
  if (strcmp(fmt, "%s") == 0) {
    const char* text = va_arg(ap, const char*);
    va_end(ap);
    Svc_draw_markup(row, col, text);
    return;
  }
  char text[SVC_PRINT_MAX + 1];
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  Svc_draw_markup(row, col, text);
}
