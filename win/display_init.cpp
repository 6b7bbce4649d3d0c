// The display at program start-up (see Init_display in startup.h).
#include "Database/image/db_files.h"
#include "Mmi/draw/lcd.h"
#include "platform/canvas.h"
#include "slib/smon.h"
#include "win/lcd_back.h"
#include "win/settings.h"
#include "win/startup.h"

void Init_display() {
  const int32_t wanted = ini_LCDstyle.value;
  Init_lcd(lcd_state.lcd_video_buf);
  Select_color_tables(0);
  if (lcd_state.type != wanted) {
    // An unknown display type fell back to none.
    ini_LCDstyle.value = lcd_state.type;
    Write_ini_setting(&ini_LCDstyle);
  }
  lcd_state.bZovStyle = lcd_state.type != LCDTYPE_NONE;
  Lcd_host_install();
  // The scaled type measures and draws with the fonts the canvases draw with.
  Font_source_set(&canvas_font_source);
  smon_link.show_progress = Show_progress_text;
  db_files_link.show_progress = Show_progress_text;
}
