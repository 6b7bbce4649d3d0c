// Printing to files: the picture of the screen shown with a header and a side
// panel, and the listing of the unit's board points and field controllers by
// point type, on A4 pages at 300 dpi (2480 x 3508 pixels), written as one PDF
// or one PNG per page ("name-001.png" ...). A job writes through temporary
// files renamed when the document ends: a failed or cancelled job, or a
// listing without a page, leaves no file.
#pragma once
#include <cstdint>

#include "platform/canvas.h"
#include "platform/loop.h"

constexpr int32_t PAGE_W = 2480, PAGE_H = 3508, PAGE_DPI = 300;

// The printer of a job: its document and page size, and the pages ended.
struct print_dc {
  Canvas* doc;
  int32_t horzres, vertres;
  int32_t logpixelsx, logpixelsy;
  int pages;
};
struct page_rect {
  int32_t left, top, right, bottom;
};

// A font description; the fields other than size, weight and face are fixed
// by Logfont_defaults.
struct logfont {
  int32_t height, width, escapement, orientation, weight;
  uint8_t italic, underline, strike_out, charset, out_precision, clip_precision, quality,
      pitch_family;
  char face[32];
};
void Logfont_defaults(logfont* lf);

// The print jobs' record; Reset_print_state puts it back as at program start.
struct print_state_rec {
  // The page set-up: the checked radio button (0 before the dialog was first
  // confirmed) and the scale factors.
  int page_setup_choice = 0;
  uint16_t page_scale_x = 0, page_scale_y = 0;
  // The job's "Printing" dialog and its abort flag.
  host_wnd hDlgPrint = 0;
  uint8_t print_abort = 0;
  // The last job could not start or could not write its file (not: it was
  // cancelled or had nothing to print).
  uint8_t print_failed = 0;
};
extern print_state_rec print_state;
void Reset_print_state();
// Called after each page a job ends (tests cancel jobs from it); null: none.
extern void (*print_page_hook)(int page);

// listing 0: the screen picture (refused at once, answering 1, in a
// fixed-pixel display type), 1: the points listing. Asks for the output file
// and copies; 0 when cancelled, -1 when the job could not start or failed.
int Print_dialog(int listing);
// The page is fixed: answers OK.
int Print_setup_dialog();
// Dialog 4002; 1 when confirmed.
int Page_setup_dialog();
intptr_t Print_options_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t Printing_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// Pumps window messages; false once the job is cancelled.
bool Print_abort_proc();

// One job into file (.pdf, or .png for a page per file); false when it could
// not start, failed or was cancelled (nothing written then).
bool Print_screen(host_wnd owner, const char* file, int copies, int listing);
// One copy onto the job's document.
int Print_page(print_dc* dc, int choice, uint16_t x, uint16_t y, const char* doc_name, int listing);
// The selector of Printer_scale for a page-setup choice: Best Fit 1, Scale 2,
// anything else (Stretch to Page, none yet) the full page.
int Page_selector(int choice);
page_rect Printer_scale(const print_dc* dc, int selector, int32_t cw, int32_t ch);

void Print_picture_page(print_dc* dc, const page_rect& page);
void Print_points_listing(print_dc* dc, const page_rect& page);
// The logo at (x, y) scaled by the line height a, with its two rules; the
// size drawn.
void Print_icon(print_dc* dc, int x, int y, int a, int* drawn_w, int* drawn_h);

const char* Bcast_text(int code);
const char* Digital_input_type_text(int code);
const char* Relay_type_text(int code);
// The database version text of the running program.
const char* Db_version_text();
