// Colours and the display font settings (see options.h).
#include "win/options.h"

#include <cstdio>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "slib/tasks.h"
#include "win/lcd_back.h"
#include "win/settings.h"

// Holds the colours and display font in options_state and moves them between there and the
// settings file. Read_options fills the state, after which Set_alt_colours copies the normal or
// service pair into crFg and crBg as the display mode changes. The font is written back separately
// from the colours.
options_state_rec options_state;

void Reset_options() { options_state = options_state_rec{}; }

namespace {

uint32_t Colour(const char* key, uint32_t dflt) {
  // The settings file stores plain signed integers; the casts keep the bits unchanged.
  return static_cast<uint32_t>(Ini_get_int(INI_SEC_OPTIONS, key, static_cast<int>(dflt)));
}

}  // namespace

void Set_alt_colours() {
  const bool alt = lcd_state.mode == 1;
  options_state.crFg = alt ? options_state.crFgAlt : options_state.crFgMmi;
  options_state.crBg = alt ? options_state.crBgAlt : options_state.crBgMmi;
  // The background brush and the session window's boxes follow.
  Set_lcd_brush();
  Set_session_brush();
}

void Read_options() {
  bool qx = unit_type == QX;
  // QX has display-colour keys of its own, such as crMmiTextQX beside crMmiText, so the two kinds
  // of unit do not overwrite each other's choice.
  const char* sfx = qx ? "QX" : "";
  char key[24];
  snprintf(key, sizeof key, "crMmiText%s", sfx);
  options_state.crFgMmi = Colour(key, qx ? 0x800000 : 0xC00000);
  snprintf(key, sizeof key, "crMmiBk%s", sfx);
  options_state.crBgMmi = Colour(key, qx ? 0xC0C0C0 : 0xFFFFFF);
  snprintf(key, sizeof key, "crAltText%s", sfx);
  options_state.crFgAlt = Colour(key, 0xFF0000);
  snprintf(key, sizeof key, "crAltBk%s", sfx);
  options_state.crBgAlt = Colour(key, qx ? 0xFFFF00 : 0xC8E0C0);
  options_state.crFg = options_state.crFgMmi;
  options_state.crBg = options_state.crBgMmi;

  options_state.clrIcons = static_cast<uint8_t>(Ini_get_int(INI_SEC_OPTIONS, "ColorIcons", 1));
  options_state.crGraph = Colour("crGraph", 0);
  static const uint32_t line_defaults[5] = {0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFFFF00};
  for (int i = 0; i < 5; i++) {
    snprintf(key, sizeof key, "crLine%d", i + 1);
    options_state.crLine[i] = Colour(key, line_defaults[i]);
  }
  for (int i = 0; i < 16; i++) {
    // Keys count from 1, so crCustom[0] is cr01 and crCustom[15] is cr16.
    snprintf(key, sizeof key, "cr%02d", i + 1);
    options_state.crCustom[i] = Colour(key, 0);
  }
  // The face name is read with room for 40 characters, then cut to the field.
  char face[41];
  Ini_get_text(INI_SEC_OPTIONS, "lfFaceName", "Courier", face, sizeof face);
  // At most 31 characters are copied, which leaves room for the terminator.
  size_t n = strnlen(face, LF_FACE_SIZE - 1);
  memcpy(options_state.lcd_font.face, face, n);
  options_state.lcd_font.face[n] = '\0';
  options_state.lcd_font.height = Ini_get_int(INI_SEC_OPTIONS, "lfHeight", 16);
  options_state.lcd_font.width = Ini_get_int(INI_SEC_OPTIONS, "lfWidth", 0);
  options_state.lcd_font.weight = Ini_get_int(INI_SEC_OPTIONS, "lfWeight", 400);
}

bool Write_font_settings() {
  bool ok = Ini_put_text(INI_SEC_OPTIONS, "lfFaceName", options_state.lcd_font.face);
  // The write stands before "&& ok" so that it still runs when an earlier one failed; the result
  // is true only if all four succeeded.
  ok = Ini_put_int(INI_SEC_OPTIONS, "lfHeight", options_state.lcd_font.height) && ok;
  ok = Ini_put_int(INI_SEC_OPTIONS, "lfWidth", options_state.lcd_font.width) && ok;
  return Write_font_weight() && ok;
}

bool Write_font_weight() {
  return Ini_put_int(INI_SEC_OPTIONS, "lfWeight", options_state.lcd_font.weight);
}
