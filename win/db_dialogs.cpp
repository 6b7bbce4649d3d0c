// The database by dialog (see db_dialogs.h): the settings-file dialog 101,
// saving through it, and the closing warning about unsaved changes.
#include "win/db_dialogs.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/engine/parm_def.h"
#include "Mmi/mmi_ids.h"
#include "flash/flash_files.h"
#include "platform/ui_dialog.h"
#include "platform/ui_window.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "win/host.h"
#include "win/menus.h"
#include "win/msgbox.h"
#include "win/sqx_files.h"
#include "win/sqx_name.h"
#include "win/startup.h"

// Lets the user pick or name a settings file in one dialog that serves both loading and saving.
// Sqx_file_dialog runs it, and its procedure passes the messages to Open, Edited, Picked and
// Accept. The mode and the choice live in db_dialogs_state: Open sets the mode before anything
// else asks for it, and the caller reads the choice after the dialog has ended with 1. The list
// lines themselves carry the data, as fields separated by tabs, which Edited and Picked take apart
// again. Save_database_dialog adds the saving.
db_dialogs_state_rec db_dialogs_state;

void Reset_db_dialogs() { db_dialogs_state = db_dialogs_state_rec{}; }

namespace {

enum : int {
  ID_NAME = 111,
  ID_DESC = 112,
  ID_LIST_TITLE = 113,
  ID_LIST = 114,
  ID_DIR = 124,
};
constexpr int NAME_READ_MAX = 100, DESC_READ_MAX = 130;

bool Save_mode() { return db_dialogs_state.sqx_dlg_mode == MPH_ID_Save_Database; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

void Focus(host_wnd dlg, int id) {
  Ui_focus(dlg, id);
  // Selects the whole text, so that typing replaces it.
  if (id == ID_NAME || id == ID_DESC) Ui_edit_set_selection(dlg, id, 0, -1);
}

// One list line of a settings file of the database directory; false when
// the file is not listed (unreadable, no sound description and header, or,
// loading, of a version this program cannot load).
bool List_line(const char* entry, std::string* line, std::string* shown, std::string* desc) {
  const size_t n = strlen(entry);
  // The length test comes first, since a shorter name would make the pointer start before the
  // text.
  if (n < 4 || strcasecmp(entry + n - 4, ".SQX") != 0) return false;
  char name[SQX_NAME_SIZE];
  Normalise_sqx_name(name, std::string(entry, n - 4).c_str(), false);
  if (!name[0]) return false;  // a long name no 8.3 name stands for
  const std::string path = std::string(szDbPath) + entry;
  const int f = File_open(path.c_str(), FILE_RDONLY);
  if (f < 0) return false;
  // Enough for a description of up to 30 characters, its closing zero and 16 bytes of what
  // follows.
  uint8_t b[47];
  const int got = File_read(f, b, sizeof b);
  File_close(f);
  const uint8_t* nul =
      got > 0 ? static_cast<const uint8_t*>(memchr(b, 0, std::min(got, 31))) : nullptr;
  // Thirteen bytes must follow the closing zero, because h[12] is the last one used. With a
  // description of 4 characters the zero is at index 4, so at least 18 bytes must have been read.
  if (!nul || got - (nul - b) - 1 < 13) return false;
  const uint8_t* h = nul + 1;
  db_version v;
  // The version is stored high byte first: 00 00 01 2C is 300.
  Db_version_decode(&v, -1,
                    static_cast<int32_t>(uint32_t(h[4]) << 24 | uint32_t(h[5]) << 16 |
                                         uint32_t(h[6]) << 8 | h[7]));
  // Saving lists files of other versions too, since they can be overwritten. For loading, the last
  // decimal digit of the version does not count: 129 passes where 123 is the program's own, 130
  // does not.
  if (!Save_mode() && (!v.family || v.number / 10 > DB_VERSION / 10)) return false;
  *shown = name;
  *desc = reinterpret_cast<const char*>(b);
  const int hour = h[11];
  char text[128];
  // The order name, version, time and description is what Field's numbers 0 to 3 rely on. Hours
  // are shown on a 12-hour clock: 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 01 PM.
  snprintf(text, sizeof text, "%s\t%s\t%02d/%02d/%02d %02d:%02d %cM\t%s", Lower(name).c_str(),
           v.text, h[8], h[9], h[10], hour % 12 == 0 ? 12 : hour % 12, h[12], hour < 12 ? 'A' : 'P',
           desc->c_str());
  *line = text;
  return true;
}

void Fill_list(host_wnd dlg) {
  std::vector<std::string> entries;
  // The callback captures nothing, so the vector reaches it through the untyped pointer.
  File_list(
      szDbPath,
      [](const char* name, void* out) {
        static_cast<std::vector<std::string>*>(out)->push_back(name);
      },
      &entries);
  std::vector<std::string> lines;
  bool chosen = false;
  for (const std::string& e : entries) {
    std::string line, shown, desc;
    if (!List_line(e.c_str(), &line, &shown, &desc)) continue;
    // When saving, the file last used is offered again, with the description it has on disk, if it
    // is still in the directory.
    if (Save_mode() && sqx_files_state.sqx_last_name[0] && !chosen &&
        strcasecmp(shown.c_str(), sqx_files_state.sqx_last_name) == 0) {
      chosen = true;
      snprintf(db_dialogs_state.sqx_choice.name, sizeof db_dialogs_state.sqx_choice.name, "%.8s",
               sqx_files_state.sqx_last_name);
      snprintf(db_dialogs_state.sqx_choice.desc, sizeof db_dialogs_state.sqx_choice.desc, "%s",
               desc.c_str());
    }
    lines.push_back(line);
  }
  // Each line starts with the name in lower case, so this puts the files in order of name.
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) Control_add_item(dlg, ID_LIST, l.c_str());
}

// The first list line that begins with the name (lower case) and a tab; -1.
int Line_of(host_wnd dlg, const std::string& name) {
  // The tab belongs to the search text, so that "ab" does not find the line of "abc".
  const std::string head = Lower(name) + "\t";
  const int n = Control_item_count(dlg, ID_LIST);
  for (int i = 0; i < n; i++)
    if (Control_item_text(dlg, ID_LIST, i).compare(0, head.size(), head) == 0) return i;
  return -1;
}

// The description field of a list line.
std::string Field(const std::string& line, int k) {
  // Fields count from 0, and a line with too few tabs gives an empty text. Field 3 runs to the end
  // of the line, so a tab inside a description does not cut it short.
  size_t at = 0;
  for (int i = 0; i < k; i++) {
    at = line.find('\t', at);
    if (at == std::string::npos) return std::string();
    at++;
  }
  return line.substr(at, k == 3 ? std::string::npos : line.find('\t', at) - at);
}

void Open(host_wnd dlg, intptr_t mode) {
  db_dialogs_state.wizard_dlg = dlg;
  // Must come before the first Save_mode call, and so before Fill_list, which lists different
  // files for each mode.
  db_dialogs_state.sqx_dlg_mode = static_cast<int>(mode);
  char text[256];
  if (Save_mode()) {
    snprintf(text, sizeof text, Get_phrase(MPH_Save_Database_to_Disk_File_ETC), this_QX_addr);
    Set_window_text(dlg, "%s", text);
    Control_set_text(dlg, ID_LIST_TITLE, Get_phrase(MPH_Existing_Database_Files_));
  } else {
    snprintf(text, sizeof text, Get_phrase(MPH_Step_1_of_3__Choose_a_file_ETC), this_QX_addr);
    Set_window_text(dlg, "%s", text);
    db_version own;
    Db_version_decode(&own, -1, DB_VERSION);
    snprintf(text, sizeof text, Get_phrase(MPH_Existing_Database_Files_ETC), own.text);
    Control_set_text(dlg, ID_LIST_TITLE, text);
    // When loading, the name comes from the list, so both fields serve for display only.
    Control_enable(dlg, ID_NAME, false);
    Control_enable(dlg, ID_DESC, false);
  }
  Control_set_text(dlg, ID_DIR, szDbPath);
  Control_clear_items(dlg, ID_LIST);
  // Cleared before the list is filled, because Fill_list may put the last used file there.
  db_dialogs_state.sqx_choice.name[0] = db_dialogs_state.sqx_choice.desc[0] = 0;
  Fill_list(dlg);
  Control_set_text(dlg, ID_NAME, Lower(db_dialogs_state.sqx_choice.name).c_str());
  Control_set_text(dlg, ID_DESC, db_dialogs_state.sqx_choice.desc);
  // Line_of gives -1 if the name is not listed, which leaves no line selected, as does an empty
  // choice.
  Control_set_sel(
      dlg, ID_LIST,
      db_dialogs_state.sqx_choice.name[0] ? Line_of(dlg, db_dialogs_state.sqx_choice.name) : -1);
  Retext_children(dlg);
  Focus(dlg, Save_mode() ? ID_NAME : ID_LIST);
}

// An edit changed: the line of that name is selected only when its
// description is the typed one too.
void Edited(host_wnd dlg) {
  const std::string name = Control_text(dlg, ID_NAME).substr(0, NAME_READ_MAX);
  const std::string desc = Control_text(dlg, ID_DESC).substr(0, DESC_READ_MAX);
  const int at = Line_of(dlg, name);
  Control_set_sel(dlg, ID_LIST,
                  at >= 0 && Field(Control_item_text(dlg, ID_LIST, at), 3) == desc ? at : -1);
}

void Picked(host_wnd dlg) {
  const int at = Control_sel(dlg, ID_LIST);
  if (at < 0) return;
  const std::string line = Control_item_text(dlg, ID_LIST, at);
  std::string name = Field(line, 0);
  // The list shows names in lower case, while the choice keeps them in upper case.
  for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  snprintf(db_dialogs_state.sqx_choice.name, sizeof db_dialogs_state.sqx_choice.name, "%s",
           name.c_str());
  snprintf(db_dialogs_state.sqx_choice.version, sizeof db_dialogs_state.sqx_choice.version, "%.7s",
           Field(line, 1).c_str());
  snprintf(db_dialogs_state.sqx_choice.saved, sizeof db_dialogs_state.sqx_choice.saved, "%.17s",
           Field(line, 2).c_str());
  snprintf(db_dialogs_state.sqx_choice.desc, sizeof db_dialogs_state.sqx_choice.desc, "%.30s",
           Field(line, 3).c_str());
  Control_set_text(dlg, ID_NAME, Lower(db_dialogs_state.sqx_choice.name).c_str());
  Control_set_text(dlg, ID_DESC, db_dialogs_state.sqx_choice.desc);
  // Set last, because an EN_CHANGE between the two writes above would make Edited compare the new
  // name with the old description and drop the selection.
  Control_set_sel(dlg, ID_LIST, at);
}

std::string Skip_blanks(const std::string& s) {
  size_t at = 0;
  while (at < s.size() && isspace(static_cast<unsigned char>(s[at]))) at++;
  return s.substr(at);
}

// The name typed, upper-cased; false when it is no settings file name.
bool Typed_name(host_wnd dlg, std::string* out) {
  // The name field shows lower case whatever is typed.
  const std::string typed = Lower(Skip_blanks(Control_text(dlg, ID_NAME).substr(0, NAME_READ_MAX)));
  // Leading blanks are already gone, but trailing ones count towards the 8 characters.
  if (typed.empty() || typed.size() > 8) return false;
  if (Save_mode()) {
    // A new name may hold letters, digits, '-' and '_', without a '-' in front. Loading skips this
    // test, as its names come from existing files.
    if (typed[0] == '-') return false;
    for (char c : typed)
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  out->clear();
  for (char c : typed) out->push_back(static_cast<char>(toupper(static_cast<unsigned char>(c))));
  return true;
}

void Input_error(host_wnd dlg, int phrase, int focus) {
  Msg_box(dlg, MB_OK, "@%s\n%s", Get_phrase(MPH_Input_Error), Get_phrase(phrase));
  Focus(dlg, focus);
}

void Accept(host_wnd dlg) {
  std::string name;
  // The name is checked before the focus, so Enter on a bad name reports the error and does not
  // move on to the description.
  if (!Typed_name(dlg, &name)) {
    Input_error(dlg, MPH_Invalid_File_Name, Save_mode() ? ID_NAME : ID_LIST);
    return;
  }
  // Enter in the name field leads on to the description; a click on OK
  // (the button then has the focus) acts.
  if (Control_focus(dlg) == ID_NAME) {
    Focus(dlg, ID_DESC);
    return;
  }
  const std::string desc = Skip_blanks(Control_text(dlg, ID_DESC).substr(0, DESC_READ_MAX));
  // The description is required only for saving; a listed file may have an empty one.
  if (Save_mode() && (desc.empty() || desc.size() > SQX_DESC_MAX)) {
    Input_error(dlg, MPH_Invalid_File_Description, ID_DESC);
    return;
  }
  snprintf(db_dialogs_state.sqx_choice.name, sizeof db_dialogs_state.sqx_choice.name, "%s",
           name.c_str());
  snprintf(db_dialogs_state.sqx_choice.desc, sizeof db_dialogs_state.sqx_choice.desc, "%.30s",
           desc.c_str());
  if (Save_mode()) {
    char path[FILE_NAME_MAX];
    Sqx_path(path, (name + ".SQX").c_str());
    struct stat st;
    // An existing file needs the user's consent. With an answer other than OK the dialog stays
    // open, so another name can be typed.
    if (File_stat(path, &st) == 0 &&
        Msg_box(dlg, MB_OKCANCEL | MB_ICONQUESTION, "@%s: %s\n%s: %s",
                Get_phrase(MPH_Save_Database_to_Disk_File), name.c_str(),
                Get_phrase(MPH_OK_to_overwrite_existing_file), name.c_str()) != IDOK)
      return;
  }
  db_dialogs_state.wizard_dlg = 0;
  End_dialog(dlg, 1);
}

}  // namespace

intptr_t Sqx_file_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  (void)lparam;
  if (msg == HM_INITDIALOG) {
    Open(dlg, lparam);
    return 0;
  }
  if (msg != HM_COMMAND) return 0;
  // The low word of wparam names the control, the high word tells what happened to it.
  const int id = static_cast<int>(wparam & 0xFFFF);
  const unsigned code = static_cast<unsigned>(wparam >> 16);
  switch (id) {
    case ID_NAME:
    case ID_DESC:
      if (code == EN_CHANGE) Edited(dlg);
      return 1;
    case ID_LIST:
      if (code == LBN_SELCHANGE) Picked(dlg);
      return 1;
    case MPH_IDC_OK:
    case ID_OK:
      if (code == BN_CLICKED) Accept(dlg);
      return 1;
    case MPH_IDC_Cancel:
    case ID_CANCEL:
      // Ending with 0 tells the caller that nothing was chosen, whatever the choice record holds
      // by then.
      db_dialogs_state.wizard_dlg = 0;
      End_dialog(dlg, 0);
      return 1;
    default: return 0;
  }
}

int Sqx_file_dialog(host_wnd owner, int mode) {
  static const dialog_control controls[] = {
      {MPH_IDC_OK, CTL_BUTTON, "OK"},
      {MPH_IDC_Cancel, CTL_BUTTON, "Cancel"},
      {MPH_IDS_File_Name_, CTL_STATIC, "File Name:"},
      {ID_NAME, CTL_EDIT, ""},
      {MPH_IDS_Description_, CTL_STATIC, "Description:"},
      {ID_DESC, CTL_EDIT, ""},
      {ID_LIST_TITLE, CTL_STATIC, ""},
      {ID_LIST, CTL_LIST, ""},
      {ID_DIR, CTL_STATIC, ""},
  };
  // The mode travels as the dialog's start parameter and arrives in Open as the lparam of
  // HM_INITDIALOG.
  const int r =
      Dialog_box(101, owner, controls, static_cast<int>(sizeof controls / sizeof controls[0]),
                 Sqx_file_dlg_proc, mode);
  db_dialogs_state.wizard_dlg = 0;
  // Results other than 1 count as cancelled, including a dialog that could not be shown.
  return r == 1 ? 1 : 0;
}

bool Save_database_dialog(host_wnd owner) {
  // False covers both a cancelled dialog and a failed save, so a caller cannot tell them apart
  // from the result.
  if (Sqx_file_dialog(owner, MPH_ID_Save_Database) != 1) return false;
  char name[SQX_NAME_SIZE];
  Normalise_sqx_name(name, db_dialogs_state.sqx_choice.name, true);
  if (!Save_sqx_file(name, db_dialogs_state.sqx_choice.desc, false)) return false;
  // Recorded only once saved: a failed save must not look done.
  Remember_sqx_file(name);
  return true;
}
