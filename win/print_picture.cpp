// The picture page of a print job: the screen shown, redrawn onto the page
// at the printer's resolution with print colours, its header lines, a frame
// and the side panel; and the logo every printed page carries (see print.h).
#include <cstdio>
#include <cstring>
#include <memory>

#include "Database/engine/db.h"
#include "Database/engine/sram.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/options.h"
#include "win/print.h"
#include "win/startup.h"

namespace {

// What the picture changes of the display, kept for the time of the page.
struct display_saved {
  display_font font;
  lcd_geometry geometry;
  font_metrics metrics;
  lcd_state_rec state;
  // Taken separately from state, because the redraw for the page works on the same display pages.
  lcd_page pages[2];
  uint32_t fg, bg;
  // Borrowed: the canvas that was the drawing target before the page, put back but never freed
  // here.
  Canvas* target;
};

void Save_display(display_saved* s) {
  s->font = options_state.lcd_font;
  s->geometry = lcd_sizes_state.lcd;
  s->metrics = lcd_sizes_state.lcd_font_metrics;
  s->state = lcd_state;
  memcpy(s->pages, lcd_state.lcd_pages, sizeof lcd_state.lcd_pages);
  s->fg = options_state.crFg, s->bg = options_state.crBg;
  s->target = lcd_back_state.lcd_target;
}

void Restore_display(const display_saved& s) {
  options_state.lcd_font = s.font;
  lcd_sizes_state.lcd = s.geometry;
  lcd_sizes_state.lcd_font_metrics = s.metrics;
  lcd_state = s.state;
  // The pages are written back after lcd_state, so the contents saved in s.pages are what remains.
  memcpy(lcd_state.lcd_pages, s.pages, sizeof lcd_state.lcd_pages);
  options_state.crFg = s.fg, options_state.crBg = s.bg;
  lcd_back_state.lcd_target = s.target;
  // Comes after the colours are back, in the same order as when Print_picture_page sets the print
  // colours.
  Set_lcd_brush();
}

const char* Access_text(int level) {
  switch (level) {
    case 0: return "Access type: General";
    case 1: return "Access type: Settings";
    case 2: return "Access type: Configuration";
    default: return "Access type: Unknown";
  }
}

void Side_panel(print_dc* dc, const page_rect& page) {
  // A seventieth of the page height: 3508 / 70 = 50. Without metrics the panel is left out and the
  // rest of the page stands.
  const cv_font font{"Courier", dc->vertres / 70, 0, 400};
  font_metrics m{};
  if (!Font_metrics(font.face, font.height, 0, font.weight, &m)) return;
  const int a = m.height + m.ext_leading, b = m.ave_width;
  const int W = page.right - page.left;
  // Right of the picture: the text width, a quarter_w margin on both sides and one character as a
  // gap. This uses the geometry laid out for the page, so the panel has to be drawn before
  // Restore_display.
  const int x =
      2 * lcd_sizes_state.lcd.quarter_w + lcd_sizes_state.lcd.text_w + lcd_sizes_state.lcd.chr_w;
  int dw = 0, dh = 0;
  // The lines below are placed from the logo's drawn height, which stays 0 if the logo cannot be
  // drawn.
  Print_icon(dc, x, 0, a, &dw, &dh);
  char text[256];
  Db_gets(text, syst_store_name);
  Lcd_text_out_w(dc->doc, font, 0, x, dh + a, "%.40s", text);
  Db_gets(text, syst_velkor_name);
  Lcd_text_out_w(dc->doc, font, 0, x, dh + 2 * a, "%.40s", text);
  const char* version = Db_version_text();
  // Right-aligned by character count, which works because Courier has a fixed pitch: 3 characters
  // of width 30 start at W - 90 - 20. The line sits one line height above the logo's upper rule at
  // dh + 5.
  Lcd_text_out_w(dc->doc, font, 0, W - static_cast<int>(strlen(version)) * b - 20, dh + 5 - a, "%s",
                 version);
  char when[DATE_TEXT_SIZE];
  Format_date_time(when, nullptr, 17, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Lcd_text_out_w(dc->doc, font, 0, W - static_cast<int>(strlen(when)) * b - 20,
                 page.bottom - a - 10, "%s", when);
}

}  // namespace

const char* Db_version_text() {
  // The buffer is shared by all calls, so the text is valid until the next call overwrites it; 16
  // bytes hold any 32-bit number.
  static char text[16];
  snprintf(text, sizeof text, "%d", static_cast<int>(Sram_version()));
  return text;
}

void Print_icon(print_dc* dc, int x, int y, int a, int* drawn_w, int* drawn_h) {
  *drawn_w = *drawn_h = 0;
  const icon_rec* ic = Get_icon_rec(ICO_CORVANE_BIG);
  // The sizes were zeroed first, so a caller that gets no logo still reads a defined 0 x 0.
  if (!ic || ic->images == 0 || a <= 0) return;
  const int w = 8 * ic->width, h = 10 * ic->height;
  // Bytes per row at one bit per pixel, rounded up to a multiple of 4: 72 pixels need 9 bytes and
  // take 12.
  const int stride = ((w + 7) / 8 + 3) & ~3;
  std::unique_ptr<uint8_t[]> bits(new uint8_t[static_cast<size_t>(stride) * h]());
  if (!Draw_icon_bits(bits.get(), stride, 1, ICO_CORVANE_BIG, 0, 0)) return;
  *drawn_w = w * a / 30, *drawn_h = h * a / 30;
  // Inverted: the set pixels print black on white.
  const colorref pal[2] = {0x000000, 0xFFFFFF};
  dc->doc->Blit(cv_image{w, h, 1, bits.get(), stride, pal, 2}, {x, y, *drawn_w, *drawn_h}, true);
  // The two rules run from x to the page's right edge, 2480 here, and never past 10000.
  const int right = dc->horzres < 10000 ? dc->horzres : 10000;
  for (int dy : {5, 12})
    dc->doc->Line({x, y + *drawn_h + dy}, {right, y + *drawn_h + dy}, {0, PEN_SOLID, 1});
}

void Print_picture_page(print_dc* dc, const page_rect& page) {
  // Returning before Start_page leaves dc->pages unchanged; if no page is ever ended, Print_screen
  // abandons the output.
  if (lcd_state.bZovStyle || !Print_abort_proc()) return;
  dc->doc->Start_page();
  // Set for the time of the redraw and cleared below once the display is restored.
  lcd_back_state.bPrinting = 1;
  auto saved = std::make_unique<display_saved>();
  Save_display(saved.get());
  // The display laid out for the page: a font of a fiftieth of its height.
  options_state.lcd_font.height = dc->vertres / 50;
  // The saved width belongs to the screen's font height, so it is cleared and the new height, 3508
  // / 50 = 70, decides the cell.
  options_state.lcd_font.width = 0;
  font_metrics m{};
  // If the font cannot be measured, the page stays empty but is still restored, ended and counted
  // like the others.
  if (Font_metrics(options_state.lcd_font.face, options_state.lcd_font.height, 0,
                   options_state.lcd_font.weight, &m)) {
    Compute_cell_geometry(&m);
    // lcd_state carries its own copy of the cell and screen size, which must match the new
    // geometry before the redraw.
    lcd_state.chr_w = lcd_sizes_state.lcd.chr_w, lcd_state.chr_h = lcd_sizes_state.lcd.chr_h;
    lcd_state.scr_w = lcd_sizes_state.lcd.text_w, lcd_state.scr_h = lcd_sizes_state.lcd.text_h;
    options_state.crFg = 0x000000, options_state.crBg = 0xFFFFFF;
    Set_lcd_brush();
    lcd_back_state.lcd_target = dc->doc;
    // The redraw must be complete before Restore_display takes the target back, or the rest would
    // not land on the page.
    if (startup_state.hwndLcd) Send_message(startup_state.hwndLcd, HM_REDRAW_LCD, 0, 0);
    else Redraw_lcd();
    const cv_font font = Lcd_cv_font();
    const int ch = lcd_sizes_state.lcd.chr_h;
    const screen_rec* s = edit_state.current_screen;
    // The mode is read from the saved state, as it was before the redraw.
    if (s && saved->state.mode != 1) {
      // Screen 3-12 prints as "#03-0012"; a screen without a title gets an empty one, and long
      // titles are cut at 60 characters.
      Lcd_text_out_w(dc->doc, font, 0, 0, 27 * ch, "%s #%02d-%04d  %.60s", Get_phrase(FPH_Screen),
                     s->nn, s->nnnn, s->title ? s->title : "");
      if (startup_state.useSession) {
        Lcd_text_out_w(dc->doc, font, 0, 0, 28 * ch, "%s", Access_text(s->auth));
        Lcd_text_out_w(dc->doc, font, 0, 0, 29 * ch, "Num of variable fields: %d", s->v_count);
        Lcd_text_out_w(dc->doc, font, 0, 0, 30 * ch, "Num of fixed fields: %d", s->f_count);
        Lcd_text_out_w(dc->doc, font, 0, 0, 31 * ch, "Refresh on clock: %s",
                       s->u ? "TRUE" : "FALSE");
      }
    }
    // The frame around the picture.
    const float ox = static_cast<float>(lcd_sizes_state.lcd.quarter_w),
                oy = static_cast<float>(lcd_sizes_state.lcd.quarter_h);
    const float sx = static_cast<float>(lcd_sizes_state.lcd.text_w),
                sy = static_cast<float>(lcd_sizes_state.lcd.text_h);
    // The frame lies slightly outside the text area. With quarter_w 12 and text_w 800, fa is 4.8,
    // l is 4.8 + 5.4 = 10.2, cut to 10, and r is 24 + 800 - 9.6 = 814.4, cut to 814.
    const float fa = 0.4f * ox, fb = 0.5f * oy;
    const int l = static_cast<int>(fa + 0.45f * ox), t = static_cast<int>(fb + 0.45f * oy);
    const int r = static_cast<int>(2 * ox + sx - 2 * fa),
              b = static_cast<int>(2 * oy + sy - 2 * fb);
    const cv_pen pen{0, PEN_SOLID, 1};
    dc->doc->Line({l, t}, {r, t}, pen);
    dc->doc->Line({r, t}, {r, b}, pen);
    dc->doc->Line({r, b}, {l, b}, pen);
    dc->doc->Line({l, b}, {l, t}, pen);
    Side_panel(dc, page);
  }
  Restore_display(*saved);
  lcd_back_state.bPrinting = 0;
  dc->doc->End_page();
  dc->pages++;
  // Runs last, with the display restored and the page counted, so it receives the number of the
  // page just ended. A cancel set here still makes Print_screen abandon the job, even after the
  // last page.
  if (print_page_hook) print_page_hook(dc->pages);
}
