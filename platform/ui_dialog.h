// Dialogs, message boxes and common dialogs of the host, without a toolkit.
//
// A dialog is a window made from a resource id and a list of controls (each a
// record kept by its parent window and found by id). It runs modal: the
// modal depth goes up, the dialog procedure gets HM_INITDIALOG, and a nested
// loop pumps window messages (timers keep firing, queued tasks wait) until
// the procedure calls End_dialog; the dialog then ends with that integer.
//
// Without an interactive host, a script answers: a queue of answers, each for
// the next dialog of its kind (a resource id, the open-file, colour, font or
// print dialog, a message box). A dialog whose script runs out, or that has
// none, is cancelled (0) with the line "dialog %d: no answer, cancelled"; a
// box without a script keeps its default button.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/loop.h"

// Controls.
enum : int {
  CTL_STATIC = 0,
  CTL_EDIT = 1,
  CTL_LIST = 2,
  CTL_COMBO = 3,
  CTL_BUTTON = 4,
  CTL_RADIO = 5,
  CTL_CHECK = 6,
  CTL_SCROLL = 7,
};
// Notifications: the high word of HM_COMMAND's wparam (the low word is the
// control id, lparam the parent window). A scroll bar notifies its parent
// with HM_VSCROLL (wparam: the scroll code, the position in the high word for
// SB_THUMBPOSITION, lparam: the control id).
enum : unsigned { BN_CLICKED = 0, LBN_SELCHANGE = 1, CBN_SELCHANGE = 1, EN_CHANGE = 0x0300 };
enum : unsigned {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
};
// Common control ids.
enum : int { ID_OK = 1, ID_CANCEL = 2 };

struct dialog_control {
  int id;
  int kind;
  const char* text;
};

bool Control_create(host_wnd parent, int id, int kind, const char* text);
bool Control_exists(host_wnd parent, int id);
// The control's kind (CTL_...), -1 when there is none.
int Control_kind(host_wnd parent, int id);
int Control_count(host_wnd parent);
// Id of the n-th control (creation order); -1 when there is none.
int Control_id_at(host_wnd parent, int n);
bool Control_set_text(host_wnd parent, int id, const char* text);
std::string Control_text(host_wnd parent, int id);
// Lists and combos: items, the selection (-1 none).
bool Control_add_item(host_wnd parent, int id, const char* text);
bool Control_clear_items(host_wnd parent, int id);
int Control_item_count(host_wnd parent, int id);
std::string Control_item_text(host_wnd parent, int id, int n);
bool Control_set_sel(host_wnd parent, int id, int n);
int Control_sel(host_wnd parent, int id);
// Buttons, radio buttons and check boxes: checked or not.
bool Control_set_check(host_wnd parent, int id, bool on);
bool Control_checked(host_wnd parent, int id);
// Scroll bars: range, page and position (kept inside the range).
bool Control_set_scroll(host_wnd parent, int id, int min, int max, int page, int pos);
bool Control_set_scroll_pos(host_wnd parent, int id, int pos);
bool Control_scroll_range(host_wnd parent, int id, int* min, int* max, int* page);
int Control_scroll_pos(host_wnd parent, int id);
bool Control_show(host_wnd parent, int id, bool shown);
bool Control_shown(host_wnd parent, int id);
bool Control_enable(host_wnd parent, int id, bool on);
bool Control_enabled(host_wnd parent, int id);
// The control of a window that has the keyboard focus (0: none known). A
// focus given by the shell (Ui_focus), a field typed into, a button clicked
// and a host's own focus changes are noted here.
void Control_note_focus(host_wnd parent, int id);
int Control_focus(host_wnd parent);

// Runs a modal dialog; its answer, or -1 when it could not be made.
int Dialog_box(int resource, host_wnd owner, const dialog_control* controls, int count,
               host_wnd_proc proc, intptr_t param);
// Ends the dialog (from its procedure); false for a window that is no dialog.
bool End_dialog(host_wnd dlg, int result);
// The resource id of a running dialog, 0 for another window.
int Dialog_resource(host_wnd dlg);
// Whether a dialog runs and End_dialog was not called for it yet.
bool Dialog_running(host_wnd dlg);

// A message box: caption and text shown, the answers its buttons can give
// (a bit per answer 1..7) and the default one. Modal like a dialog.
int Ui_message_box(host_wnd owner, const char* caption, const char* text, unsigned answers,
                   int default_answer);
// The icon class (0x10 error, 0x20 question, 0x30 warning, 0x40 information)
// of the next message box, which an interactive host shows; the next box
// takes it and it goes back to none.
void Ui_next_box_icon(unsigned icon);
unsigned Ui_box_icon();

// Open-file dialog. The filter is pairs of description and pattern texts,
// each ended by a zero character, the list by an empty text. The answer goes
// into file (file_size bytes): one file as its full path; several in the old
// style as "directory name name ..." (blank-separated), in the explorer
// style as "directory\0name\0name\0\0". False: cancelled (file empty).
struct open_file_request {
  host_wnd owner;
  const char* title;
  const char* filter;
  int filter_index;  // 1-based
  const char* initial_dir;
  char* file;
  size_t file_size;
  bool multi;
  bool explorer;
  bool must_exist;
};
constexpr size_t OPEN_FILE_OLD_MAX = 1000;
constexpr size_t OPEN_FILE_EXPLORER_MAX = 32767;
bool Ui_open_file(open_file_request* r);

// Colour dialog: rgb is 0x00BBGGRR in and out. False: cancelled. The
// titled form shows a title and the 16 custom colours (custom: 16 values,
// changed as the user changes them; null: none).
bool Ui_choose_colour(host_wnd owner, uint32_t* rgb);
bool Ui_choose_colour_titled(host_wnd owner, uint32_t* rgb, const char* title, uint32_t* custom);

// Font dialog.
struct font_choice {
  std::string face;
  int32_t height;
  int32_t weight;
};
bool Ui_choose_font(host_wnd owner, font_choice* f);

// Print dialog: printing goes to a file, with a number of copies.
struct print_choice {
  std::string file;
  int copies;
};
bool Ui_print_dialog(host_wnd owner, print_choice* p);

// Scripted answers.
enum : int {
  SCRIPT_DIALOG = 0,  // a resource dialog: steps
  SCRIPT_FILE = 1,
  SCRIPT_COLOR = 2,
  SCRIPT_FONT = 3,
  SCRIPT_PRINT = 4,
  SCRIPT_BOX = 5,
};
// STEP_WAIT keeps the dialog open while the loop runs (timers, the link)
// for at most n milliseconds, or until the dialog ends. STEP_PRESS of a
// control is a click on it; of ID_OK or ID_CANCEL when the dialog has no
// such control, the Enter or Esc key.
enum : int { STEP_SET = 0, STEP_SELECT = 1, STEP_PRESS = 2, STEP_WAIT = 3 };
struct dialog_step {
  int op;
  int id;
  std::string text;  // STEP_SET
  int n;             // STEP_SELECT; STEP_WAIT: milliseconds
};
struct ui_script {
  int kind;
  int resource;                    // SCRIPT_DIALOG
  std::vector<dialog_step> steps;  // SCRIPT_DIALOG
  std::vector<std::string> files;  // SCRIPT_FILE
  uint32_t rgb;                    // SCRIPT_COLOR, 0x00BBGGRR
  font_choice font;                // SCRIPT_FONT
  print_choice print;              // SCRIPT_PRINT
  int answer;                      // SCRIPT_BOX
};
void Ui_script_queue(const ui_script& s);
int Ui_script_count();
void Ui_script_reset();

// An interactive host runs the modal parts itself; null members (and a null
// peer) leave them to the scripts. A script queued for a dialog's kind
// still answers it first (scripted runs with a display).
struct ui_peer {
  // Runs the dialog until End_dialog (the peer pumps the loop).
  void (*run_dialog)(host_wnd dlg, int resource);
  int (*message_box)(host_wnd owner, const char* caption, const char* text, unsigned answers,
                     int default_answer);
  bool (*open_file)(open_file_request* r);
  bool (*choose_colour)(host_wnd owner, uint32_t* rgb, const char* title, uint32_t* custom);
  bool (*choose_font)(host_wnd owner, font_choice* f);
  bool (*print_dialog)(host_wnd owner, print_choice* p);
};
void Ui_set_peer(const ui_peer* peer);

// Called by the loop when a window goes, and for a clean start.
void Controls_window_gone(host_wnd wnd);
void Controls_reset();
