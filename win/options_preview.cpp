// The options dialog's previews (see options_preview.h).
#include "win/options_preview.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Mmi/draw/lcd.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "platform/ui_font.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "win/lcd_back.h"

// Draws the sample pictures of the options dialog into a canvas with the colours the caller
// passes, and works out where the picture and the buttons sit in the frame. Both the main-colours
// and the icon-style page end in Sample_screen, while the graph page plots the table below. Each
// picture takes its text grid from Preview_cell and fills the whole canvas before drawing, because
// the text calls are given just a foreground colour and rely on what lies beneath. The table's
// values are added to y, so a larger sample lies lower on the graph.
const uint8_t preview_trace[5][15] = {
    {5, 10, 5, 2, 0, 10, 5, 5, 10, 5, 2, 0, 10, 5, 5},
    {0, 5, 15, 12, 10, 10, 15, 5, 5, 15, 12, 10, 10, 15, 5},
    {5, 7, 5, 2, 0, 2, 5, 5, 4, 5, 2, 0, 2, 5, 5},
    {0, 1, 3, 2, 1, 3, 2, 4, 0, 5, 2, 5, 3, 2, 4},
    {21, 24, 25, 22, 17, 11, 22, 19, 24, 22, 23, 24, 20, 21, 22},
};
// Traces 3 and 4 share band 3 and stay apart by their values: 0 to 5 for one, 11 to 25 for the
// other. The header's extern declarations give both const arrays external linkage; without them
// they would be local to this file.
const int preview_trace_band[5] = {0, 1, 2, 3, 3};

namespace {

constexpr int TICKS = 15, TICK_STEP = 20, TICK_LEN = 5;
constexpr int ICON_CELL_W8 = 16, ICON_CELL_H8 = 20, ICON_CELL_W1 = 8, ICON_CELL_H1 = 10;
constexpr int DATE_BLANKS = 20;
// Menu icons are 4 cells wide: the title stands right of the menu icon (from
// cell 1), the labels right of theirs (from cell 2).
constexpr int TITLE_COL = 6, ICON_COL = 2, LABEL_COL = 7;

// "mm/dd/yy" and 20 blanks, and "Main Menu", in inverted colours.
void Date_line(Canvas* dc, const cv_font& f, const preview_colours& c, int32_t cw, int32_t lh,
               bool with_title) {
  date_time now{};
  Get_date_time(&now);
  // The empty string padded by "%*s" gives the 20 blanks, so the line spans 8 + 20 = 28 cells, the
  // width of the band the caller must have filled already. The text is in the back colour and
  // would not show without that band.
  Lcd_text_out_w(dc, f, c.back, 0, 0, "%02d/%02d/%02d%*s", now.month, now.day, now.year % 100,
                 DATE_BLANKS, "");
  if (with_title)
    Lcd_text_out_w(dc, f, c.back, TITLE_COL * cw, 2 * lh, "%s", Get_phrase(FPH_Main_Menu));
}

void Sample_screen(Canvas* dc, const preview_colours& c) {
  const cv_font f = Preview_font();
  int32_t cw, lh;
  Preview_cell(&cw, &lh);
  dc->Fill(cv_rect{0, 0, dc->Width(), dc->Height()}, c.back);
  // The inverted lines stand on a band of the text colour.
  dc->Fill(cv_rect{0, 0, (8 + DATE_BLANKS) * cw, lh}, c.text);
  // The band is one cell per byte of the phrase, so it follows the text Get_phrase returns: "Main
  // Menu" gives 9 cells, from cell 6 to cell 14.
  const int32_t title_len = static_cast<int32_t>(strlen(Get_phrase(FPH_Main_Menu)));
  dc->Fill(cv_rect{TITLE_COL * cw, 2 * lh, title_len * cw, lh}, c.text);
  Date_line(dc, f, c, cw, lh, true);
  // Each menu line: its icon (4 cells wide), then its label a cell to the
  // right of it on the icon's middle row.
  const struct {
    int icon, phrase, row;
  } lines[] = {{ICO_RACK, FPH_Refrigeration, 5},
               {ICO_AIR_HANDLING_UNIT, FPH_HVAC, 8},
               {ICO_LIGHTING, FPH_Lighting, 11}};
  for (const auto& l : lines)
    Lcd_text_out_w(dc, f, c.text, LABEL_COL * cw, (l.row + 1) * lh, "%s", Get_phrase(l.phrase));
  // Halfway down text row 3, between the title on row 2 and the first icon on row 5: with lh 18
  // that is 54 + 9 = 63.
  const int32_t rule_y = 3 * lh + lh / 2;
  dc->Line(cv_point{0, rule_y}, cv_point{20 * cw, rule_y}, cv_pen{c.text, PEN_SOLID, 3});
  Preview_icon(dc, ICO_MENU, 0, cw, lh + 8, 0, c, cw, lh);
  for (const auto& l : lines) Preview_icon(dc, l.icon, 0, ICON_COL * cw, l.row * lh, 0, c, cw, lh);
}

}  // namespace

preview_layout Preview_layout(const cv_rect& frame) {
  preview_layout l{};
  // Integer and truncated steps matter here. For OPTIONS_FRAME (420 x 330 at 128, 40) a is 52, bw
  // 107, bh 30 and button_dy 45, so the buttons start at (145, 55) and the preview is 261 x 300 at
  // (269, 55). The seventh button ends at 55 + 6 * 45 + 30 = 355, level with the preview's bottom
  // edge.
  const int32_t a = frame.w / 8;
  l.bw = static_cast<int32_t>(frame.w / 3.9);
  l.bh = static_cast<int32_t>(l.bw / 3.5);
  l.button_x = frame.x + a / 3;
  l.button_y0 = frame.y + l.bh / 2;
  l.button_dy = static_cast<int32_t>(1.5 * l.bh);
  l.preview =
      cv_rect{frame.x + l.bw + 2 * (a / 3), frame.y + l.bh / 2, frame.w - l.bw - a, frame.h - l.bh};
  l.bitmap = cv_rect{l.preview.x + 1, l.preview.y + 1, l.preview.w - 2, l.preview.h - 2};
  return l;
}

cv_font Preview_font() { return cv_font{"MS Sans Serif", 18, 0, 700}; }

void Preview_cell(int32_t* cw, int32_t* lh) {
  const cv_font f = Preview_font();
  font_metrics m{};
  // Fixed metrics stand in when the font cannot be measured, and both results are kept at 1 or
  // more, so callers can multiply by the cell without getting an empty picture.
  if (!Font_metrics(f.face, f.height, f.width, f.weight, &m))
    m = font_metrics{18, 14, 4, 0, 0, 9, 9, 700};
  *cw = m.ave_width > 0 ? m.ave_width : 1;
  *lh = m.height + m.ext_leading > 0 ? m.height + m.ext_leading : 1;
}

void Preview_main_colours(Canvas* dc, const preview_colours& c) { Sample_screen(dc, c); }

void Preview_icon_style(Canvas* dc, const preview_colours& c) { Sample_screen(dc, c); }

void Preview_graph_colours(Canvas* dc, const preview_colours& c, int32_t bh) {
  const cv_font f = Preview_font();
  int32_t cw, lh;
  Preview_cell(&cw, &lh);
  const int32_t w = dc->Width(), h = dc->Height();
  dc->Fill(cv_rect{0, 0, w, h}, c.back);
  dc->Fill(cv_rect{0, 0, (8 + DATE_BLANKS) * cw, lh}, c.text);
  Date_line(dc, f, c, cw, lh, false);
  // The graph area starts one cell in from the left and one cell width below the date line, and
  // runs to the right and bottom edges.
  const int32_t left = cw, top = cw + lh;
  dc->Fill(cv_rect{left, top, w - left, h - top}, c.graph);
  const cv_pen tick{Inverse_colour(c.graph), PEN_SOLID, 1};
  for (int i = 1; i <= TICKS; i++) {
    dc->Line(cv_point{left, top + TICK_STEP * i}, cv_point{left + TICK_LEN, top + TICK_STEP * i},
             tick);
    dc->Line(cv_point{left + TICK_STEP * i, top}, cv_point{left + TICK_STEP * i, top + TICK_LEN},
             tick);
  }
  for (int t = 0; t < 5; t++) {
    cv_point pts[TICKS];
    // Points are 20 pixels apart like the ticks, but start at the left edge itself. With h 298 a
    // band is 59 pixels, so with bh 30 point 2 of trace 1 lies at top + 30 + 59 + 15 = top + 104.
    for (int i = 0; i < TICKS; i++)
      pts[i] = cv_point{left + TICK_STEP * i,
                        top + bh + preview_trace_band[t] * (h / 5) + preview_trace[t][i]};
    dc->Polyline(pts, TICKS, cv_pen{c.line[t], PEN_SOLID, 1});
  }
}

bool Preview_icon(Canvas* dc, int id, int image, int32_t x, int32_t y, int state,
                  const preview_colours& c, int32_t cw, int32_t lh) {
  const icon_rec* ic = Get_icon_rec(id);
  if (!ic || ic->images == 0) return false;
  // An image number outside the icon's range falls back to image 0 instead of failing.
  if (image < 0 || image >= ic->images) image = 0;
  const bool colour = c.icons && ic->bitmap[3];
  const int px_w = ic->width * (colour ? ICON_CELL_W8 : ICON_CELL_W1);
  const int px_h = ic->height * (colour ? ICON_CELL_H8 : ICON_CELL_H1);
  // Rows are padded to a multiple of 4 bytes: a 3-cell monochrome icon is 24 pixels, 3 bytes,
  // stored in 4.
  const int stride = ((colour ? px_w : (px_w + 7) / 8) + 3) & ~3;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * px_h);
  if (!Draw_icon_bits(bits.data(), stride, colour ? 4 : 1, id, image, state)) return false;
  colorref pal[256] = {};
  int pal_size = 2;
  if (colour) {
    // The palette words hold red in the high byte and colorref holds it in the low one, so the
    // outer bytes swap: 0x123456 becomes 0x563412.
    const uint32_t* l8 = Lcd_l8_palette();
    for (int i = 0; i < 256; i++)
      pal[i] = (l8[i] & 0xFF) << 16 | (l8[i] & 0xFF00) | ((l8[i] >> 16) & 0xFF);
    // Pixels with these two indexes take the working colours, so a coloured icon follows the
    // background and text being tried out.
    pal[0xFF] = c.back;
    pal[0xFE] = c.text;
    pal_size = 256;
  } else {
    pal[0] = c.back;
    pal[1] = c.text;
  }
  const cv_rect dst{x, y, cw * ic->width, lh * ic->height - lh / 3};
  dc->Blit(cv_image{px_w, px_h, colour ? 8 : 1, bits.data(), stride, pal, pal_size}, dst, false);
  return true;
}
