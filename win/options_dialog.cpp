// The options dialog and the display font chooser. Neither is built yet: the
// options dialog shows no controls and ends with OK or Cancel; the font
// chooser says it is missing.
#include "platform/ui_dialog.h"
#include "win/host.h"
#include "win/options.h"

intptr_t Options_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_INITDIALOG) return 1;
  if (msg != HM_COMMAND) return 0;
  const int id = static_cast<int>(wparam & 0xFFFF);
  if (id != ID_OK && id != ID_CANCEL) return 0;
  End_dialog(dlg, id == ID_OK ? 1 : 0);
  return 1;
}

void Choose_lcd_font() { Not_implemented(); }
