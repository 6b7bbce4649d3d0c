// Message boxes and dialogs as GTK windows. Each runs in the platform's
// nested loop (the caller holds the modal depth): window messages and
// timers go on, queued tasks wait, and the box is modal to the toolkit so
// the other windows take no input meanwhile. The toolkit's own dialog loop
// (gtk_dialog_run) is never used.
#include <cstring>
#include <string>
#include <vector>

#include "platform/gtk/gtk_internal.h"
#include "platform/ui_dialog.h"
#include "platform/ui_window.h"

namespace {

// Builds the message box and the file, colour, font and print choosers, and hands them to the
// shell through gtk_ui_peer. The choosers and the box share one path: create the widget, fill it
// from the request, wait in Run_nested, read the answer out of the widget, then destroy it.
// On_response carries the user's answer from the toolkit's signal into a wait_state on
// Run_nested's stack. The answer has to be read before the destroy, since it lives in the widget.
struct wait_state {
  bool done = false;
  int response = GTK_RESPONSE_NONE;
};

void On_response(GtkDialog*, int response, gpointer p) {
  auto* s = static_cast<wait_state*>(p);
  s->done = true;
  s->response = response;
  Post_message(0, HM_NULL, 0, 0);  // wakes the loop's wait
}

// The nested loop: messages until the dialog answered or quit was asked.
int Run_nested(GtkWidget* dialog, host_wnd owner) {
  wait_state s;
  const gulong id = g_signal_connect(dialog, "response", G_CALLBACK(On_response), &s);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // The box stays above its owner's window, or above the main window when the owner has no toolkit
  // window. With neither, it stands alone.
  GtkWidget* parent = nullptr;
  if (gtk_win* w = Gtk_find(owner)) parent = w->top;
  if (!parent) parent = Gtk_main_top();
  if (parent) gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(parent));
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  host_msg m;
  while (!s.done && !Quit_requested()) {
    // Messages are handled here just as in the main loop, so a timer or repaint can run code of
    // other windows before this call returns.
    const int r = Get_message(&m);
    if (r == GM_MESSAGE) {
      Translate_message(&m);
      Dispatch_message(&m);
    } else if (r == GM_IDLE) {
      // The wait is cut to 50 ms so that the loop's conditions, a quit request among them, are
      // tested again soon.
      Gtk_wait_events(50);  // nothing else can happen: the user's answer
    }
  }
  // The handler holds the address of s, which ends with this call, so it must be disconnected
  // before the return.
  g_signal_handler_disconnect(dialog, id);
  // A quit without an answer gives GTK_RESPONSE_NONE, which is negative, so callers take it as
  // neither accepted nor a button.
  return s.done ? s.response : GTK_RESPONSE_NONE;
}

// Indexed by answer number, which is also the bit number in answers and the response id of the
// button. Entry 0 is unused; the underscore marks the mnemonic.
const char* const button_texts[8] = {"",       "_OK",     "_Cancel", "_Abort",
                                     "_Retry", "_Ignore", "_Yes",    "_No"};

// Only bits 4 to 7 choose the icon: 0x34 is masked to 0x30 and gives a warning.
GtkMessageType Message_type(unsigned icon) {
  switch (icon & 0xF0) {
    case 0x10: return GTK_MESSAGE_ERROR;
    case 0x20: return GTK_MESSAGE_QUESTION;
    case 0x30: return GTK_MESSAGE_WARNING;
    case 0x40: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

int Message_box(host_wnd owner, const char* caption, const char* text, unsigned answers,
                int default_answer) {
  // The text goes in through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, Message_type(Ui_box_icon()),
                                        GTK_BUTTONS_NONE, "%s", Gtk_safe_text(text).c_str());
  gtk_window_set_title(GTK_WINDOW(d), Gtk_safe_text(caption).c_str());
  // Bit a adds button a: answers of 0x06 has bits 1 and 2 set and gives OK and Cancel.
  for (int a = 1; a <= 7; a++)
    if (answers & (1u << a)) gtk_dialog_add_button(GTK_DIALOG(d), button_texts[a], a);
  gtk_dialog_set_default_response(GTK_DIALOG(d), default_answer);
  const int r = Run_nested(d, owner);
  gtk_widget_destroy(d);
  // Closed without a button: Cancel when the box has it, else its default.
  if (r >= 1 && r <= 7) return r;
  return answers & (1u << 2) ? 2 : default_answer;
}

// A filter text: pairs of description and pattern ("*.a;*.b"), each ended
// by a zero character, the list by an empty text.
void Add_filters(GtkFileChooser* fc, const char* filter, int index) {
  if (!filter) return;
  // Counts filters from 1 to match index; an index of 0 or past the last filter selects none here.
  int n = 0;
  for (const char* p = filter; *p;) {
    const char* pattern = p + strlen(p) + 1;
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, Gtk_safe_text(p).c_str());
    std::string pats = pattern;
    size_t start = 0;
    // Splits the pattern at semicolons: "*.a;*.b" gives "*.a" from 0 to 3, then "*.b" from 4. A
    // closing semicolon leaves start equal to the size, and the empty piece is skipped.
    while (start <= pats.size()) {
      const size_t semi = pats.find(';', start);
      const std::string one =
          pats.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      if (!one.empty()) gtk_file_filter_add_pattern(f, one.c_str());
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    gtk_file_chooser_add_filter(fc, f);
    if (++n == index) gtk_file_chooser_set_filter(fc, f);
    // An empty pattern's zero may be the last one of the list, so the walk stops here instead of
    // stepping past it.
    if (!*pattern) break;
    p = pattern + strlen(pattern) + 1;
  }
}

// The chosen paths into the request's buffer, in its style; false when
// they do not fit.
bool Put_answer(open_file_request* r, const std::vector<std::string>& paths) {
  std::string out;
  if (paths.size() == 1) {
    out = paths[0];
    out += '\0';
  } else {
    // Several files are given as their directory followed by bare names. For /d/a and /d/b the
    // explorer style gives "/d", "a", "b", each ended by a zero, plus one more zero; the other
    // style gives "/d a b" and one zero. The directory is taken from the first path and stands for
    // them all. The caller makes sure that paths is not empty.
    const std::string dir = paths[0].substr(0, paths[0].rfind('/'));
    out = dir;
    for (const std::string& p : paths) {
      out += r->explorer ? '\0' : ' ';
      out += p.substr(p.rfind('/') + 1);
    }
    out += '\0';
    if (r->explorer) out += '\0';
  }
  // The size already includes the closing zeros, so an exact fit is accepted. Nothing is written
  // when it does not fit.
  if (out.size() > r->file_size) return false;
  memcpy(r->file, out.data(), out.size());
  return true;
}

bool Open_file(open_file_request* r) {
  // Emptied first, so a cancelled dialog leaves an empty text in the buffer.
  if (r->file_size > 0) r->file[0] = '\0';
  GtkWidget* d = gtk_file_chooser_dialog_new(
      Gtk_safe_text(r->title ? r->title : "Open").c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
  gtk_file_chooser_set_select_multiple(fc, r->multi);
  gtk_file_chooser_set_local_only(fc, TRUE);
  if (r->initial_dir && *r->initial_dir) gtk_file_chooser_set_current_folder(fc, r->initial_dir);
  Add_filters(fc, r->filter, r->filter_index);
  bool ok = false;
  if (Run_nested(d, r->owner) == GTK_RESPONSE_ACCEPT) {
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_filenames(fc);
    for (GSList* l = files; l; l = l->next) {
      // The list and its strings belong to this function: each name is copied, then freed, and the
      // nodes are freed after the loop.
      paths.emplace_back(static_cast<char*>(l->data));
      g_free(l->data);
    }
    g_slist_free(files);
    ok = !paths.empty() && Put_answer(r, paths);
    if (!ok && r->file_size > 0) r->file[0] = '\0';
  }
  gtk_widget_destroy(d);
  return ok;
}

// The custom colours of the colour dialog without a caller's own: the last
// 16 chosen.
std::vector<GdkRGBA> custom_colours(16, GdkRGBA{1, 1, 1, 1});

// Red is in the low byte and blue in the third: 0x0000FF becomes red 1.0 with green and blue 0.
GdkRGBA Rgba(uint32_t c) {
  return GdkRGBA{(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, 1};
}
uint32_t Colour_value(const GdkRGBA& c) {
  // Adding 0.5 rounds to the nearest step, so a byte that went through Rgba comes back unchanged;
  // 0.5 gives 128.
  auto byte = [](double v) { return static_cast<uint32_t>(v * 255.0 + 0.5) & 0xFF; };
  return byte(c.blue) << 16 | byte(c.green) << 8 | byte(c.red);
}

bool Choose_colour(host_wnd owner, uint32_t* rgb, const char* title, uint32_t* custom) {
  GtkWidget* d = gtk_color_chooser_dialog_new(
      title && *title ? Gtk_safe_text(title).c_str() : "Color", nullptr);
  GtkColorChooser* cc = GTK_COLOR_CHOOSER(d);
  // A caller's array must hold 16 entries. They replace the shared list, which is then offered as
  // the palette.
  if (custom)
    for (int i = 0; i < 16; i++) custom_colours[static_cast<size_t>(i)] = Rgba(custom[i]);
  // The first palette added takes the place of the toolkit's default ones. Sixteen colours at 8 to
  // a line make two rows.
  gtk_color_chooser_add_palette(cc, GTK_ORIENTATION_HORIZONTAL, 8, 16, custom_colours.data());
  const GdkRGBA now = Rgba(*rgb);
  gtk_color_chooser_set_rgba(cc, &now);
  bool ok = false;
  if (Run_nested(d, owner) == GTK_RESPONSE_OK) {
    GdkRGBA c;
    gtk_color_chooser_get_rgba(cc, &c);
    *rgb = Colour_value(c);
    // The newest colour goes first and the resize drops the seventeenth. The list is then written
    // back to the caller's array, if there is one.
    custom_colours.insert(custom_colours.begin(), c);
    custom_colours.resize(16);
    if (custom)
      for (int i = 0; i < 16; i++) custom[i] = Colour_value(custom_colours[static_cast<size_t>(i)]);
    ok = true;
  }
  gtk_widget_destroy(d);
  return ok;
}

// Returning true keeps a family in the list, so just fixed-width fonts are offered.
gboolean Monospace_only(const PangoFontFamily* family, const PangoFontFace*, gpointer) {
  return pango_font_family_is_monospace(const_cast<PangoFontFamily*>(family));
}

bool Choose_font(host_wnd owner, font_choice* f) {
  GtkWidget* d = gtk_font_chooser_dialog_new("Font", nullptr);
  GtkFontChooser* fc = GTK_FONT_CHOOSER(d);
  gtk_font_chooser_set_filter_func(fc, Monospace_only, nullptr, nullptr);
  bool ok = false;
  if (Run_nested(d, owner) == GTK_RESPONSE_OK) {
    PangoFontDescription* desc = gtk_font_chooser_get_font_desc(fc);
    if (desc) {
      // The family name belongs to desc, so it must be copied before desc is freed.
      f->face =
          pango_font_description_get_family(desc) ? pango_font_description_get_family(desc) : "";
      // Points at 96 pixels to the inch: the cell height in pixels.
      const int size = pango_font_description_get_size(desc);
      // Sizes are in units of 1/PANGO_SCALE (1024). For 10 points, 10240 * 96 / 72 is 13653;
      // adding 512 and dividing by 1024 gives 13 pixels. An absolute size is already in pixels.
      f->height = pango_font_description_get_size_is_absolute(desc)
                      ? size / PANGO_SCALE
                      : (size * 96 / 72 + PANGO_SCALE / 2) / PANGO_SCALE;
      f->weight = static_cast<int32_t>(pango_font_description_get_weight(desc));
      pango_font_description_free(desc);
      // A description without a family name or with a height of 0 does not count as a choice.
      ok = !f->face.empty() && f->height > 0;
    }
  }
  gtk_widget_destroy(d);
  return ok;
}

// Printing goes to a file: a save chooser with the number of copies.
bool Print_dialog(host_wnd owner, print_choice* p) {
  GtkWidget* d =
      gtk_file_chooser_dialog_new("Print to file", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Print", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
  gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
  if (!p->file.empty()) gtk_file_chooser_set_current_name(fc, p->file.c_str());
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* copies = gtk_spin_button_new_with_range(1, 99, 1);
  // A count of 0 or less starts at 1; the spin button holds larger ones to 99.
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(copies), p->copies > 0 ? p->copies : 1);
  gtk_box_pack_start(GTK_BOX(row), gtk_label_new("Copies:"), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), copies, FALSE, FALSE, 0);
  gtk_file_chooser_set_extra_widget(fc, row);
  bool ok = false;
  if (Run_nested(d, owner) == GTK_RESPONSE_ACCEPT) {
    gchar* name = gtk_file_chooser_get_filename(fc);
    if (name) {
      p->file = name;
      // The spin button sits inside the chooser and goes with it, so its value is read before the
      // destroy below.
      p->copies = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(copies));
      g_free(name);
      ok = true;
    }
  }
  gtk_widget_destroy(d);
  return ok;
}

}  // namespace

// A const object at namespace scope is local to its file by default; this declaration gives it
// external linkage so that the host can install it.
extern const ui_peer gtk_ui_peer;
const ui_peer gtk_ui_peer{Gtk_run_dialog, Message_box, Open_file,
                          Choose_colour,  Choose_font, Print_dialog};
