// The 30 drawing styles of the display back end and the picture they draw
// into (see lcd_back.h).
#include "Mmi/draw/lcd.h"
#include "platform/log.h"
#include "platform/ui_window.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/options.h"
#include "win/startup.h"

// Turns style numbers into colours and pens, and owns the picture the display is drawn into.
// Style_colours looks a style up in the table and resolves its entries against the current
// settings at every call, so a changed colour needs no refresh here. Replacing or clearing the
// picture, or Set_lcd_brush, marks all of it invalid in lcd_back_state; Update_lcd_window uses up
// that mark to ask for a repaint. Stretch_to_client copies a picture to a window's canvas.
lcd_back_state_rec lcd_back_state;

void Reset_lcd_back() { lcd_back_state = lcd_back_state_rec{}; }

namespace {

// Colours of the table: fixed values, or one of the settings.
enum : int64_t {
  FG = -1,     // crFg
  BG = -2,     // crBg
  INV = -3,    // the inverse of the style's background
  GRAPH = -4,  // crGraph
  LINE1 = -5,  // crLine1 .. crLine5: LINE1 - n
};
// LINE(1) is -5 and LINE(5) is -9. Being negative, the settings cannot collide with the fixed
// colours, which run from 0 to 0xFFFFFF.
constexpr int64_t LINE(int n) { return LINE1 - (n - 1); }
constexpr int64_t BLACK = 0x000000, WHITE = 0xFFFFFF;

// text, bg and line serve the screen and go through Resolve. print, pen and width count only while
// printing, where print is taken as it stands.
struct style_def {
  int64_t text, bg, line;
  colorref print;
  int pen, width;
};

// A row's position is its style number, so a row moved or inserted changes the look of every style
// after it.
const style_def styles[LCD_STYLES] = {
    {FG, BG, FG, BLACK, PEN_SOLID, 1},               // 0
    {BG, FG, BG, WHITE, PEN_SOLID, 1},               // 1
    {INV, GRAPH, INV, BLACK, PEN_SOLID, 1},          // 2
    {INV, BG, LINE(1), BLACK, PEN_SOLID, 1},         // 3
    {INV, BG, LINE(2), BLACK, PEN_DOT, 1},           // 4
    {INV, BG, LINE(3), BLACK, PEN_DOT, 2},           // 5
    {INV, BG, LINE(4), BLACK, PEN_DASH, 1},          // 6
    {INV, BG, LINE(5), BLACK, PEN_DASH, 4},          // 7
    {FG, BG, FG, BLACK, PEN_SOLID, 1},               // 8
    {WHITE, BLACK, BLACK, BLACK, PEN_SOLID, 1},      // 9
    {BLACK, WHITE, BLACK, BLACK, PEN_SOLID, 1},      // 10
    {INV, BG, INV, BLACK, PEN_SOLID, 1},             // 11
    {INV, BG, INV, WHITE, PEN_SOLID, 1},             // 12
    {INV, BG, INV, WHITE, PEN_SOLID, 1},             // 13
    {INV, BG, INV, WHITE, PEN_SOLID, 1},             // 14
    {BLACK, 0xFFFF00, BLACK, BLACK, PEN_SOLID, 1},   // 15
    {INV, BG, INV, BLACK, PEN_SOLID, 1},             // 16
    {INV, BG, INV, BLACK, PEN_SOLID, 1},             // 17
    {WHITE, BLACK, WHITE, WHITE, PEN_SOLID, 1},      // 18
    {WHITE, LINE(1), LINE(3), BLACK, PEN_SOLID, 1},  // 19
    {BLACK, LINE(2), LINE(3), BLACK, PEN_SOLID, 1},  // 20
    {WHITE, LINE(3), LINE(3), BLACK, PEN_SOLID, 1},  // 21
    {BLACK, LINE(4), LINE(3), BLACK, PEN_SOLID, 1},  // 22
    {BLACK, LINE(5), LINE(3), BLACK, PEN_SOLID, 1},  // 23
    {BLACK, 0x808080, BLACK, BLACK, PEN_SOLID, 1},   // 24
    {BLACK, 0x00FF00, BLACK, BLACK, PEN_SOLID, 1},   // 25
    {BLACK, 0x0000FF, BLACK, BLACK, PEN_SOLID, 1},   // 26
    {BLACK, 0xC0C0C0, BLACK, BLACK, PEN_SOLID, 1},   // 27
    {BLACK, 0x00FFFF, BLACK, BLACK, PEN_SOLID, 1},   // 28
    {FG, 0xC0C0C0, FG, BLACK, PEN_SOLID, 1},         // 29
};

// bg matters only for INV, so a caller must resolve the background before the text and the line.
colorref Resolve(int64_t v, colorref bg) {
  switch (v) {
    case FG: return options_state.crFg;
    case BG: return options_state.crBg;
    case INV: return Inverse_colour(bg);
    case GRAPH: return options_state.crGraph;
    default: break;
  }
  // The line colours count downwards: LINE(3) is -7, and -5 - -7 gives index 2 of crLine.
  if (v <= LINE1 && v >= LINE(5)) return options_state.crLine[LINE1 - v];
  return static_cast<colorref>(v);
}

}  // namespace

style_colours Style_colours(int style) {
  // A style number outside the table draws as style 0.
  const style_def& d = styles[style >= 0 && style < LCD_STYLES ? style : 0];
  // On paper the screen settings play no part: text and line share the print colour on its
  // inverse. The dotted, dashed and wide pens of the table take effect only here.
  if (lcd_back_state.bPrinting) {
    const colorref bg = Inverse_colour(d.print);
    return style_colours{d.print, bg, d.print, cv_pen{d.print, d.pen, d.width}};
  }
  // No row has INV as its background, so the 0 passed here is never inverted.
  const colorref bg = Resolve(d.bg, 0);
  const colorref line = Resolve(d.line, bg);
  return style_colours{Resolve(d.text, bg), bg, line, cv_pen{line, PEN_SOLID, 1}};
}

bool Lcd_bitmap_resize(int32_t w, int32_t h) {
  // The new picture is made before the old one is given up, so a failure leaves the old picture
  // and the drawing target as they were.
  std::unique_ptr<Canvas> c = Canvas_image(w, h);
  if (!c) {
    Pc_printf("ERROR: no display picture of %d x %d\n", w, h);
    return false;
  }
  // Must be asked before the move below, which frees the old picture. A target that is some other
  // canvas stays in place.
  const bool was_target = lcd_back_state.lcd_target == lcd_back_state.lcd_bitmap.get();
  lcd_back_state.lcd_bitmap = std::move(c);
  if (was_target || !lcd_back_state.lcd_target)
    lcd_back_state.lcd_target = lcd_back_state.lcd_bitmap.get();
  Lcd_clear_bitmap();
  return true;
}

void Lcd_clear_bitmap() {
  if (!lcd_back_state.lcd_bitmap) return;
  lcd_back_state.lcd_bitmap->Fill(
      {0, 0, lcd_back_state.lcd_bitmap->Width(), lcd_back_state.lcd_bitmap->Height()},
      options_state.crBg);
  lcd_back_state.lcd_invalid = {0, 0, lcd_back_state.lcd_bitmap->Width(),
                                lcd_back_state.lcd_bitmap->Height()};
}

std::vector<uint8_t> Lcd_bitmap_png() {
  return lcd_back_state.lcd_bitmap ? Canvas_png(lcd_back_state.lcd_bitmap.get())
                                   : std::vector<uint8_t>{};
}

cv_font Lcd_cv_font() {
  return cv_font{options_state.lcd_font.face, options_state.lcd_font.height,
                 options_state.lcd_font.width, options_state.lcd_font.weight};
}

// Headless there is no window to paint: the brush is the background colour
// itself, and a repaint shows what the picture holds.
void Set_lcd_brush() {
  lcd_back_state.lcd_invalid =
      lcd_back_state.lcd_bitmap
          ? cv_rect{0, 0, lcd_back_state.lcd_bitmap->Width(), lcd_back_state.lcd_bitmap->Height()}
          : cv_rect{};
}

// The session window's boxes are drawn in the display's colours.
void Set_session_brush() {
  if (startup_state.useSession && startup_state.hwndSession)
    Ui_edit_colours(startup_state.hwndSession, options_state.crFg, options_state.crBg);
}

void Update_lcd_window() {
  if (lcd_state.bZovStyle) return;
  const bool drawn = lcd_back_state.lcd_invalid.w > 0 && lcd_back_state.lcd_invalid.h > 0;
  // Cleared before the repaint is asked for, so that a mark set during it survives. The mark is
  // dropped even when there is no window.
  lcd_back_state.lcd_invalid = cv_rect{};
  if (drawn && startup_state.hwndLcd) {
    Ui_invalidate(startup_state.hwndLcd);
    Ui_update_now(startup_state.hwndLcd);
  }
}

void Stretch_to_client(Canvas* dc, Canvas* bitmap, int x, int y) {
  if (!dc || !bitmap) return;
  const std::vector<uint32_t> px = Canvas_pixels(bitmap);
  if (px.empty()) return;
  std::vector<uint32_t> bgr(px.size());
  // Swaps the first and third colour bytes and drops the top one: 0x112233 becomes 0x332211.
  for (size_t i = 0; i < px.size(); i++)
    bgr[i] = (px[i] & 0xFF) << 16 | (px[i] & 0xFF00) | ((px[i] >> 16) & 0xFF);
  // The image only points into bgr, which must therefore live until Blit has returned. A row is
  // four bytes a pixel, without padding.
  const cv_image img{
      bitmap->Width(),     bitmap->Height(), 32, reinterpret_cast<const uint8_t*>(bgr.data()),
      bitmap->Width() * 4, nullptr,          0};
  // The window size less its frame is the client area, so a picture of another size is stretched
  // to fill it.
  dc->Blit(img,
           {x, y, lcd_sizes_state.lcd_win_w - lcd_sizes_state.lcd_frame_w,
            lcd_sizes_state.lcd_win_h - lcd_sizes_state.lcd_frame_h},
           false);
}
