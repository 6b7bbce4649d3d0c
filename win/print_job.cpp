// Print jobs to files, the page rectangle, and the print dialogs (see
// print.h).
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Mmi/draw/lcd.h"
#include "Mmi/mmi_ids.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "slib/files.h"
#include "win/lcd_sizes.h"
#include "win/menus.h"
#include "win/msgbox.h"
#include "win/print.h"
#include "win/startup.h"

// Runs a print job from the file dialog to finished files, and handles the page set-up dialog
// whose choice and factors scale the page. Print_screen opens the output, shows the "Printing"
// window and calls Print_page once per copy; the canvas hands its bytes to the sink functions,
// which write them to temporary files. At the end the files are either committed together or
// abandoned. This record is shared by the dialogs, the job and the page code: the cancel button
// just sets print_abort, and Print_abort_proc reports it to the code that asks between steps.
print_state_rec print_state;

void Reset_print_state() { print_state = print_state_rec{}; }
void (*print_page_hook)(int page) = nullptr;

namespace {

constexpr int PRINT_OPTIONS_DLG = 4002;
constexpr int ID_X_FIELD = 109, ID_Y_FIELD = 110;

// Where a job's bytes go: one PDF, or one file per PNG page, each through a
// temporary file until the document ends.
struct print_output {
  bool png = false;
  std::string base;  // PNG: the name without ".png"
  std::vector<std::unique_ptr<replace_file>> files;
  bool failed = false;
};

// Page numbers start at 1 and are padded to three digits: base "plan" and page 2 give
// "plan-002.png". The buffer also holds a ten-digit number.
std::string Page_name(const print_output& out, int page) {
  char num[16];
  snprintf(num, sizeof num, "-%03d.png", page);
  return out.base + num;
}

// The record joins the list only once its temporary file is open, so Abandon and Commit never meet
// a file that failed to open.
bool Open_file(print_output* out, const std::string& name) {
  auto rf = std::make_unique<replace_file>();
  if (Replace_open(rf.get(), name.c_str()) < 0) return false;
  out->files.push_back(std::move(rf));
  return true;
}

bool Sink_write(void* ctx, const uint8_t* data, size_t n) {
  auto* out = static_cast<print_output*>(ctx);
  if (out->files.empty() || n > 0x7FFFFFFF) return false;
  replace_file* rf = out->files.back().get();
  // A short write sets failed, which stays set for the rest of the job, so later writes also
  // answer false and Print_screen abandons the output.
  if (Replace_write(rf, data, static_cast<int>(n)) != static_cast<int>(n)) out->failed = true;
  return !out->failed;
}

bool Sink_page(void* ctx, int page, const uint8_t* data, size_t n) {
  auto* out = static_cast<print_output*>(ctx);
  // The first page's file was made when the job started.
  if (page > static_cast<int>(out->files.size()) && !Open_file(out, Page_name(*out, page))) {
    out->failed = true;
    return false;
  }
  replace_file* rf = out->files[static_cast<size_t>(page - 1)].get();
  if (n > 0x7FFFFFFF || Replace_write(rf, data, static_cast<int>(n)) != static_cast<int>(n))
    out->failed = true;
  return !out->failed;
}

void Abandon(print_output* out) {
  for (auto& rf : out->files) Replace_abandon(rf.get());
  out->files.clear();
}

bool Commit(print_output* out) {
  bool ok = true;
  // Replace_commit stands left of the &&, so the remaining files are still committed after one has
  // failed. With the operands swapped, the first failure would skip the rest.
  for (auto& rf : out->files) ok = Replace_commit(rf.get()) && ok;
  out->files.clear();
  return ok;
}

bool Ends_with(const std::string& s, const char* ext) {
  const size_t n = strlen(ext);
  // The name must be longer than the ending, so a bare ".pdf" is refused. Case is ignored:
  // "PLAN.PDF" matches.
  return s.size() > n && strcasecmp(s.c_str() + s.size() - n, ext) == 0;
}

// The job's document, or null when its file cannot be made (or the name has
// neither ending).
std::unique_ptr<Canvas> Open_job(print_output* out, const std::string& file) {
  // The sink keeps a pointer to out, so out must outlive the canvas returned here.
  const canvas_sink sink{out, Sink_write, Sink_page};
  if (Ends_with(file, ".pdf")) {
    if (!Open_file(out, file)) return nullptr;
    return Canvas_pdf(PAGE_W, PAGE_H, PAGE_DPI, sink);
  }
  if (Ends_with(file, ".png")) {
    out->png = true;
    out->base = file.substr(0, file.size() - 4);
    // Page 1's file is opened before anything is drawn, so a place that cannot be written to stops
    // the job at its start. "plan.png" opens "plan-001.png".
    if (!Open_file(out, Page_name(*out, 1))) return nullptr;
    return Canvas_png_pages(PAGE_W, PAGE_H, PAGE_DPI, sink);
  }
  return nullptr;
}

host_wnd Create_printing_dialog(host_wnd owner) {
  const host_wnd dlg = Window_create(Printing_dlg_proc, static_cast<intptr_t>(owner));
  if (!dlg) return 0;
  Control_create(dlg, MPH_IDS_Sending, CTL_STATIC, "");
  Control_create(dlg, MPH_IDS_file, CTL_STATIC, "");
  Control_create(dlg, MPH_IDS_to_print_spooler_, CTL_STATIC, "");
  Control_create(dlg, MPH_IDC_Cancel, CTL_BUTTON, "");
  // The controls are created before this message because its handler calls Retext_children on the
  // window. The window runs no dialog loop of its own; Print_abort_proc pumps its messages during
  // the job.
  Send_message(dlg, HM_INITDIALOG, 0, static_cast<intptr_t>(owner));
  return dlg;
}

}  // namespace

// Height, width, weight and face are left as they were, so the caller has to set them.
void Logfont_defaults(logfont* lf) {
  lf->italic = lf->underline = lf->strike_out = 0;
  lf->escapement = lf->orientation = 0;
  lf->charset = 0;         // ANSI_CHARSET
  lf->out_precision = 3;   // OUT_STROKE_PRECIS
  lf->clip_precision = 2;  // CLIP_STROKE_PRECIS
  lf->quality = 2;         // PROOF_QUALITY
  lf->pitch_family = 1;    // FIXED_PITCH
}

int Page_selector(int choice) {
  if (choice == MPH_IDC_Best_Fit) return 1;
  if (choice == MPH_IDC_Scale) return 2;
  return 0;
}

page_rect Printer_scale(const print_dc* dc, int selector, int32_t cw, int32_t ch) {
  if (!dc) return page_rect{0, 0, 0, 0};
  if (selector == 1 && cw > 0 && dc->logpixelsx > 0) {
    // The full page width is used and the height keeps the picture's proportions: 640 x 480 at
    // equal resolutions gives 480 * 2480 / 640 = 1860. The division is why a zero cw or logpixelsx
    // falls through to the full page.
    const long double h = static_cast<long double>(ch) * dc->horzres * dc->logpixelsy /
                          (static_cast<long double>(cw) * dc->logpixelsx);
    return page_rect{0, 0, dc->horzres, static_cast<int32_t>(h)};
  }
  if (selector == 2)
    return page_rect{0, 0, cw * print_state.page_scale_x, ch * print_state.page_scale_y};
  return page_rect{0, 0, dc->horzres, dc->vertres};
}

bool Print_abort_proc() {
  if (!print_state.hDlgPrint) return true;
  // Pumping can deliver the cancel command, which sets the flag, so the flag is read again
  // afterwards. Without a "Printing" window there is nothing to cancel and the answer is true.
  if (!print_state.print_abort) Pump_messages();
  return !print_state.print_abort;
}

intptr_t Printing_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t, intptr_t) {
  switch (msg) {
    case HM_INITDIALOG:
      Set_window_text(dlg, "%s", Phrase_text(MPH_IDD_Printing).c_str());
      Retext_children(dlg);
      return 1;
    // Any command from this window cancels the job. The window itself stays until Print_screen
    // destroys it.
    case HM_COMMAND: print_state.print_abort = 1; return 1;
    default: return 0;
  }
}

int Print_page(print_dc* dc, int choice, uint16_t x, uint16_t y, const char*, int listing) {
  // The factors must be stored before Printer_scale runs, since it reads them from print_state and
  // not from its arguments.
  print_state.page_scale_x = x, print_state.page_scale_y = y;
  const page_rect page = Printer_scale(dc, Page_selector(choice),
                                       lcd_sizes_state.lcd_win_w - lcd_sizes_state.lcd_frame_w,
                                       lcd_sizes_state.lcd_win_h - lcd_sizes_state.lcd_frame_h);
  if (listing) Print_points_listing(dc, page);
  else Print_picture_page(dc, page);
  return 0;
}

bool Print_screen(host_wnd owner, const char* file, int copies, int listing) {
  print_output out;
  // Set in advance so that the early returns below report a failure; the end of the job replaces
  // it with the real outcome.
  print_state.print_failed = 1;
  std::unique_ptr<Canvas> doc = file && file[0] ? Open_job(&out, file) : nullptr;
  if (!doc) {
    Abandon(&out);
    Msg_box(owner, MB_OK | MB_ICONERROR, "@Error\nUnable to start print job");
    return false;
  }
  print_state.print_abort = 0;
  print_state.hDlgPrint = Create_printing_dialog(owner);
  if (!print_state.hDlgPrint) {
    Abandon(&out);
    Msg_box(owner, MB_OK | MB_ICONERROR, "@Error\nNULL Abort window handle");
    return false;
  }
  print_dc dc{doc.get(), PAGE_W, PAGE_H, PAGE_DPI, PAGE_DPI, 0};
  for (int c = 0; c < (copies < 1 ? 1 : copies); c++)
    Print_page(&dc, print_state.page_setup_choice, print_state.page_scale_x,
               print_state.page_scale_y, "VELKOR Screen", listing);
  const bool finished = doc->Finish();
  // The canvas goes before the files are committed or abandoned, so it cannot call the sink once
  // they are gone.
  doc.reset();
  // A cancel during a later copy also drops the copies already drawn, because nothing is committed
  // until here.
  bool ok = finished && !out.failed && !print_state.print_abort && dc.pages > 0;
  if (ok) ok = Commit(&out);
  else Abandon(&out);
  // A cancelled job or one without pages returns false but is not marked as failed, which lets
  // Print_dialog answer 1 for it instead of -1.
  print_state.print_failed = !ok && !print_state.print_abort && dc.pages > 0;
  if (print_state.print_failed) Pc_printf("ERROR: print job to %s failed; nothing written\n", file);
  Window_destroy(print_state.hDlgPrint);
  print_state.hDlgPrint = 0;
  return ok;
}

int Print_dialog(int listing) {
  if (!listing && lcd_state.bZovStyle) return 1;
  print_choice pc{"", 1};
  if (!Ui_print_dialog(startup_state.hwndLcd, &pc)) return 0;
  // A job the user cancelled is no failure; one that could not start or
  // write is.
  if (!Print_screen(startup_state.hwndLcd, pc.file.c_str(), pc.copies, listing) &&
      print_state.print_failed)
    return -1;
  return 1;
}

int Print_setup_dialog() { return 1; }

intptr_t Print_options_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
  static const int radios[] = {MPH_IDC_Best_Fit, MPH_IDC_Stretch_to_Page, MPH_IDC_Scale};
  auto scale_fields = [dlg](bool on) {
    for (int id : {ID_X_FIELD, ID_Y_FIELD, int{MPH_IDS_X_Axis}, int{MPH_IDS_Y_Axis}})
      Control_enable(dlg, id, on);
  };
  switch (msg) {
    case HM_INITDIALOG:
      Set_window_text(dlg, "%s", Phrase_text(MPH_IDD_Print_Options).c_str());
      // The dialog opens on Best Fit with the factor fields disabled, whatever was confirmed
      // before.
      for (int id : radios) Control_set_check(dlg, id, id == MPH_IDC_Best_Fit);
      scale_fields(false);
      Retext_children(dlg);
      return 1;
    case HM_CLOSE: End_dialog(dlg, 0); return 1;
    case HM_COMMAND: {
      // The control's id is in the low 16 bits of wparam.
      const int id = static_cast<int>(wparam & 0xFFFF);
      for (int r : radios)
        if (id == r) {
          // Exclusive choice is enforced here by setting each radio button, and the factor fields
          // are usable only with Scale.
          for (int o : radios) Control_set_check(dlg, o, o == r);
          scale_fields(r == MPH_IDC_Scale);
          return 1;
        }
      if (id == MPH_IDC_OK || id == ID_OK) {
        // Nothing reaches print_state before OK, so cancelling or closing leaves the earlier
        // set-up in force.
        for (int r : radios)
          if (Control_checked(dlg, r)) print_state.page_setup_choice = r;
        // An empty field keeps the factor it had.
        for (int f : {ID_X_FIELD, ID_Y_FIELD}) {
          const std::string t = Control_text(dlg, f);
          if (t.empty()) continue;
          const uint16_t v = static_cast<uint16_t>(strtol(t.c_str(), nullptr, 10));
          (f == ID_X_FIELD ? print_state.page_scale_x : print_state.page_scale_y) = v;
        }
        End_dialog(dlg, 1);
        return 1;
      }
      if (id == MPH_IDC_Cancel || id == ID_CANCEL) {
        End_dialog(dlg, 0);
        return 1;
      }
      return 0;
    }
    default: return 0;
  }
}

int Page_setup_dialog() {
  static const dialog_control controls[] = {
      {MPH_IDS_Page_Setup, CTL_STATIC, ""},
      {MPH_IDC_Best_Fit, CTL_RADIO, ""},
      {MPH_IDC_Stretch_to_Page, CTL_RADIO, ""},
      {MPH_IDC_Scale, CTL_RADIO, ""},
      {MPH_IDS_X_Axis, CTL_STATIC, ""},
      {ID_X_FIELD, CTL_EDIT, ""},
      {MPH_IDS_Y_Axis, CTL_STATIC, ""},
      {ID_Y_FIELD, CTL_EDIT, ""},
      {MPH_IDC_OK, CTL_BUTTON, ""},
      {MPH_IDC_Cancel, CTL_BUTTON, ""},
  };
  // Only the 1 that OK passes to End_dialog counts as confirmed; other results become 0.
  return Dialog_box(PRINT_OPTIONS_DLG, startup_state.hwndLcd, controls,
                    static_cast<int>(sizeof controls / sizeof controls[0]), Print_options_dlg_proc,
                    0) == 1
             ? 1
             : 0;
}
