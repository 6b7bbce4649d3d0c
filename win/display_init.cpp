// The display at program start-up (see Init_display in startup.h).
#include "Database/image/db_files.h"
#include "Mmi/draw/lcd.h"
#include "platform/canvas.h"
#include "platform/ui_window.h"
#include "slib/smon.h"
#include "win/lcd_back.h"
#include "win/settings.h"
#include "win/startup.h"

void Init_display() {
  const int32_t wanted = settings_state.ini_LCDstyle.value;
  Init_lcd(lcd_state.lcd_video_buf);
  Select_color_tables(0);
  if (lcd_state.type != wanted) {
    // An unknown display type fell back to none.
    settings_state.ini_LCDstyle.value = lcd_state.type;
    Write_ini_setting(&settings_state.ini_LCDstyle);
  }
  // Headless, type 0 shows the 320 x 240 colour frame buffer and the
  // setting stays as it is: the scaled picture needs the display font, whose
  // set-up would cost most of a headless start. With a window the scaled
  // display is drawn.
  if (lcd_state.type == LCDTYPE_NONE && !Ui_interactive()) {
    lcd_state.type = LCDTYPE_S4;
    Set_lcd_profile(lcd_state.lcd_video_buf);
  }
  lcd_state.bZovStyle = lcd_state.type != LCDTYPE_NONE;
  Lcd_host_install();
  // The scaled type measures and draws with the fonts the canvases draw with.
  Font_source_set(&canvas_font_source);
  smon_link.show_progress = Show_progress_text;
  db_files_link.show_progress = Show_progress_text;
}
