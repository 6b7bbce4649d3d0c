// The settings file: its integer records and direct keys (see settings.h).
#include "win/settings.h"

#include "platform/profile.h"

settings_state_rec settings_state;

int32_t Read_ini_setting(ini_setting* s) {
  // The current value is the default, so a key that is absent leaves the record as it was, even on
  // a second read.
  s->value = Profile_get_int(s->file, s->section, s->key, s->value);
  return s->value;
}

bool Write_ini_setting(const ini_setting* s) {
  return Profile_write_int(s->file, s->section, s->key, s->value);
}

// Assigns over the same object, so pointers to its records, such as those of the session menu,
// stay valid. The file is not touched.
void Reset_ini_settings() { settings_state = settings_state_rec{}; }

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
