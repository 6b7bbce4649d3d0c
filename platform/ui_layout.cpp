// Control places of shell-laid-out windows (see ui_layout.h).
#include "platform/ui_layout.h"

#include <cstdio>
#include <map>
#include <utility>

#include "platform/ui_font.h"
#include "platform/ui_window.h"

namespace {

// Keeps control rectangles by window and control id, and one control font by window, until the
// window is forgotten. Placing a control stores its rectangle and then notifies the interactive
// host. Fitting a window uses only the screen record.
std::map<std::pair<host_wnd, int>, ui_rect> rects;
std::map<host_wnd, ui_font> fonts;

}  // namespace

void Ui_set_controls_font(host_wnd wnd, const char* face, int height, int weight) {
  ui_font f{};
  snprintf(f.face, sizeof f.face, "%s", face ? face : "");
  f.height = height > 0 ? height : 1;
  f.weight = weight;
  fonts[wnd] = f;
}

bool Ui_controls_font(host_wnd wnd, ui_font* out) {
  const auto it = fonts.find(wnd);
  if (it == fonts.end()) return false;
  *out = it->second;
  return true;
}

void Ui_fit_place(int* x, int* y, int* w, int* h) {
  const screen_info& si = Screen_info();
  if (*w > si.work_w) *w = si.work_w;
  if (*h > si.work_h) *h = si.work_h;
  if (*w < 1) *w = 1;
  if (*h < 1) *h = 1;
  // The size is settled first because the limit depends on it: with a work width of 1280, x 1000
  // and w 500 give x 780.
  if (*x > si.work_w - *w) *x = si.work_w - *w;
  if (*y > si.work_h - *h) *y = si.work_h - *h;
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
}

void Ui_set_control_rect(host_wnd wnd, int id, int x, int y, int w, int h) {
  rects[{wnd, id}] = ui_rect{x, y, w < 0 ? 0 : w, h < 0 ? 0 : h};
  // Told after storing, so a host asking back gets the new rectangle.
  Ui_control_changed(wnd, id);
}

bool Ui_control_rect(host_wnd wnd, int id, ui_rect* out) {
  const auto it = rects.find({wnd, id});
  if (it == rects.end()) return false;
  *out = it->second;
  return true;
}

void Ui_forget_layout(host_wnd wnd) {
  fonts.erase(wnd);
  // Erasing yields the next iterator, as the erased one is no longer valid.
  for (auto it = rects.begin(); it != rects.end();)
    it = it->first.first == wnd ? rects.erase(it) : std::next(it);
}
