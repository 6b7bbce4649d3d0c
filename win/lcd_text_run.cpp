// Text on the scaled display: runs of cells, special characters from the
// display's glyphs, and formatted display text (see lcd_back.h).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_font.h"
#include "slib/charset.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/wide_text.h"

namespace {

constexpr int MAX_KEPT = 40;  // special characters of one run
constexpr int TEXT_OUT_MAX = 2000;

int Kind(uint8_t b) { return charset_table[b][CS_KIND]; }

// A rule instead of characters: exactly 40 or 38 underscores.
bool Is_rule(const uint8_t* text, int count) {
  if (count != 40 && count != 38) return false;
  for (int i = 0; i < count; i++)
    if (text[i] != '_') return false;
  return true;
}

void Note_drawn(const cv_rect& r) {
  lcd_back_state.lcd_drawn = r;
  if (lcd_back_state.lcd_invalid.w <= 0 || lcd_back_state.lcd_invalid.h <= 0) {
    lcd_back_state.lcd_invalid = r;
    return;
  }
  const int32_t l = std::min(lcd_back_state.lcd_invalid.x, r.x),
                t = std::min(lcd_back_state.lcd_invalid.y, r.y);
  const int32_t rr =
      std::max(lcd_back_state.lcd_invalid.x + lcd_back_state.lcd_invalid.w, r.x + r.w);
  const int32_t b =
      std::max(lcd_back_state.lcd_invalid.y + lcd_back_state.lcd_invalid.h, r.y + r.h);
  lcd_back_state.lcd_invalid = {l, t, rr - l, b - t};
}

// Half discs at both ends joined by the middle: a rounded bar.
void Rounded_bar(Canvas* dc, const cv_rect& r, colorref c) {
  const int rad = lcd_sizes_state.lcd.chr_h / 2;
  if (rad <= 0 || r.w < 2 * rad) {
    dc->Fill(r, c);
    return;
  }
  dc->Pie(r.x + rad, r.y + rad, rad, 90, 270, c);
  dc->Pie(r.x + r.w - 1 - rad, r.y + rad, rad, 270, 450, c);
  dc->Fill({r.x + rad, r.y, r.w - 2 * rad, r.h}, c);
}

}  // namespace

void Lcd_note_drawn(const cv_rect& r) { Note_drawn(r); }

void Lcd_text_run(int x, int y, const uint8_t* text, int count, int style) {
  Canvas* dc = lcd_back_state.lcd_target;
  if (!dc || !text || count <= 0) return;
  const style_colours sc = Style_colours(style);
  const int cw = lcd_sizes_state.lcd.chr_w, ch = lcd_sizes_state.lcd.chr_h;
  const int row = ch > 0 ? y / ch : 0;
  if (lcd_back_state.bPrinting)
    x += lcd_sizes_state.lcd.quarter_w, y += lcd_sizes_state.lcd.quarter_h;
  const cv_rect cell{x, y, count * cw, ch};
  const int tx = lcd_back_state.bPrinting ? x : x + lcd_sizes_state.lcd.scoff_x,
            ty = lcd_back_state.bPrinting ? y : y + lcd_sizes_state.lcd.scoff_y;

  if (!lcd_back_state.bPrinting || style == 1 || style == 18) {
    // Rounded ends only for the highlight and the cursor, as the frame
    // buffer draws them.
    if (lcd_state.text_artwork == 4 && row != LCD_ROWS - 1 && (style == 1 || style == 18))
      Rounded_bar(dc, cell, sc.bg);
    else dc->Fill(cell, sc.bg);
  }

  const cv_font font = Lcd_cv_font();
  int kept_at[MAX_KEPT];
  uint8_t kept[MAX_KEPT];
  int nkept = 0;
  if (Is_rule(text, count)) {
    dc->Line({cell.x, y + ch / 2}, {cell.x + cell.w, y + ch / 2}, {sc.text, PEN_SOLID, 3});
  } else {
    // On paper every character goes to its cell: the printing font's
    // advances need not add up to whole cells, and a run drawn in one call
    // would drift out of its background by the end of the row.
    bool plain = cw == lcd_sizes_state.lcd.fnt_w && !lcd_back_state.bPrinting;
    for (int i = 0; plain && i < count; i++) plain = Kind(text[i]) == 2;
    if (plain) {
      dc->Text(tx, ty, Display_text_utf8(reinterpret_cast<const char*>(text), count).c_str(), font,
               sc.text);
    } else {
      for (int i = 0; i < count; i++) {
        const uint8_t b = text[i];
        const int k = Kind(b);
        const int cx = tx + i * cw;
        if (k == 2) {
          dc->Text(cx, ty, Display_text_utf8(reinterpret_cast<const char*>(text + i), 1).c_str(),
                   font, sc.text);
        } else if (k > 2 && i + 1 < count && text[i + 1] != 0) {
          dc->Text(cx, ty, Display_text_utf8(reinterpret_cast<const char*>(text + i), 2).c_str(),
                   font, sc.text);
          i++;
        } else if (k == 1) {
          if (nkept < MAX_KEPT) kept_at[nkept] = i, kept[nkept++] = b;
        } else {
          dc->Text(cx, ty, " ", font, sc.text);
        }
      }
    }
  }
  Note_drawn(cell);
  // Special characters last, each over its own cell (at the position asked
  // for: the glyph call moves it for the printer itself).
  const int x0 = lcd_back_state.bPrinting ? x - lcd_sizes_state.lcd.quarter_w : x,
            y0 = lcd_back_state.bPrinting ? y - lcd_sizes_state.lcd.quarter_h : y;
  for (int k = 0; k < nkept; k++) Lcd_special_char(kept[k], x0 + kept_at[k] * cw, y0, style);
}

void Lcd_special_char(uint8_t ch, int x, int y, int style) {
  Canvas* dc = lcd_back_state.lcd_target;
  if (!dc) return;
  const uint8_t* glyph = Large_glyph(ch);
  if (!glyph) return;
  const style_colours sc = Style_colours(style);
  if (lcd_back_state.bPrinting)
    x += lcd_sizes_state.lcd.quarter_w, y += lcd_sizes_state.lcd.quarter_h;
  const int cw = lcd_sizes_state.lcd.chr_w, cell_h = lcd_sizes_state.lcd.chr_h;
  const int h2 = (10 * cw + 4) / 8;
  cv_rect r{x, y, cw, cell_h};
  if (cw < 8 || h2 < 10) r = {x, y + (cell_h - 10) / 2, 8, 10};
  else if (h2 < cell_h) r = {x, y + (cell_h + 1 - h2) / 2, cw, h2};
  // Set glyph pixels are the character's ink.
  const colorref pal[2] = {sc.bg, sc.text};
  dc->Blit(cv_image{16, 20, 1, glyph, 2, pal, 2}, r, false);
  Note_drawn(r);
}

void Lcd_text_out_w(Canvas* dc, const cv_font& font, colorref colour, int x, int y, const char* fmt,
                    ...) {
  if (!dc) return;
  char buf[TEXT_OUT_MAX + 1];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  const int n = static_cast<int>(strlen(buf));
  std::string out;
  for (int i = 0; i < n; i++) {
    const uint8_t b = static_cast<uint8_t>(buf[i]);
    const int k = Kind(b);
    if (k == 1) {
      out += '.';
    } else if (k == 2) {
      out += Display_text_utf8(buf + i, 1);
    } else if (k > 2 && i + 1 < n && buf[i + 1] != 0) {
      out += Display_text_utf8(buf + i, 2);
      i++;
    } else {
      out += ' ';
    }
  }
  dc->Text(x, y, out.c_str(), font, colour);
}
