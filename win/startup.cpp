// Globals of the program entry and start-up (see startup.h).
#include "win/startup.h"

char szLcdDesc[TITLE_SIZE] = "Sim Velkor";
char szSesDesc[TITLE_SIZE] = "Sim Velkor (SESSION)";
char szLcdClass[16] = "LCDQX";
char szSesClass[16] = "SESSIONQX";
char szINIxLCD[INI_KEY_SIZE], szINIyLCD[INI_KEY_SIZE], szINIwLCD[INI_KEY_SIZE],
    szINIhLCD[INI_KEY_SIZE];
char szINIxSes[INI_KEY_SIZE], szINIySes[INI_KEY_SIZE], szINIwSes[INI_KEY_SIZE],
    szINIhSes[INI_KEY_SIZE];
int32_t ini_lcd_x = -99, ini_lcd_y = -99, ini_lcd_w = -99, ini_lcd_h = -99;
int32_t ini_ses_x = -99, ini_ses_y = 99999, ini_ses_w = -99, ini_ses_h = -99;

uint8_t this_uconn = 1;
int useSession = 0;
uint8_t bDoSim2Quill = 0;
int g_iJXiteration = 0;
uint8_t key_seq_alt_shortcut = 0;
char cmd_line_buf[CMD_LINE_SIZE];
host_wnd hwndLcd = 0;
host_wnd hwndSession = 0;
bool (*console_run_text)(host_wnd owner, char* text) = nullptr;
bool (*console_typed_start)(host_wnd session) = nullptr;
bool (*interactive_host_open)() = nullptr;
session_links session_link{};
void (*interactive_host_close)() = nullptr;
bool (*console_typed_end)() = nullptr;
void (*session_reload_phrases)() = nullptr;
void (*session_save_text_updates)() = nullptr;
