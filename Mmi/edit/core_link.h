// What the editors need of the core above them: the field's row through the
// paging, the dialog screens, the redraw and the cursor. The core installs it
// (Install_engine_links); null members do nothing, so an editor never
// calls into the core directly.
#pragma once
#include <cstdint>

struct screen_rec;

struct edit_core_links {
  int32_t (*fld_row)();  // the current field's last index (o and the page)
  void (*open_dialog_screen)(const screen_rec* screen, int offset);
  void (*cancel_dialog_screen)();
  void (*layout_dialog)();  // place the open dialog after its fields changed
  void (*refresh_screen)();
  void (*set_location)(int n);        // move the cursor to field n
  int (*existing_racks)(int* racks);  // the configured racks, their count
};
extern edit_core_links edit_core_link;

inline int32_t Core_fld_row() { return edit_core_link.fld_row ? edit_core_link.fld_row() : 0; }
inline void Core_open_dialog_screen(const screen_rec* screen, int offset) {
  if (edit_core_link.open_dialog_screen) edit_core_link.open_dialog_screen(screen, offset);
}
inline void Core_cancel_dialog_screen() {
  if (edit_core_link.cancel_dialog_screen) edit_core_link.cancel_dialog_screen();
}
inline void Core_layout_dialog() {
  if (edit_core_link.layout_dialog) edit_core_link.layout_dialog();
}
inline void Core_refresh_screen() {
  if (edit_core_link.refresh_screen) edit_core_link.refresh_screen();
}
inline void Core_set_location(int n) {
  if (edit_core_link.set_location) edit_core_link.set_location(n);
}
inline int Core_existing_racks(int* racks) {
  return edit_core_link.existing_racks ? edit_core_link.existing_racks(racks) : 0;
}
