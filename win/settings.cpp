// The settings file: its integer records and direct keys (see settings.h).
#include "win/settings.h"

#include "platform/profile.h"

#define INI_REC(name, dflt) ini_setting ini_##name = {INI_FILE, INI_SEC_ZUD, #name, dflt}
INI_REC(MonOCTL, 0);
INI_REC(MonReads, 1);
INI_REC(MonWrites, 1);
INI_REC(MonJXLoad, 0);
INI_REC(MonGlPut, 0);
INI_REC(PcPrintfScrn, 1);
INI_REC(PcPrintfFile, 0);
INI_REC(Language, 0);
INI_REC(ArrowNav, 1);
INI_REC(EnterNav, 1);
INI_REC(MonLcd, 0);
INI_REC(TendRight, 0);
INI_REC(TendBottom, 0);
INI_REC(w320, 0);
INI_REC(h320, 10);
INI_REC(w640, 0);
INI_REC(h640, 20);
INI_REC(LCDstyle, 0);
INI_REC(BrowseParam, 0);
INI_REC(WatchParam, 0);
INI_REC(BrowseScreen, 0);
INI_REC(WatchOption, -1);
#undef INI_REC

namespace {

struct record_default {
  ini_setting* rec;
  int32_t dflt;
};
const record_default record_defaults[] = {
    {&ini_MonOCTL, 0},      {&ini_MonReads, 1},     {&ini_MonWrites, 1},    {&ini_MonJXLoad, 0},
    {&ini_MonGlPut, 0},     {&ini_PcPrintfScrn, 1}, {&ini_PcPrintfFile, 0}, {&ini_Language, 0},
    {&ini_ArrowNav, 1},     {&ini_EnterNav, 1},     {&ini_MonLcd, 0},       {&ini_TendRight, 0},
    {&ini_TendBottom, 0},   {&ini_w320, 0},         {&ini_h320, 10},        {&ini_w640, 0},
    {&ini_h640, 20},        {&ini_LCDstyle, 0},     {&ini_BrowseParam, 0},  {&ini_WatchParam, 0},
    {&ini_BrowseScreen, 0}, {&ini_WatchOption, -1},
};

}  // namespace

int32_t Read_ini_setting(ini_setting* s) {
  s->value = Profile_get_int(s->file, s->section, s->key, s->value);
  return s->value;
}

bool Write_ini_setting(const ini_setting* s) {
  return Profile_write_int(s->file, s->section, s->key, s->value);
}

void Reset_ini_settings() {
  for (const record_default& d : record_defaults) d.rec->value = d.dflt;
}

int Ini_get_int(const char* section, const char* key, int dflt) {
  return Profile_get_int(INI_FILE, section, key, dflt);
}

bool Ini_put_int(const char* section, const char* key, int value) {
  return Profile_write_int(INI_FILE, section, key, value);
}

int Ini_get_text(const char* section, const char* key, const char* dflt, char* out, int size) {
  return Profile_get_string(INI_FILE, section, key, dflt, out, size);
}

bool Ini_put_text(const char* section, const char* key, const char* value) {
  return Profile_write_string(INI_FILE, section, key, value);
}
