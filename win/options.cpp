// Colours and the display font settings (see options.h).
#include "win/options.h"

#include <cstdio>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "slib/tasks.h"
#include "win/lcd_back.h"
#include "win/settings.h"

uint32_t crFgMmi, crBgMmi, crFgAlt, crBgAlt, crFg, crBg;
uint8_t clrIcons = 1;
uint8_t bColorIconsOK = 1;
uint8_t bNoBold = 0;
uint32_t crGraph = 0;
uint32_t crLine[5];
uint32_t crCustom[16];
display_font lcd_font = {16, 0, 400, "Courier"};

namespace {

uint32_t Colour(const char* key, uint32_t dflt) {
  return static_cast<uint32_t>(Ini_get_int(INI_SEC_OPTIONS, key, static_cast<int>(dflt)));
}

}  // namespace

void Set_alt_colours() {
  const bool alt = lcd_state.mode == 1;
  crFg = alt ? crFgAlt : crFgMmi;
  crBg = alt ? crBgAlt : crBgMmi;
  // The background brush and the session window's boxes follow.
  Set_lcd_brush();
  Set_session_brush();
}

void Read_options() {
  bool qx = unit_type == QX;
  const char* sfx = qx ? "QX" : "";
  char key[24];
  snprintf(key, sizeof key, "crMmiText%s", sfx);
  crFgMmi = Colour(key, qx ? 0x800000 : 0xC00000);
  snprintf(key, sizeof key, "crMmiBk%s", sfx);
  crBgMmi = Colour(key, qx ? 0xC0C0C0 : 0xFFFFFF);
  snprintf(key, sizeof key, "crAltText%s", sfx);
  crFgAlt = Colour(key, 0xFF0000);
  snprintf(key, sizeof key, "crAltBk%s", sfx);
  crBgAlt = Colour(key, qx ? 0xFFFF00 : 0xC8E0C0);
  crFg = crFgMmi;
  crBg = crBgMmi;

  clrIcons = static_cast<uint8_t>(Ini_get_int(INI_SEC_OPTIONS, "ColorIcons", 1));
  crGraph = Colour("crGraph", 0);
  static const uint32_t line_defaults[5] = {0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFFFF00};
  for (int i = 0; i < 5; i++) {
    snprintf(key, sizeof key, "crLine%d", i + 1);
    crLine[i] = Colour(key, line_defaults[i]);
  }
  for (int i = 0; i < 16; i++) {
    snprintf(key, sizeof key, "cr%02d", i + 1);
    crCustom[i] = Colour(key, 0);
  }
  // The face name is read with room for 40 characters, then cut to the field.
  char face[41];
  Ini_get_text(INI_SEC_OPTIONS, "lfFaceName", "Courier", face, sizeof face);
  size_t n = strnlen(face, LF_FACE_SIZE - 1);
  memcpy(lcd_font.face, face, n);
  lcd_font.face[n] = '\0';
  lcd_font.height = Ini_get_int(INI_SEC_OPTIONS, "lfHeight", 16);
  lcd_font.width = Ini_get_int(INI_SEC_OPTIONS, "lfWidth", 0);
  lcd_font.weight = Ini_get_int(INI_SEC_OPTIONS, "lfWeight", 400);
}

bool Write_font_settings() {
  bool ok = Ini_put_text(INI_SEC_OPTIONS, "lfFaceName", lcd_font.face);
  ok = Ini_put_int(INI_SEC_OPTIONS, "lfHeight", lcd_font.height) && ok;
  ok = Ini_put_int(INI_SEC_OPTIONS, "lfWidth", lcd_font.width) && ok;
  return Write_font_weight() && ok;
}

bool Write_font_weight() { return Ini_put_int(INI_SEC_OPTIONS, "lfWeight", lcd_font.weight); }
