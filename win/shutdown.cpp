// Close_application (see shutdown.h).
#include "win/shutdown.h"

#include "Mmi/core/screen_state.h"
#include "links/dde.h"
#include "links/line_tasks.h"
#include "platform/loop.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "win/boards.h"
#include "win/browse_state.h"
#include "win/settings.h"
#include "win/startup.h"

namespace {
bool closing = false;

// A browser setting that is in use and differs from what the browser now
// shows takes the browser's value.
void Write_back(ini_setting* s, int32_t now, bool only_when_nonzero) {
  if ((only_when_nonzero && s->value == 0) || s->value == now) return;
  s->value = now;
  Write_ini_setting(s);
}
}  // namespace

void Close_application() {
  if (closing) return;
  closing = true;
  // The other side learns that this window goes: the PC sessions connected
  // to this unit, or the unit of this remote window.
  if (unit_type == QX) Send_to_sessions(FC_DISCONNECT, nullptr, 0xFFFF, MMIT_TASK_ID, DBIF_TASK_ID);
  else Send_to_connected_unit(FC_DISCONNECT, nullptr, MMIT_TASK_ID, DBIF_TASK_ID);
  // The board windows go without touching their open switches, so those
  // open now come back at the next start.
  Close_board_windows();
  Write_back(&settings_state.ini_BrowseParam, browse_state.alt_browse_pnum, true);
  Write_back(&settings_state.ini_WatchParam, screen_state.alt_watch_pnum, true);
  Write_back(&settings_state.ini_BrowseScreen, browse_state.alt_browse_snum, true);
  Write_back(&settings_state.ini_WatchOption, screen_state.alt_watch_option, false);
  Dde_shutdown();
  if (startup_state.hwndSession) Window_destroy(startup_state.hwndSession);
  startup_state.hwndSession = 0;
  if (startup_state.hwndLcd) Window_destroy(startup_state.hwndLcd);
  startup_state.hwndLcd = 0;
  Post_quit_message(0);
}

void Close_application_failed() {
  // The first quit code stands: this one, before the shutdown's own.
  if (!closing) Post_quit_message(1);
  Close_application();
}

bool Application_closing() { return closing; }
void Shutdown_reset() { closing = false; }
