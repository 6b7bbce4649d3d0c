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

// The 22 records, all in section "Zud AD", with their built-in defaults;
// Reset_ini_settings puts them back as at program start.
struct settings_state_rec {
  ini_setting ini_MonOCTL{INI_FILE, INI_SEC_ZUD, "MonOCTL", 0};
  ini_setting ini_MonReads{INI_FILE, INI_SEC_ZUD, "MonReads", 1};
  ini_setting ini_MonWrites{INI_FILE, INI_SEC_ZUD, "MonWrites", 1};
  ini_setting ini_MonJXLoad{INI_FILE, INI_SEC_ZUD, "MonJXLoad", 0};
  ini_setting ini_MonGlPut{INI_FILE, INI_SEC_ZUD, "MonGlPut", 0};
  ini_setting ini_PcPrintfScrn{INI_FILE, INI_SEC_ZUD, "PcPrintfScrn", 1};
  ini_setting ini_PcPrintfFile{INI_FILE, INI_SEC_ZUD, "PcPrintfFile", 0};
  ini_setting ini_Language{INI_FILE, INI_SEC_ZUD, "Language", 0};
  ini_setting ini_ArrowNav{INI_FILE, INI_SEC_ZUD, "ArrowNav", 1};
  ini_setting ini_EnterNav{INI_FILE, INI_SEC_ZUD, "EnterNav", 1};
  ini_setting ini_MonLcd{INI_FILE, INI_SEC_ZUD, "MonLcd", 0};
  ini_setting ini_TendRight{INI_FILE, INI_SEC_ZUD, "TendRight", 0};
  ini_setting ini_TendBottom{INI_FILE, INI_SEC_ZUD, "TendBottom", 0};
  ini_setting ini_w320{INI_FILE, INI_SEC_ZUD, "w320", 0};
  ini_setting ini_h320{INI_FILE, INI_SEC_ZUD, "h320", 10};
  ini_setting ini_w640{INI_FILE, INI_SEC_ZUD, "w640", 0};
  ini_setting ini_h640{INI_FILE, INI_SEC_ZUD, "h640", 20};
  ini_setting ini_LCDstyle{INI_FILE, INI_SEC_ZUD, "LCDstyle", 0};
  ini_setting ini_BrowseParam{INI_FILE, INI_SEC_ZUD, "BrowseParam", 0};
  ini_setting ini_WatchParam{INI_FILE, INI_SEC_ZUD, "WatchParam", 0};
  ini_setting ini_BrowseScreen{INI_FILE, INI_SEC_ZUD, "BrowseScreen", 0};
  ini_setting ini_WatchOption{INI_FILE, INI_SEC_ZUD, "WatchOption", -1};
};
extern settings_state_rec settings_state;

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
