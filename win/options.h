// Colours and the display font, from section "QX Options" of the settings
// file. Colours are 0x00BBGGRR values.
#pragma once
#include <cstdint>

#include "platform/loop.h"

constexpr int LF_FACE_SIZE = 32;  // 31 characters and the terminator

// The display font.
struct display_font {
  int32_t height;
  int32_t width;
  int32_t weight;
  char face[LF_FACE_SIZE];
};

// The colours and the display font as read and changed; Reset_options puts
// them back as at program start.
struct options_state_rec {
  // Normal screens, service screens, and the pair in use now.
  uint32_t crFgMmi = 0, crBgMmi = 0, crFgAlt = 0, crBgAlt = 0, crFg = 0, crBg = 0;
  uint8_t clrIcons = 1;       // ColorIcons
  uint8_t bColorIconsOK = 1;  // the screen can show coloured icons
  uint8_t bNoBold = 0;        // the screen is below 8 bits per pixel
  uint32_t crGraph = 0;
  uint32_t crLine[5] = {};
  uint32_t crCustom[16] = {};
  // The display font.
  display_font lcd_font = {16, 0, 400, "Courier"};
};
extern options_state_rec options_state;
void Reset_options();

// Reads every key of "QX Options" (the display-colour keys by role) with the
// built-in defaults, and makes the normal-screen colours the ones in use.
void Read_options();
// The text and background colours in use: the service screens' pair while
// they show (display mode 1), else the normal screens' pair.
void Set_alt_colours();
// Writes lfFaceName, lfHeight, lfWidth and lfWeight / lfWeight alone.
bool Write_font_settings();
bool Write_font_weight();

// The options dialog (resource 3987): colours of the normal screens and of
// graphs and the icon style, changed on working copies; Apply writes them
// and redraws the main and session windows, Cancel drops them.
intptr_t Options_dlg_proc(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
int Options_dialog(host_wnd owner);
// The colour dialog for one colour, titled with the text of the control that
// opened it, with the 16 custom colours (written to cr01..cr16 afterwards);
// the chosen colour, or the initial one when cancelled.
uint32_t Choose_custom_colour(host_wnd owner, uint32_t colour, int control);
// The font dialog for the display font (monospaced faces); weight 400 while
// the screen cannot show bold.
void Choose_lcd_font();
