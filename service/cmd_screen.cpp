// SCREEN DUMP [name]: what the display shows, written as name.png and
// name.txt and printed as its 24 text rows: the frame buffer of a fixed-pixel
// display type, or the scaled display's picture as RGB. It stands in for
// looking at the display window, which this build does not have.
#include <string>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_dump.h"
#include "platform/log.h"
#include "platform/ui_window.h"
#include "service/commands.h"
#include "slib/files.h"
#include "win/lcd_back.h"
#include "win/startup.h"

bool Cmd_SCREEN(tok_reader* tok) {
  std::string sub = Tok_next(tok);
  for (char& c : sub) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  if (sub != "DUMP") {
    Pc_printf("ERROR: SCREEN %s: unknown (SCREEN DUMP [name])\n", sub.c_str());
    return false;
  }
  std::string name = Tok_next(tok);
  if (name.size() >= 2 && (name[0] == '"' || name[0] == '\'') && name.back() == name[0])
    name = name.substr(1, name.size() - 2);
  if (name.empty()) name = "screen";
  std::string error;
  bool ok;
  if (lcd_state.bZovStyle) {
    ok = Lcd_dump(name.c_str(), &error);
  } else {
    // The scaled display: the picture the back end drew, client-sized.
    const std::vector<uint8_t> png = Lcd_bitmap_png();
    ok = !png.empty() && Lcd_dump_with(name.c_str(), png, &error);
    if (png.empty()) error = name + ".png: the display has no picture yet";
  }
  if (!ok) {
    Pc_printf("ERROR: SCREEN DUMP: %s\n", error.c_str());
    return false;
  }
  // With a display, what the window shows after the dump's repaint too.
  if (Ui_interactive() && startup_state.hwndLcd) {
    std::vector<uint8_t> shot;
    const std::string shot_name = name + ".win.png";
    if (!Ui_snapshot_png(startup_state.hwndLcd, &shot) ||
        !File_write_whole(shot.data(), shot_name.c_str(), static_cast<int>(shot.size()), 0)) {
      Pc_printf("ERROR: SCREEN DUMP: %s: cannot be written\n", shot_name.c_str());
      return false;
    }
  }
  for (int r = 0; r < LCD_ROWS; r++) Pc_printf("%s\n", Lcd_text_row(r).c_str());
  return true;
}
