// Message boxes, dialogs and the clipboard on the display.
#include <cstring>
#include <string>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/ui_dialog.h"
#include "slib/tasks.h"
#include "tests/win/gtk/gtk_window_env.h"
#include "win/msgbox.h"
#include "win/wide_text.h"

namespace {

constexpr int ROW_REFR = 6;
int queued_by_timer = 0;

// The shown top-level window of a title, or null.
GtkWidget* Shown(const char* title) {
  GtkWidget* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    // A top-level window may have no title, hence the null test. Hidden windows are passed over,
    // so a closed dialog that still exists does not count.
    if (t && strcmp(t, title) == 0 && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      found = GTK_WIDGET(l->data);
  }
  // Only the list belongs to the caller; the widgets in it, the returned one included, are not
  // owned.
  g_list_free(tops);
  return found;
}

class Gtk_boxes : public Gtk_windows {
 protected:
  // A window whose timer queues a task message and asks for the pending
  // tasks, as a console command inside a box would.
  static intptr_t Queueing_wnd(host_wnd, uint32_t msg, uintptr_t, intptr_t) {
    if (msg != HM_TIMER) return 0;
    Queue_task(ROW_REFR, New_msg(Fc_of_wire(77)));
    queued_by_timer++;
    Run_pending_tasks();
    return 0;
  }
};

struct box_watch {
  std::string title_seen;
  std::string text_seen;
  // Starts at a value the test does not accept, so a callback that never ran cannot pass for "no
  // task ran".
  size_t runs_in_box = 99;
  std::vector<Task_run>* runs;
};

// Answers the box titled "Title" once 3 s of real time passed.
gboolean Answer_box(gpointer p) {
  auto* w = static_cast<box_watch*>(p);
  GtkWidget* box = Shown("Title");
  // The box may not be up yet; continuing makes the timeout try again after the same interval.
  if (!box) return G_SOURCE_CONTINUE;
  w->title_seen = gtk_window_get_title(GTK_WINDOW(box));
  gchar* text = nullptr;
  g_object_get(box, "text", &text, nullptr);
  w->text_seen = text ? text : "";
  // g_object_get hands out a copy of a string property, which the caller frees.
  g_free(text);
  // Taken before the response, while the box still holds the tasks back; later the count could
  // include tasks released by its closing.
  w->runs_in_box = w->runs->size();
  gtk_dialog_response(GTK_DIALOG(box), IDOK);
  return G_SOURCE_REMOVE;
}

TEST_F(Gtk_boxes, ABoxKeepsTimersAndHoldsTasks) {
  // The toolkit's 3 s timeout runs in real time, so the window timer has to be measured against
  // the real clock too.
  Clock_use_virtual(false);
  Install_recorders();
  runs().clear();
  host_wnd w = Window_create(Queueing_wnd);
  ASSERT_TRUE(Set_timer(w, 1, 250));
  queued_by_timer = 0;
  box_watch watch;
  watch.runs = &runs();
  // The callback keeps a pointer to this local; that holds because Msg_box returns only after the
  // box is answered, and the callback removes itself when it answers.
  g_timeout_add(3000, Answer_box, &watch);
  const gint64 start = g_get_monotonic_time();
  // The first line after '@' becomes the title and the rest the body, in which "<b>" must stay
  // plain text.
  EXPECT_EQ(Msg_box(startup_state.hwndLcd, MB_OKCANCEL | MB_ICONWARNING, "@Title\nBody <b>"), IDOK);
  EXPECT_GE(g_get_monotonic_time() - start, 3 * G_USEC_PER_SEC);
  EXPECT_EQ(watch.title_seen, "Title");
  EXPECT_EQ(watch.text_seen, "Body <b>");
  // A 250 ms timer could fire about 12 times in 3 s; 8 leaves room for late ticks on a busy
  // machine.
  EXPECT_GE(queued_by_timer, 8) << "timers keep firing inside the box";
  EXPECT_EQ(watch.runs_in_box, 0u) << "no task ran while the box was open";
  EXPECT_EQ(Modal_depth(), 0);
  // Stopped before the tasks are run, so that queued_by_timer no longer changes and can be
  // compared with the number of runs.
  Kill_timer(w, 1);
  Run_pending_tasks();
  EXPECT_EQ(static_cast<int>(runs().size()), queued_by_timer) << "they run once it is closed";
}

TEST_F(Gtk_boxes, ClipboardTakesAtMost2000CharactersInTheDisplaysCharset) {
  Install_clipboard_charset();
  Clipboard_copy_text(std::string(2500, 'a').c_str());
  gchar* t = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(strlen(t), 2000u);
  g_free(t);
  // Line breaks: CR LF on the way out is a line feed.
  Clipboard_copy_text("a\r\nb");
  t = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  EXPECT_STREQ(t, "a\nb");
  g_free(t);
  // The two UTF-8 bytes of one character must come back as the single byte 0xE9 in the installed
  // character set.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "\xC3\xA9", -1);
  char buf[16];
  ASSERT_EQ(Clipboard_paste_text(buf, 15), 1);
  EXPECT_EQ(static_cast<uint8_t>(buf[0]), 0xE9);
}

// A dialog from its control list: typed text and a button reach the
// procedure, which ends it.
intptr_t Name_dialog(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
  // The low 16 bits of wparam hold the control's id. The value given to End_dialog is what
  // Dialog_box returns, 7 for OK and 0 for Cancel.
  if (msg == HM_COMMAND && (wparam & 0xFFFF) == ID_OK) End_dialog(dlg, 7);
  if (msg == HM_COMMAND && (wparam & 0xFFFF) == ID_CANCEL) End_dialog(dlg, 0);
  return 0;
}

gboolean Fill_dialog(gpointer p) {
  auto* seen = static_cast<std::string*>(p);
  GtkWidget* d = Shown("Store name");
  if (!d) return G_SOURCE_CONTINUE;
  GtkWidget* box = gtk_bin_get_child(GTK_BIN(d));
  GList* kids = gtk_container_get_children(GTK_CONTAINER(box));
  // The entry is filled in a pass of its own before any button is clicked, since the dialog
  // procedure reads the text while it handles OK.
  for (GList* l = kids; l; l = l->next)
    if (GTK_IS_ENTRY(l->data)) gtk_entry_set_text(GTK_ENTRY(l->data), "Store 12");
  for (GList* l = kids; l; l = l->next)
    if (GTK_IS_BUTTON(l->data) && strcmp(gtk_button_get_label(GTK_BUTTON(l->data)), "OK") == 0) {
      *seen = "clicked";
      gtk_button_clicked(GTK_BUTTON(l->data));
    }
  g_list_free(kids);
  return G_SOURCE_REMOVE;
}

TEST_F(Gtk_boxes, DialogFromItsControls) {
  const dialog_control controls[] = {{10, CTL_STATIC, "Name:"},
                                     {11, CTL_EDIT, ""},
                                     {ID_OK, CTL_BUTTON, "OK"},
                                     {ID_CANCEL, CTL_BUTTON, "Cancel"}};
  Clock_use_virtual(false);
  std::string seen;
  g_timeout_add(200, Fill_dialog, &seen);
  host_wnd dlg_seen = 0;
  // A lambda without captures is needed to serve as a plain procedure; it cannot reach the local
  // dlg_seen, but it can use a static pointer to it.
  static host_wnd* out;
  out = &dlg_seen;
  const int r = Dialog_box(
      4242, startup_state.hwndLcd, controls, 4,
      [](host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t l) -> intptr_t {
        // Fill_dialog finds the dialog by this title and keeps polling every 200 ms until it is
        // shown.
        if (msg == HM_INITDIALOG) Window_set_text(dlg, "Store name");
        if (msg == HM_COMMAND && (wparam & 0xFFFF) == ID_OK)
          *out = Control_text(dlg, 11) == "Store 12" ? dlg : 0;
        return Name_dialog(dlg, msg, wparam, l);
      },
      0);
  // Tells a click made by Fill_dialog from a dialog that ended in some other way.
  EXPECT_EQ(seen, "clicked");
  EXPECT_EQ(r, 7);
  EXPECT_NE(dlg_seen, 0u) << "the typed text reached the control's record";
  EXPECT_EQ(Shown("Store name"), nullptr);
}

}  // namespace
