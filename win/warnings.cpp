// Closing warnings (see warnings.h).
#include "win/warnings.h"

#include "Database/image/db_files.h"
#include "Mmi/mmi_ids.h"
#include "platform/ui_dialog.h"
#include "win/db_dialogs.h"
#include "win/menus.h"
#include "win/settings.h"
#include "win/shutdown.h"
#include "win/startup.h"

namespace {

// Yes and No as a message box numbers its answers. The dialog procedures accept them beside the
// phrase numbers that the buttons carry.
enum : int { ID_YES = 6, ID_NO = 7 };

// Ends the box with 1 for yes and 0 for no or cancel. The return value is something else: 1 says
// the message was handled, 0 leaves it to the host.
intptr_t Init_warning_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_INITDIALOG) {
    Set_window_text(dlg, "%s", Phrase_text(MPH_Initialization_Warning).c_str());
    Retext_children(dlg);
    return 1;
  }
  if (msg != HM_COMMAND) return 0;
  // Only the low 16 bits are compared as the control number, so anything in the higher bits has no
  // influence.
  switch (static_cast<int>(wparam & 0xFFFF)) {
    case ID_OK:
    case ID_YES:
    case MPH_IDC_Yes: End_dialog(dlg, 1); return 1;
    case ID_CANCEL:
    case ID_NO:
    case MPH_IDC_No:
    case MPH_IDC_Cancel: End_dialog(dlg, 0); return 1;
    default: return 0;
  }
}

// "Database Warning": 1 saved, 2 leave without saving, 0 stay. Yes whose
// save did not happen (cancelled or failed) stays too: the changes the box
// asked about are not lost.
intptr_t Db_warning_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_INITDIALOG) {
    Set_window_text(dlg, "%s", Phrase_text(MPH_Database_Warning).c_str());
    Retext_children(dlg);
    return 1;
  }
  if (msg != HM_COMMAND) return 0;
  switch (static_cast<int>(wparam & 0xFFFF)) {
    case ID_OK:
    case ID_YES:
    // The save runs while this box is still open, since its result decides the number the box ends
    // with.
    case MPH_IDC_Yes: End_dialog(dlg, Save_database_dialog(dlg) ? 1 : 0); return 1;
    case ID_NO:
    case MPH_IDC_No: End_dialog(dlg, 2); return 1;
    case ID_CANCEL:
    case MPH_IDC_Cancel: End_dialog(dlg, 0); return 1;
    default: return 0;
  }
}

}  // namespace

int Init_warning() {
  static const dialog_control controls[] = {
      {101, CTL_STATIC, "Controllers are being initialized."},
      {102, CTL_STATIC, "Do you want to cancel initialization?"},
      {MPH_IDC_Yes, CTL_BUTTON, "Yes"},
      {MPH_IDC_No, CTL_BUTTON, "No"},
  };
  // The 4 is the number of rows in controls and must change with the table. Any result other than
  // 1 counts as 0, which keeps the program running.
  return Dialog_box(4000, startup_state.hwndLcd, controls, 4, Init_warning_dlg_proc, 0) == 1 ? 1
                                                                                             : 0;
}

void Save_warning() {
  // With no changes, or with SaveWarn set to 0, the program closes without asking and nothing is
  // saved here.
  if (bDbDirty && Ini_get_int(INI_SEC_ZUD, "SaveWarn", 1)) {
    static const dialog_control controls[] = {
        {101, CTL_STATIC, "The database has changed."},
        {102, CTL_STATIC, "Do you want to save it to disk?"},
        {MPH_IDC_Yes, CTL_BUTTON, "Yes"},
        {MPH_IDC_No, CTL_BUTTON, "No"},
        {MPH_IDC_Cancel, CTL_BUTTON, "Cancel"},
    };
    // Only 0 stays in the program; saved (1) and leave without saving (2) both go on to
    // Close_application.
    if (Dialog_box(4001, startup_state.hwndLcd, controls, 5, Db_warning_dlg_proc, 0) == 0) return;
  }
  Close_application();
}
