// The database by dialog: the settings-file dialog (resource 101), which
// saves the database to a file chosen by the user and chooses the file the
// load wizard (load_wizard.h) sends.
#pragma once
#include <cstdint>

#include "platform/loop.h"

// The file chosen in the dialog (name normalised, without extension).
struct sqx_choice_rec {
  char name[9];
  char desc[31];
  char version[8];
  char saved[18];
};
// The dialogs' record; Reset_db_dialogs puts it back as at program start.
struct db_dialogs_state_rec {
  // The open dialog of the settings-file choice or of the load wizard, 0 when
  // none; cleared on every way out.
  host_wnd wizard_dlg = 0;
  // What the open settings-file dialog is for: MPH_ID_Save_Database to save,
  // MPH_ID_Load_Database to choose a file for the load wizard.
  int sqx_dlg_mode = 0;
  sqx_choice_rec sqx_choice = {};
};
extern db_dialogs_state_rec db_dialogs_state;
void Reset_db_dialogs();

intptr_t Sqx_file_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// Runs dialog 101 in a mode; 1 when a file was chosen (in sqx_choice).
int Sqx_file_dialog(host_wnd owner, int mode);
// The save dialog and the save; true when the database was saved.
bool Save_database_dialog(host_wnd owner);
