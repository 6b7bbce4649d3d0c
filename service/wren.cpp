// The link to the field-reference tool (see wren.h): finding and starting
// the tool, sending one message, live tracking and the tool's requests.
#include "service/wren.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/moi.h"
#include "platform/ipc_tool.h"
#include "platform/log.h"
#include "platform/spawn.h"
#include "service/commands.h"
#include "service/phrase_writer.h"
#include "slib/tasks.h"
#include "win/lcd_window.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/startup.h"

namespace {

constexpr const char* PROGRAM_KEY = "WrenProgram";
constexpr const char* WAIT_KEY = "WrenWait";
constexpr const char* PROGRAM_DEFAULT = "wren";
constexpr int WAIT_MIN_MS = 100, WAIT_MAX_MS = 60000;
constexpr int PATH_SIZE = 1024;

// Nonzero while moves on the screens are reported to the tool. Closing the link clears it, and so
// does a report that finds no tool linked.
uint8_t bLiveTracking = 0;

// The program Load Wren starts: the setting, else "wren" beside this
// program; "" (with the line that says why) when it is not an absolute path.
std::string Wren_program() {
  char path[PATH_SIZE];
  Ini_get_text(INI_SEC_TELVIO, PROGRAM_KEY, "", path, sizeof path);
  if (!path[0]) {
    const std::string dir = Program_dir();
    if (dir.empty()) {
      Pc_printf(
          "ERROR: Load Wren: no %s in section %s of %s, and this program's folder is not "
          "known\n",
          PROGRAM_KEY, INI_SEC_TELVIO, INI_FILE);
      return "";
    }
    return dir + "/" + PROGRAM_DEFAULT;
  }
  // A name looked up on the search path or in the working folder could be
  // any program planted there.
  if (path[0] != '/') {
    Pc_printf("ERROR: Load Wren: %s must be an absolute path: %s\n", PROGRAM_KEY, path);
    return "";
  }
  return path;
}

}  // namespace

void Wren_listen() {
  // The setting is held between 100 and 60000 ms: 50 becomes 100 and 90000 becomes 60000. Without
  // the setting, TOOL_WAIT_MS applies.
  const int wait = Ini_get_int(INI_SEC_ZUD, WAIT_KEY, static_cast<int>(TOOL_WAIT_MS));
  Tool_link_set_wait_ms(static_cast<uint32_t>(wait < WAIT_MIN_MS   ? WAIT_MIN_MS
                                              : wait > WAIT_MAX_MS ? WAIT_MAX_MS
                                                                   : wait));
  Tool_link_open(startup_state.szLcdClass, startup_state.hwndLcd, WREN_CLASS, WREN_TITLE);
}

void Wren_close() {
  Tool_link_close();
  bLiveTracking = 0;
}

bool Find_wren_window() { return Tool_link_peer() != 0; }

void Start_wren() {
  // Refused with a box until the counter reaches 2; nothing is started or posted before that.
  if (screen_state.mmi_init_counter < 2) {
    Msg_box(0, MB_OK | MB_ICONERROR, "Cannot Load Wren until MMI Initialization is completed");
    return;
  }
  // One tool at a time: a second one would be refused.
  if (Find_wren_window()) {
    Pc_printf("Wren (process %ld) is linked already: the tables are sent again\n",
              Tool_link_peer_pid());
    // The same message that WREN_ASK_TABLES posts, so a repeated load and the tool's own request
    // take one path.
    Post_message(startup_state.hwndLcd, HM_WREN_INIT, 0, 0);
    return;
  }
  const std::string path = Wren_program();
  if (path.empty()) return;
  // The started program gets the LCD window's class name as its argument, the same name
  // Wren_listen opens the link with.
  Exec_program_reported({path.c_str(), startup_state.szLcdClass});
}

// Returns the tool's answer, or 0 when no tool is linked or the send fails. A tool that answers 0
// looks the same to the caller.
uint32_t Wren_notify(int kind, int param, uint32_t count, const uint8_t* data) {
  if (!Find_wren_window()) return 0;
  uint32_t answer = 0;
  const uint32_t code = Tool_code(static_cast<uint16_t>(kind), static_cast<uint16_t>(param));
  return Tool_link_send(code, data, count, &answer) == TOOL_SENT ? answer : 0;
}

uint32_t Wren_send_field(int screen_id, const screen_rec* rec, const v_fld* v, const f_fld* f,
                         char kind, int index) {
  std::vector<uint8_t> b(WREN_FIELD_HEAD + WREN_SCREEN_BLOCK_MAX);
  // The screen number goes low byte first: 300 is sent as 44, 1. Kind and index take one byte
  // each, the layout Wren_goto_fld reads back.
  b[0] = static_cast<uint8_t>(screen_id);
  b[1] = static_cast<uint8_t>(screen_id >> 8);
  b[2] = static_cast<uint8_t>(kind);
  b[3] = static_cast<uint8_t>(index);
  int n = WREN_FIELD_HEAD;
  // Only the engine's own copy comes with its fields.
  if (rec && rec == &edit_state.scr_hdr && v && f)
    n += Wren_screen_block(b.data() + n, WREN_SCREEN_BLOCK_MAX, rec, v, f);
  // The vector has room for the largest block; n limits the message to the part filled in.
  return Wren_notify(WREN_FIELD, 0, static_cast<uint32_t>(n), b.data());
}

void Wren_tell_field() {
  // Nothing is reported while a dialog screen is up. The flag is tested first, so with tracking
  // off the link is not looked at.
  if (!bLiveTracking || edit_state.dialog_screen) return;
  if (!Find_wren_window()) {
    // Tracking switches itself off when the tool is gone; a tool linked later has to ask for it
    // again, or Wren_set_live_tracking has to turn it on.
    bLiveTracking = 0;
    return;
  }
  Wren_send_field(screen_state.current_screen_moi, &edit_state.scr_hdr, edit_state.v_flds,
                  edit_state.f_flds, 'v', edit_state.current_location);
}

void Wren_tell_screen() {
  if (!bLiveTracking) return;
  const int s = Svc_browsed_screen();
  // 0 means that no screen is being browsed, which leaves tracking on.
  if (!s) return;
  if (!Find_wren_window()) {
    bLiveTracking = 0;
    return;
  }
  char kind = 0;
  // Kind 0 and index 0xFF are what the tool receives if Svc_browsed_field sets neither.
  int index = 0xFF;
  Svc_browsed_field(&kind, &index);
  // The null record keeps the screen block out, so the tool gets only the screen number, kind and
  // index.
  Wren_send_field(s, nullptr, nullptr, nullptr, kind, index);
}

bool Wren_live_tracking() { return bLiveTracking != 0; }
void Wren_set_live_tracking(bool on) { bLiveTracking = on ? 1 : 0; }

// Handles one request from the tool. The result is 0 in every case, so errors show only as printed
// lines; a request of another kind is ignored.
intptr_t Wren_goto_fld(uintptr_t, const tool_record* msg) {
  if (!msg) return 0;
  switch (Tool_kind(msg->code)) {
    case WREN_ASK_TABLES: Post_message(startup_state.hwndLcd, HM_WREN_INIT, 0, 0); break;
    case WREN_ASK_TRACKING: bLiveTracking = Tool_param(msg->code) != 0 ? 1 : 0; break;
    case WREN_ASK_RELOAD:
      // On other unit types the request is dropped without a message.
      if (unit_type == QX) Reload_phrases();
      break;
    case WREN_ASK_GOTO: {
      // The four bytes are read unconditionally below, so another size has to be turned away
      // first.
      if (msg->count != 4) {
        Pc_printf("ERROR:  Bad goto_fld msg size: Wren=%d, expecting %d\n",
                  static_cast<int>(msg->count), 4);
        break;
      }
      // The low byte comes first: 44 and 1 give 44 + 256 = 300.
      const int id = msg->data[0] | msg->data[1] << 8;
      const char kind = static_cast<char>(msg->data[2]);
      const int index = msg->data[3];
      const screen_rec* s = Get_screen_rec(id);
      // Number of valid indices for the kind: an f_count of 5 allows 0 to 4, and 's' allows only
      // 0. An unknown screen or kind gives 0, so any index from 0 on is refused; this also keeps a
      // null s from being used.
      const int limit = !s            ? 0
                        : kind == 'f' ? s->f_count
                        : kind == 's' ? 1
                        : kind == 'v' ? s->v_count
                                      : 0;
      if (index >= limit) {
        // The kind as sent, unless it would not show as a character.
        const char shown = kind > ' ' && kind < 127 ? kind : '?';
        Pc_printf("ERROR:  Bad goto_fld: scrMOI=%d fldfmt=%c fldnum=%d\n", id, shown, index);
        break;
      }
      // The jump is not echoed to the tool.
      const uint8_t tracking = bLiveTracking;
      bLiveTracking = 0;
      Svc_show_screen_field(id, kind, index);
      bLiveTracking = tracking;
      break;
    }
    default: break;
  }
  return 0;
}
