// Font and screen answers of the host (see ui_font.h).
#include "platform/ui_font.h"

namespace {

// Answers font and screen questions from replaceable state. An installed source with a metrics
// function decides the font answer alone, even when it fails; otherwise the table computes one.
// The screen record is copied in, while the source is kept by pointer and must outlive its use.
const screen_info headless_screen{1280, 1024, 1280, 1024, 0, 0, 24};
screen_info screen = headless_screen;
const font_source* source = nullptr;

bool Table_font(const char*, int32_t height, int32_t width, int32_t weight, font_metrics* out) {
  // The sign is dropped: -20 and 20 both give descent 4, ascent 16 and default width 10.
  if (height < 0) height = -height;
  if (height == 0) return false;
  const int32_t w = width > 0 ? width : height / 2;
  const int32_t descent = height / 5;
  *out = font_metrics{height, height - descent, descent, 0, 0, w, w, weight};
  return true;
}

}  // namespace

void Font_source_set(const font_source* s) { source = s; }

bool Font_metrics(const char* face, int32_t height, int32_t width, int32_t weight,
                  font_metrics* out) {
  if (source && source->metrics) return source->metrics(face, height, width, weight, out);
  return Table_font(face, height, width, weight, out);
}

void Screen_info_set(const screen_info* info) { screen = info ? *info : headless_screen; }
const screen_info& Screen_info() { return screen; }
