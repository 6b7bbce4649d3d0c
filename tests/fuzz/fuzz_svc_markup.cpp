// The service screens' markup printer on any text (the view buffer and the
// texts of the screens and phrases reach it): a starting row and column from
// the first two bytes, then the text, drawn on the display in frame-buffer
// mode; then the escaping of the same bytes into buffers of every size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/draw/lcd.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "service/svc_text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Init_moi_names();
  lcd_state.type = LCDTYPE_L8;
  lcd_state.bZovStyle = 1;
  Select_color_tables(0);
  Init_lcd(lcd_state.lcd_video_buf);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int row = static_cast<int8_t>(data[0]) % 30;
  const int col = static_cast<int8_t>(data[1]);
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  Svc_draw_markup(row, col, text.c_str());
  Svc_print_at(row, col, "%s", text.c_str());
  Svc_print_at(row, col, "\aH%s\a", text.c_str());
  for (size_t room = 0; room < 24; room++) {
    std::vector<char> dst(room + 8, '#');
    const int n = Svc_escape_text(dst.data(), room, reinterpret_cast<const char*>(data + 2),
                                  static_cast<int>(size - 2));
    if (room && (n < 0 || static_cast<size_t>(n) >= room || dst[n] != '\0')) abort();
    for (size_t i = room; i < dst.size(); i++)
      if (dst[i] != '#') abort();
  }
  return 0;
}
