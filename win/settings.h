// The program's settings file "TELVIO.INI": window geometry, display and
// monitor switches, formats, simulator windows, colours and fonts, and the
// database directory. Settings of the unit itself are parameters, not keys here.
#pragma once
#include <cstdint>

inline constexpr const char* INI_FILE = "TELVIO.INI";
inline constexpr const char* INI_SEC_ZUD = "Zud AD";
inline constexpr const char* INI_SEC_TELVIO = "Telvio";
inline constexpr const char* INI_SEC_OPTIONS = "QX Options";
inline constexpr const char* INI_SEC_SAVELOAD = "Save and Load";
inline constexpr const char* INI_SEC_OI8 = "OI8 Simulator";
inline constexpr const char* INI_SEC_RO8 = "RO8 Simulator";
inline constexpr const char* INI_SEC_SI8 = "SI8 Simulator";
inline constexpr const char* INI_SEC_ZMX = "ZMX Simulator";
inline constexpr const char* INI_SEC_DEFMAP = "DefMap";

// One integer setting with a fixed place in the file. `value` is the default
// until the record is first read, then the current value.
struct ini_setting {
  const char* file;
  const char* section;
  const char* key;
  int32_t value;
};

// The 22 records, all in section "Zud AD".
extern ini_setting ini_MonOCTL, ini_MonReads, ini_MonWrites, ini_MonJXLoad, ini_MonGlPut;
extern ini_setting ini_PcPrintfScrn, ini_PcPrintfFile, ini_Language, ini_ArrowNav, ini_EnterNav;
extern ini_setting ini_MonLcd, ini_TendRight, ini_TendBottom, ini_w320, ini_h320, ini_w640,
    ini_h640;
extern ini_setting ini_LCDstyle, ini_BrowseParam, ini_WatchParam, ini_BrowseScreen, ini_WatchOption;

// Reads the key with the record's current value as default, keeps and returns it.
int32_t Read_ini_setting(ini_setting* s);
// Writes the record's current value as decimal text. False when the file could
// not be replaced.
bool Write_ini_setting(const ini_setting* s);
// Puts every record back to its built-in default (tests and a second start).
void Reset_ini_settings();
// The monitor switches MonReads, MonWrites, MonOCTL, MonJXLoad and MonGlPut
// take the values of their settings.
void Apply_monitor_switches();

// Keys read and written directly, in the settings file.
int Ini_get_int(const char* section, const char* key, int dflt);
bool Ini_put_int(const char* section, const char* key, int value);
int Ini_get_text(const char* section, const char* key, const char* dflt, char* out, int size);
bool Ini_put_text(const char* section, const char* key, const char* value);
