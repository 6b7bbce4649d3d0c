// The clipboard and the beep of the display.
#include <string>

#include "platform/clipboard.h"
#include "platform/gtk/gtk_internal.h"

namespace {

// Connects the clipboard and beep to the GTK display: Copy ignores text that is not valid UTF-8,
// and Paste waits for the clipboard's owner to answer.
void Copy(const char* utf8) {
  if (!g_utf8_validate(utf8, -1, nullptr)) return;
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8, -1);
}

std::string Paste() {
  gchar* t = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  // A clipboard without text gives null, which becomes an empty string.
  std::string s = t ? t : "";
  g_free(t);
  return s;
}

void Display_beep() { gdk_display_beep(gdk_display_get_default()); }

}  // namespace

const clipboard_peer gtk_clipboard_peer{Copy, Paste, Display_beep};
