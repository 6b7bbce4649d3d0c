// A character drawn with the display window's font into a one-bit cell.
#include <memory>

#include "platform/canvas.h"
#include "service/font_tables.h"
#include "slib/charset.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"

namespace {

constexpr colorref BLACK = 0x000000, WHITE = 0xFFFFFF;
// A pixel at least this light (the mean of red, green and blue) is ink.
constexpr uint32_t INK_LEVEL = 128;

}  // namespace

std::vector<uint8_t> Draw_font_glyph(uint32_t code_point, int w, int h) {
  const int stride = (w + 7) / 8;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * h, 0);
  std::unique_ptr<Canvas> cell = Canvas_image(w, h);
  if (!cell) return bits;
  cell->Fill({0, 0, w, h}, BLACK);
  char text[8] = {};
  if (Put_utf8(text, sizeof text - 1, code_point) > 0)
    cell->Text(lcd_sizes_state.lcd.scoff_x, lcd_sizes_state.lcd.scoff_y, text, Lcd_cv_font(),
               WHITE);
  const std::vector<uint32_t> px = Canvas_pixels(cell.get());
  for (int y = 0; y < h && static_cast<size_t>(y) * w < px.size(); ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = px[static_cast<size_t>(y) * w + x];
      if (((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) >= 3 * INK_LEVEL)
        bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return bits;
}
