// Control places of shell-laid-out windows (see ui_layout.h).
#include "platform/ui_layout.h"

#include <map>
#include <utility>

#include "platform/ui_window.h"

namespace {

std::map<std::pair<host_wnd, int>, ui_rect> rects;

}  // namespace

void Ui_set_control_rect(host_wnd wnd, int id, int x, int y, int w, int h) {
  rects[{wnd, id}] = ui_rect{x, y, w < 0 ? 0 : w, h < 0 ? 0 : h};
  Ui_control_changed(wnd, id);
}

bool Ui_control_rect(host_wnd wnd, int id, ui_rect* out) {
  const auto it = rects.find({wnd, id});
  if (it == rects.end()) return false;
  *out = it->second;
  return true;
}

void Ui_forget_layout(host_wnd wnd) {
  for (auto it = rects.begin(); it != rects.end();)
    it = it->first.first == wnd ? rects.erase(it) : std::next(it);
}
