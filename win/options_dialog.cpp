// The options dialog, the single-colour chooser and the display font
// chooser (see options.h).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Mmi/mmi_ids.h"
#include "platform/ui_dialog.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"
#include "slib/phrase.h"
#include "slib/tasks.h"
#include "win/lcd_back.h"
#include "win/menus.h"
#include "win/options.h"
#include "win/options_preview.h"
#include "win/settings.h"
#include "win/startup.h"

namespace {

// Runs the options dialog and the choosers for a single colour and for the display font.
// Options_dlg_proc copies the current options into work when the dialog opens; the buttons change
// that copy and a repaint shows it in the preview. Apply moves the copy into options_state and the
// settings file, while Cancel just ends the dialog. The selected entry of the page list decides
// which buttons show and which preview is drawn, so the page tables, the list order and the
// painting must agree.
enum : int {
  ID_TITLE = 106,
  ID_FRAME = 107,
  ID_PAGES = 108,
  ID_TRACE_1 = 3992,  // Trace 1 .. Trace 5: 3992 .. 3996
  OPTIONS_DIALOG = 3987,
};

constexpr uint32_t GRAPH_DEFAULT = 0;
// Read_options has the same five values as its defaults; keep the two lists equal. As 0x00BBGGRR
// they are red, yellow, blue, green and cyan.
constexpr uint32_t LINE_DEFAULTS[5] = {0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFFFF00};

// What the dialog changes, kept apart until Apply.
struct options_work {
  uint32_t text, back, graph, line[5];
  uint8_t icons;
};
// There is one working copy for the program, so two options dialogs at once would share it.
options_work work;

// The buttons of each page.
const int page_buttons[3][7] = {
    {MPH_IDC_C_Text, MPH_IDC_C_Background, MPH_IDC_C_Default},
    {MPH_IDC_G_Background, ID_TRACE_1, ID_TRACE_1 + 1, ID_TRACE_1 + 2, ID_TRACE_1 + 3,
     ID_TRACE_1 + 4, MPH_IDC_G_Default},
    {MPH_IDC_I_Color, MPH_IDC_I_Monochrome},
};
const int page_titles[3] = {MPH_Select_main_window_colors, MPH_Select_graph_colors,
                            MPH_Select_icon_style};

void Layout(host_wnd dlg) {
  int page = Control_sel(dlg, ID_PAGES);
  // No selection counts as the first page, as it does in Options_paint.
  if (page < 0 || page > 2) page = 0;
  // Buttons of different pages lie in the same slots, so those of the other pages must be hidden.
  // The zeros that fill up short rows are skipped.
  for (int p = 0; p < 3; p++)
    for (int id : page_buttons[p])
      if (id) Control_show(dlg, id, p == page);
  Control_set_text(dlg, ID_TITLE, Get_phrase(page_titles[page]));
  // The preview belongs to the page and has to be drawn anew with it.
  Ui_invalidate(dlg);
}

// Gives the working colour that a button changes, so 3994 leads to line[2]. Null tells the dialog
// procedure that the id is not a colour button.
uint32_t* Work_colour(int id) {
  switch (id) {
    case MPH_IDC_C_Text: return &work.text;
    case MPH_IDC_C_Background: return &work.back;
    case MPH_IDC_G_Background: return &work.graph;
    default: return id >= ID_TRACE_1 && id < ID_TRACE_1 + 5 ? &work.line[id - ID_TRACE_1] : nullptr;
  }
}

void Apply(host_wnd dlg) {
  End_dialog(dlg, 1);
  const char* sfx = unit_type == QX ? "QX" : "";
  char key[24];
  options_state.clrIcons = work.icons;
  Ini_put_int(INI_SEC_OPTIONS, "ColorIcons", options_state.clrIcons);
  // The pair in use is set together with the normal-screen pair, so the new colours take effect
  // without another call to Read_options.
  options_state.crFgMmi = options_state.crFg = work.text;
  options_state.crBgMmi = options_state.crBg = work.back;
  // The keys must be formed as in Read_options, with the QX suffix, or the choice would not be
  // found at the next start.
  snprintf(key, sizeof key, "crMmiText%s", sfx);
  Ini_put_int(INI_SEC_OPTIONS, key, static_cast<int>(options_state.crFgMmi));
  snprintf(key, sizeof key, "crMmiBk%s", sfx);
  Ini_put_int(INI_SEC_OPTIONS, key, static_cast<int>(options_state.crBgMmi));
  options_state.crGraph = work.graph;
  Ini_put_int(INI_SEC_OPTIONS, "crGraph", static_cast<int>(options_state.crGraph));
  for (int i = 0; i < 5; i++) {
    options_state.crLine[i] = work.line[i];
    snprintf(key, sizeof key, "crLine%d", i + 1);
    Ini_put_int(INI_SEC_OPTIONS, key, static_cast<int>(options_state.crLine[i]));
  }
  // Comes after crBg has its new value, which the background brush follows.
  Set_lcd_brush();
  // Posted rather than sent, so the windows handle it later from their queue and this function
  // does not wait for them.
  if (startup_state.hwndLcd) Post_message(startup_state.hwndLcd, HM_USER + 2, 0, 0);
  if (startup_state.hwndSession) Post_message(startup_state.hwndSession, HM_USER + 2, 0, 0);
}

// The dialog's face and its 3D edges (the button-face scheme).
constexpr colorref FACE = 0xC0C0C0, SHADOW = 0x808080, HIGHLIGHT = 0xFFFFFF, DARK = 0x000000,
                   LIGHT = 0xDFDFDF;

// An edge of two one-pixel rings round r: outer top and left in tl[0],
// inner in tl[1]; bottom and right likewise in br[].
void Edge(Canvas* dc, const cv_rect& r, const colorref tl[2], const colorref br[2]) {
  // Each ring is drawn one pixel further in. For a 10 by 10 rectangle the outer bottom line covers
  // x 0 to 9 but the top line only 0 to 8, so the top right and bottom left corners take the
  // bottom-right colour.
  for (int i = 0; i < 2; i++) {
    const cv_rect q{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
    dc->Fill(cv_rect{q.x, q.y + q.h - 1, q.w, 1}, br[i]);
    dc->Fill(cv_rect{q.x + q.w - 1, q.y, 1, q.h}, br[i]);
    dc->Fill(cv_rect{q.x, q.y, q.w - 1, 1}, tl[i]);
    dc->Fill(cv_rect{q.x, q.y, 1, q.h - 1}, tl[i]);
  }
}

// The page frame raised, the page's preview in a bitmap inside a sunken
// two-pixel border.
void Options_paint(host_wnd dlg, Canvas* dc) {
  dc->Fill(cv_rect{0, 0, dc->Width(), dc->Height()}, FACE);
  static const colorref raised_tl[2] = {HIGHLIGHT, LIGHT}, raised_br[2] = {DARK, SHADOW};
  static const colorref sunken_tl[2] = {SHADOW, DARK}, sunken_br[2] = {HIGHLIGHT, LIGHT};
  Edge(dc, OPTIONS_FRAME, raised_tl, raised_br);
  const preview_layout l = Preview_layout(OPTIONS_FRAME);
  const cv_rect& p = l.preview;
  // Two pixels of border on each side make the edge 4 larger than the bitmap, which is why the
  // bitmap is placed at an offset of 2 below.
  Edge(dc, cv_rect{p.x, p.y, l.bitmap.w + 4, l.bitmap.h + 4}, sunken_tl, sunken_br);
  std::unique_ptr<Canvas> bitmap = Canvas_image(l.bitmap.w, l.bitmap.h);
  // Without a bitmap the dialog still has its face, frame and border, only no preview.
  if (!bitmap) return;
  const preview_colours c{work.text,
                          work.back,
                          work.graph,
                          {work.line[0], work.line[1], work.line[2], work.line[3], work.line[4]},
                          work.icons};
  // The numbers are list positions in the order in which HM_INITDIALOG adds the pages.
  switch (Control_sel(dlg, ID_PAGES)) {
    case 1: Preview_graph_colours(bitmap.get(), c, l.bh); break;
    case 2: Preview_icon_style(bitmap.get(), c); break;
    default: Preview_main_colours(bitmap.get(), c); break;
  }
  const std::vector<uint32_t> px = Canvas_pixels(bitmap.get());
  // The pixels come as 0x00RRGGBB; a 32-bit picture takes colour values.
  std::vector<uint32_t> bgr(px.size());
  // Swaps red and blue and leaves green in place: 0x00112233 becomes 0x00332211.
  for (size_t i = 0; i < px.size(); i++)
    bgr[i] = (px[i] & 0xFF) << 16 | (px[i] & 0xFF00) | ((px[i] >> 16) & 0xFF);
  dc->Blit(cv_image{l.bitmap.w, l.bitmap.h, 32, reinterpret_cast<const uint8_t*>(bgr.data()),
                    l.bitmap.w * 4, nullptr, 0},
           cv_rect{p.x + 2, p.y + 2, l.bitmap.w, l.bitmap.h}, false);
}

// Where the controls go: the pages' list and title beside the frame, each
// page's buttons down its left side (the same slots for every page: only
// the selected page's show), Apply and Cancel below it.
void Place_controls(host_wnd dlg) {
  const cv_rect& f = OPTIONS_FRAME;
  const preview_layout l = Preview_layout(f);
  Ui_set_control_rect(dlg, ID_PAGES, 10, f.y, f.x - 20, 30);
  Ui_set_control_rect(dlg, ID_TITLE, f.x, 10, f.w, 24);
  // A row ends at its first 0 or after seven entries, as the graph page fills all seven and has no
  // 0. Button i sits i times button_dy below the first.
  for (const auto& page : page_buttons)
    for (int i = 0; i < 7 && page[i]; i++)
      Ui_set_control_rect(dlg, page[i], l.button_x, l.button_y0 + i * l.button_dy, l.bw, l.bh);
  // Measured from the right edge of the frame: Apply ends 100 pixels before it, Cancel starts 90
  // before it and ends flush, which leaves a gap of 10.
  const int y = f.y + f.h + 10, x = f.x + f.w;
  Ui_set_control_rect(dlg, MPH_IDC_Apply, x - 190, y, 90, 30);
  Ui_set_control_rect(dlg, MPH_IDC_Cancel, x - 90, y, 90, 30);
}

}  // namespace

intptr_t Options_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (msg == HM_INITDIALOG) {
    Set_window_text(dlg, "%s", Phrase_text(MPH_IDD_Options).c_str());
    Control_clear_items(dlg, ID_PAGES);
    Control_add_item(dlg, ID_PAGES, Get_phrase(FPH_Color));
    Control_add_item(dlg, ID_PAGES, Get_phrase(FPH_Graph));
    // Icons must stay the last page: when it is left out, the positions of Color and Graph do not
    // change.
    if (options_state.bColorIconsOK) Control_add_item(dlg, ID_PAGES, Get_phrase(FPH_Icons));
    Control_set_sel(dlg, ID_PAGES, 0);
    // Later changes go to this copy, so ending the dialog without Apply leaves options_state as it
    // was.
    work = options_work{options_state.crFgMmi,
                        options_state.crBgMmi,
                        options_state.crGraph,
                        {},
                        options_state.clrIcons};
    for (int i = 0; i < 5; i++) work.line[i] = options_state.crLine[i];
    // Must run before the trace captions are set: ids 3992 to 3996 lie in the menu phrase range,
    // so this call gives those buttons phrase texts that the loop below then replaces.
    Retext_children(dlg);
    // The trace buttons' ids are no phrases of theirs.
    for (int i = 0; i < 5; i++) {
      char text[16];
      snprintf(text, sizeof text, "Trace %d", i + 1);
      Control_set_text(dlg, ID_TRACE_1 + i, text);
    }
    Place_controls(dlg);
    Layout(dlg);
    return 1;
  }
  if (msg == HM_PAINT) {
    // The canvas comes in lparam; without one there is nothing to draw on.
    if (lparam) Options_paint(dlg, reinterpret_cast<Canvas*>(lparam));
    return 0;
  }
  if (msg == HM_DESTROY) {
    Ui_forget_layout(dlg);
    return 0;
  }
  if (msg != HM_COMMAND) return 0;
  // The low word names the control and the high word tells what happened to it; for the page list
  // only a changed selection matters.
  const int id = static_cast<int>(wparam & 0xFFFF);
  if (id == ID_PAGES) {
    if ((wparam >> 16) == LBN_SELCHANGE) Layout(dlg);
    return 1;
  }
  // A cancelled chooser returns the colour it was given, so the assignment then changes nothing.
  // The repaint at the end follows in either case.
  if (uint32_t* c = Work_colour(id)) {
    *c = Choose_custom_colour(dlg, *c, id);
  } else {
    switch (id) {
      // Default buttons change only the working copy of their own page; nothing is stored until
      // Apply.
      case MPH_IDC_C_Default:
        work.text = unit_type == QX ? 0x800000 : 0xC00000;
        work.back = unit_type == QX ? 0xC0C0C0 : 0xC8E0C0;
        break;
      case MPH_IDC_G_Default:
        work.graph = GRAPH_DEFAULT;
        for (int i = 0; i < 5; i++) work.line[i] = LINE_DEFAULTS[i];
        break;
      case MPH_IDC_I_Color: work.icons = 1; break;
      case MPH_IDC_I_Monochrome: work.icons = 0; break;
      case MPH_IDC_Apply:
      // Returns at once, since the dialog has been ended and needs no repaint.
      case ID_OK: Apply(dlg); return 1;
      case MPH_IDC_Cancel:
      case ID_CANCEL: End_dialog(dlg, 0); return 1;
      default: return 0;
    }
  }
  Ui_invalidate(dlg);
  return 1;
}

int Options_dialog(host_wnd owner) {
  // A new page button also needs an entry in page_buttons, which gives it its place and shows or
  // hides it.
  static const dialog_control controls[] = {
      {ID_PAGES, CTL_LIST, ""},
      {ID_TITLE, CTL_STATIC, ""},
      {ID_FRAME, CTL_STATIC, ""},
      {MPH_IDC_C_Text, CTL_BUTTON, "Text"},
      {MPH_IDC_C_Background, CTL_BUTTON, "Background"},
      {MPH_IDC_C_Default, CTL_BUTTON, "Default"},
      {MPH_IDC_G_Background, CTL_BUTTON, "Background"},
      {ID_TRACE_1, CTL_BUTTON, "Trace 1"},
      {ID_TRACE_1 + 1, CTL_BUTTON, "Trace 2"},
      {ID_TRACE_1 + 2, CTL_BUTTON, "Trace 3"},
      {ID_TRACE_1 + 3, CTL_BUTTON, "Trace 4"},
      {ID_TRACE_1 + 4, CTL_BUTTON, "Trace 5"},
      {MPH_IDC_G_Default, CTL_BUTTON, "Default"},
      {MPH_IDC_I_Color, CTL_BUTTON, "Color"},
      {MPH_IDC_I_Monochrome, CTL_BUTTON, "Monochrome"},
      {MPH_IDC_Apply, CTL_BUTTON, "Apply"},
      {MPH_IDC_Cancel, CTL_BUTTON, "Cancel"},
  };
  return Dialog_box(OPTIONS_DIALOG, owner, controls,
                    static_cast<int>(sizeof controls / sizeof controls[0]), Options_dlg_proc, 0);
}

uint32_t Choose_custom_colour(host_wnd owner, uint32_t colour, int control) {
  const std::string title = Control_text(owner, control);
  uint32_t rgb = colour;
  const bool ok = Ui_choose_colour_titled(owner, &rgb, title.c_str(), options_state.crCustom);
  // Written even when the dialog was cancelled, because the chooser works on crCustom directly and
  // may have changed it by then.
  for (int i = 0; i < 16; i++) {
    char key[8];
    snprintf(key, sizeof key, "cr%02d", i + 1);
    Ini_put_int(INI_SEC_OPTIONS, key, static_cast<int>(options_state.crCustom[i]));
  }
  return ok ? rgb : colour;
}

void Choose_lcd_font() {
  font_choice f{options_state.lcd_font.face, options_state.lcd_font.height,
                options_state.lcd_font.weight};
  // A cancelled choice leaves the font as it is and sends no messages.
  if (!Ui_choose_font(startup_state.hwndLcd, &f)) return;
  // The face is cut to 31 characters to fit the field.
  snprintf(options_state.lcd_font.face, sizeof options_state.lcd_font.face, "%s", f.face.c_str());
  options_state.lcd_font.height = f.height;
  options_state.lcd_font.weight = options_state.bNoBold ? 400 : f.weight;
  // The chooser returns no width, so the old one, which went with the earlier face and height, is
  // reset to 0.
  options_state.lcd_font.width = 0;
  if (startup_state.hwndLcd) {
    // Sent, not posted: the main window finishes the first message before it gets the second, and
    // both see the new font settings.
    Send_message(startup_state.hwndLcd, HM_USER + 3, 0, 0);
    Send_message(startup_state.hwndLcd, HM_USER + 2, 0, 0);
  }
  if (startup_state.hwndSession) Send_message(startup_state.hwndSession, HM_USER + 2, 0, 0);
}
