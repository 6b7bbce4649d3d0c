// The field-reference tool's records as the program reads them, on any
// bytes: one record after another with the channel's bound, the first taken
// as the hello, every other one handled as the tool's request
// (Wren_goto_fld). Nothing is read past the bytes given, a record over the
// bound ends the stream, and a goto leaves live tracking as it was.
#include <cstdlib>
#include <string>
#include <vector>

#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "platform/ipc_tool.h"
#include "service/svc_frame.h"
#include "service/svc_screens.h"
#include "service/wren.h"
#include "slib/tasks.h"
#include "tests/fuzz/fuzz_env.h"
#include "win/msgbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  Init_moi_names();
  lcd_state.type = LCDTYPE_L8;
  lcd_state.bZovStyle = 1;
  Select_color_tables(0);
  Init_lcd(lcd_state.lcd_video_buf);
  Init_svc_screens();
  Msg_box_set_print(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  // Exactly the bytes received, so a read past them is caught.
  const std::vector<uint8_t> in(data, data + size);
  Svc_state_reset();
  Wren_set_live_tracking(size & 1);
  unit_type = size & 2 ? JX : QX;
  size_t pos = 0;
  bool first = true;
  while (pos < in.size()) {
    tool_record r;
    size_t used = 0;
    const int got =
        Tool_read_record(in.data() + pos, in.size() - pos, TOOL_FROM_TOOL_MAX, &r, &used);
    if (got != TOOL_READ_RECORD) break;
    if (used < TOOL_HEAD_SIZE || used > in.size() - pos || r.count > TOOL_FROM_TOOL_MAX) abort();
    pos += used;
    if (first) {
      first = false;
      std::string cls, title;
      if (!Tool_read_hello(r, &cls, &title)) break;
      if (cls.size() > TOOL_CLASS_SIZE || title.size() > TOOL_TITLE_SIZE) abort();
      continue;
    }
    const uint16_t kind = Tool_kind(r.code);
    if (kind == TOOL_KIND_ANSWER || kind == TOOL_KIND_HELLO) break;
    const bool tracking = Wren_live_tracking();
    if (Wren_goto_fld(1, &r) != 0) abort();
    if (kind == WREN_ASK_GOTO && Wren_live_tracking() != tracking) abort();
    if (svc_state.alt_lcd_mode == 1 && Svc_browsed_screen() != 0) {
      char k = 0;
      int index = 0;
      Svc_browsed_field(&k, &index);
      if (k != 's' && k != 'v' && k != 'f') abort();
    }
  }
  if (svc_state.alt_lcd_mode == 1) Toggle_alt_mode();
  unit_type = QX;
  return 0;
}
