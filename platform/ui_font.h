// What the host tells about fonts and the screen. Without a display the
// answers come from built-in tables (a screen of 1280 x 1024 at 24 bits
// with no window frame, and a table font); an interactive host or a test
// installs its own source.
#pragma once
#include <cstdint>

// Text metrics of a font, in pixels (the classic window system's names).
struct font_metrics {
  int32_t height;  // ascent + descent
  int32_t ascent;
  int32_t descent;
  int32_t int_leading;  // internal leading
  int32_t ext_leading;  // external leading
  int32_t ave_width;
  int32_t max_width;
  int32_t weight;
};

// A font is asked for by face, height, width (0: the font's own aspect) and
// weight; false when no such font can be made.
struct font_source {
  bool (*metrics)(const char* face, int32_t height, int32_t width, int32_t weight,
                  font_metrics* out);
};
// Null restores the table font: average and maximum width height / 2 (or the
// width asked for), descent height / 5, no leading.
void Font_source_set(const font_source* source);
bool Font_metrics(const char* face, int32_t height, int32_t width, int32_t weight,
                  font_metrics* out);

struct screen_info {
  int32_t screen_w, screen_h;  // the whole screen
  int32_t work_w, work_h;      // without the task bar
  int32_t frame_w, frame_h;    // added around a client area by a main window's frame and menu
  int32_t bits;                // bits per pixel
};
// Null restores the headless screen.
void Screen_info_set(const screen_info* info);
const screen_info& Screen_info();
