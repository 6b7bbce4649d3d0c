// The winqx program entry: wires the console and, when built with it, the
// GTK display into the host shell and runs it.
#include "service/program_links.h"
#include "win/startup.h"
#ifdef QX_HAVE_GTK
#include "platform/gtk/gtk_host.h"
#endif

int main(int argc, char** argv) {
  Install_program_links();
#ifdef QX_HAVE_GTK
  interactive_host_open = Gtk_host_open;
  interactive_host_close = Gtk_host_close;
#endif
  return Winqx_main(argc, argv);
}
