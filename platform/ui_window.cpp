// Requests to the interactive host's windows (see ui_window.h).
#include "platform/ui_window.h"

#include "platform/ui_dialog.h"

namespace {
// Passes the shell's window requests on to one installed table of host functions. Each call checks
// both the table and its own entry, so a host may leave entries null and without a host the
// requests fall through to an empty result or nothing. The table is kept by pointer and must stay
// alive while installed. A separate hook lets the shell act just before the loop waits.
const ui_window_peer* peer = nullptr;
void (*before_wait)() = nullptr;
}  // namespace

void Ui_set_window_peer(const ui_window_peer* p) { peer = p; }
bool Ui_interactive() { return peer != nullptr; }

void Ui_show_window(host_wnd wnd, int kind, int x, int y, int w, int h) {
  if (peer && peer->show && Window_exists(wnd)) peer->show(wnd, kind, x, y, w, h);
}
void Ui_place_window(host_wnd wnd, int x, int y, int w, int h) {
  if (peer && peer->place) peer->place(wnd, x, y, w, h);
}
void Ui_invalidate(host_wnd wnd) {
  if (peer && peer->invalidate) peer->invalidate(wnd);
}
void Ui_update_now(host_wnd wnd) {
  if (peer && peer->update_now) peer->update_now(wnd);
}
bool Ui_snapshot_png(host_wnd wnd, std::vector<uint8_t>* png) {
  // Cleared before the checks, so without a host the caller gets no bytes left from an earlier
  // picture.
  png->clear();
  return peer && peer->snapshot_png && Window_exists(wnd) && peer->snapshot_png(wnd, png);
}
void Ui_warp_pointer(host_wnd wnd, int x, int y) {
  if (peer && peer->warp_pointer) peer->warp_pointer(wnd, x, y);
}
void Ui_focus(host_wnd wnd, int control) {
  // The focus is noted before the host is asked, and also when there is none.
  Control_note_focus(wnd, control);
  if (peer && peer->focus) peer->focus(wnd, control);
}
void Ui_menu_changed(host_wnd wnd) {
  if (peer && peer->menu_changed) peer->menu_changed(wnd);
}
void Ui_control_changed(host_wnd wnd, int control) {
  if (peer && peer->control_changed) peer->control_changed(wnd, control);
}
void Ui_text_changed(host_wnd wnd) {
  if (peer && peer->text_changed) peer->text_changed(wnd);
}
void Ui_window_gone(host_wnd wnd) {
  if (peer && peer->gone) peer->gone(wnd);
}

std::string Ui_edit_text(host_wnd wnd, int control) {
  return peer && peer->edit_text ? peer->edit_text(wnd, control) : std::string();
}
int Ui_edit_length(host_wnd wnd, int control) {
  // Characters, not bytes: count the bytes that start one.
  int n = 0;
  // In UTF-8 the bytes 0x80 to 0xBF continue a character and are skipped: C3 A9 counts as 1.
  for (unsigned char c : Ui_edit_text(wnd, control))
    if ((c & 0xC0) != 0x80) n++;
  return n;
}
void Ui_edit_replace(host_wnd wnd, int control, int start, int end, const char* text) {
  // Null text is passed as an empty string, so the host function need not handle null.
  if (peer && peer->edit_replace) peer->edit_replace(wnd, control, start, end, text ? text : "");
}
void Ui_edit_selection(host_wnd wnd, int control, int* start, int* end) {
  *start = *end = 0;
  if (peer && peer->edit_selection) peer->edit_selection(wnd, control, start, end);
}
void Ui_edit_set_selection(host_wnd wnd, int control, int start, int end) {
  if (peer && peer->edit_set_selection) peer->edit_set_selection(wnd, control, start, end);
}
void Ui_edit_colours(host_wnd wnd, uint32_t text, uint32_t back) {
  if (peer && peer->edit_colours) peer->edit_colours(wnd, text, back);
}

void Ui_set_before_wait(void (*hook)()) { before_wait = hook; }
void Ui_before_wait() {
  if (before_wait) before_wait();
}
