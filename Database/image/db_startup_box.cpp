// The start-up message boxes and the outcome text of the start-up.
#include <cstring>
#include <string>

#include "Database/engine/sram.h"
#include "Database/image/db_startup.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/tasks.h"
#include "slib/util.h"

db_startup_links db_startup_link = {};

namespace {

// The key the open box waits for; 0 when it waits for none.
int expected_key = 0;
bool box_drawn = false;

// A screen task that shows boxes; without one nothing is shown or awaited.
bool Screen_engine() {
  return task_table[ROW_MMIT].proc && util_link.show_messagebox && util_link.mmi_init_counter;
}
bool Box_key(int key) { return Db_startup_box_key(key) != 0; }

// A box that asks for a key nobody is waited for (headless, or the start
// told not to wait): its last line, which asks for the key, says what the
// start-up does instead.
std::string Without_key_request(int key, const char* text) {
  std::string t = text;
  const size_t nl = t.rfind('\n');
  t.erase(nl == std::string::npos ? 0 : nl + 1);
  t += key == DB_BOX_KEY_CLEAR     ? "The database is cleared (no key is awaited)."
       : key == DB_BOX_KEY_CONVERT ? "The database is converted (no key is awaited)."
                                   : "The start goes on (no key is awaited).";
  return t;
}

}  // namespace

void Db_set_outcome(const char* text) {
  if (Sram_bootup_msg()[0]) Sram_set_text(SRAM_PREV_MSG, DB_OUTCOME_MAX + 1, Sram_bootup_msg());
  Sram_set_bootup_msg(text);
}

void Db_startup_box(int mode, int key, const char* text) {
  if (db_startup_state.db_is_initialized) return;
  const bool awaited = key != 0 && db_startup_link.boxes_wait_for_keys && Screen_engine() &&
                       Sram_u8(SRAM_NOWAIT) != 0xAA;
  const std::string unawaited = key != 0 && !awaited ? Without_key_request(key, text) : "";
  if (!unawaited.empty()) text = unawaited.c_str();
  // Headless the box is also a line of the session output and nothing waits.
  if (!db_startup_link.boxes_wait_for_keys) Log_printf("%s\n", text);
  if (!Screen_engine()) {
    expected_key = 0;
    return;
  }
  while (util_link.mmi_init_counter() < 1 && !Quit_requested()) Wait_ticks(1);
  if (!box_drawn && util_link.clear_lcd) util_link.clear_lcd();
  if (!awaited) Sram_set_u8(SRAM_NOWAIT, 0);
  expected_key = awaited ? (key < 0 ? -key : key) : 0;
  util_link.show_messagebox(mode, expected_key ? Box_key : nullptr, text, "");
  box_drawn = true;
  if (util_link.redraw) util_link.redraw();
  while (expected_key && box_drawn && !Quit_requested()) Wait_ticks(1);
}

int Db_startup_box_key(int key) {
  if (key != expected_key) return 0;
  if (util_link.show_messagebox) util_link.show_messagebox(0, nullptr, "", "");
  box_drawn = false;
  expected_key = 0;
  if (util_link.clear_lcd) util_link.clear_lcd();
  if (util_link.redraw) util_link.redraw();
  return key & 0xFF;
}
