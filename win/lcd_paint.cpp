// Painting the main window's client area: the frame buffer of a fixed-pixel
// display type stretched over it, or the scaled display's picture at its
// size; and telling the host when what the display shows has changed.
#include <cstring>
#include <vector>

#include "Mmi/draw/lcd.h"
#include "platform/canvas.h"
#include "platform/ui_window.h"
#include "win/lcd_back.h"
#include "win/lcd_window.h"
#include "win/startup.h"

namespace {

// The frame buffer as one palette index per pixel.
std::vector<uint8_t> Frame_indices(const lcd_profile& p) {
  std::vector<uint8_t> px(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; y++) {
    const uint8_t* line = p.frame + static_cast<size_t>(y) * p.line_bytes;
    uint8_t* out = px.data() + static_cast<size_t>(y) * p.width;
    for (int x = 0; x < p.width; x++) {
      if (p.bits == 1) out[x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
      else if (p.bits == 4) out[x] = (x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4);
      else out[x] = line[x];
    }
  }
  return px;
}

void Paint_frame_buffer(Canvas* dc) {
  Refresh_frame_buffer();
  const lcd_profile& p = lcd_state.profile;
  if (!p.frame || p.width <= 0 || p.height <= 0 || !p.palette) return;
  const std::vector<uint8_t> px = Frame_indices(p);
  // The profile's palette is 0x00RRGGBB; canvases take 0x00BBGGRR.
  std::vector<colorref> pal(static_cast<size_t>(p.palette_size));
  for (size_t i = 0; i < pal.size(); i++) {
    const uint32_t c = p.palette[i];
    pal[i] = (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  const cv_image img{p.width, p.height, 8, px.data(), p.width, pal.data(), p.palette_size};
  dc->Blit(img, {0, 0, dc->Width(), dc->Height()}, false);
}

void Paint_bitmap(Canvas* dc) {
  if (!lcd_back_state.lcd_bitmap) return;
  const std::vector<uint32_t> px = Canvas_pixels(lcd_back_state.lcd_bitmap.get());
  if (px.empty()) return;
  std::vector<uint32_t> bgr(px.size());
  for (size_t i = 0; i < px.size(); i++)
    bgr[i] = (px[i] & 0xFF) << 16 | (px[i] & 0xFF00) | ((px[i] >> 16) & 0xFF);
  const int32_t w = lcd_back_state.lcd_bitmap->Width(), h = lcd_back_state.lcd_bitmap->Height();
  const cv_image img{w, h, 32, reinterpret_cast<const uint8_t*>(bgr.data()), w * 4, nullptr, 0};
  dc->Blit(img, {0, 0, w, h}, false);
}

// What the window showed last in a fixed-pixel type (a cheap fingerprint of
// the frame buffer and the type).
uint64_t shown_frame = 0;

uint64_t Frame_fingerprint() {
  const lcd_profile& p = lcd_state.profile;
  uint64_t h = 1469598103934665603ull ^ p.type;
  if (!p.frame) return h;
  for (int32_t i = 0; i < p.frame_size; i++) h = (h ^ p.frame[i]) * 1099511628211ull;
  return h;
}

}  // namespace

void Paint_lcd_client(Canvas* dc) {
  if (!dc) return;
  if (lcd_state.bZovStyle) Paint_frame_buffer(dc);
  else Paint_bitmap(dc);
}

void Lcd_window_before_wait() {
  if (!startup_state.hwndLcd || !Ui_interactive()) return;
  if (lcd_state.bZovStyle) {
    Refresh_frame_buffer();
    const uint64_t now = Frame_fingerprint();
    if (now == shown_frame) return;
    shown_frame = now;
  } else {
    if (lcd_back_state.lcd_invalid.w <= 0 || lcd_back_state.lcd_invalid.h <= 0) return;
    lcd_back_state.lcd_invalid = cv_rect{};
    shown_frame = 0;
  }
  Ui_invalidate(startup_state.hwndLcd);
}
