// The factory password and the clock offset (see unit_settings.h).
#include "win/unit_settings.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Database/image/initialisers.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/tasks.h"
#include "win/settings.h"

namespace {

// An offset larger than the whole span a date record can hold is no clock
// correction but a damaged file.
constexpr int64_t CLOCK_OFFSET_MAX = MAX_DATE_SECS;

bool Parse_offset(const char* text, int64_t* out) {
  if (text[0] == '\0') return false;
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  if (v > CLOCK_OFFSET_MAX || v < -CLOCK_OFFSET_MAX) return false;
  *out = v;
  return true;
}

void Read_factory_password() {
  char pass[32];
  Ini_get_text(FACTORY_PASS_SECTION, FACTORY_PASS_KEY, "", pass, sizeof pass);
  if (pass[0] != '\0') Db_set_factory_password(pass);
  // The text is a secret: leave no copy of it behind on the stack.
  volatile char* p = pass;
  for (size_t i = 0; i < sizeof pass; ++i) p[i] = 0;
}

// 1 with the key's offset in *secs, 0 for no key, -1 for a value that cannot
// be used (one log line).
int Read_offset_key(const char* key, int64_t* secs) {
  char text[32];
  Ini_get_text(INI_SEC_OPTIONS, key, "", text, sizeof text);
  if (text[0] == '\0') return 0;
  if (Parse_offset(text, secs)) return 1;
  Log_printf("%s: not a clock offset in seconds (%s); the unit starts at the host's local time\n",
             key, text);
  return -1;
}

bool Write_offset(int64_t offset_secs) {
  char text[24];
  snprintf(text, sizeof text, "%" PRId64, offset_secs);
  if (Ini_put_text(INI_SEC_OPTIONS, INI_KEY_CLOCK_OFFSET_UTC, text)) return true;
  Log_printf("%s: the settings file could not be written; the clock offset is not kept\n",
             INI_KEY_CLOCK_OFFSET_UTC);
  return false;
}

void Read_clock_offset() {
  int64_t secs;
  const int utc = Read_offset_key(INI_KEY_CLOCK_OFFSET_UTC, &secs);
  if (utc > 0) Clock_set_offset_secs(secs);
  if (utc != 0 || Read_offset_key(INI_KEY_CLOCK_OFFSET, &secs) <= 0) return;
  // An offset over the host's local time: the same reading now as an offset
  // over the host's UTC, kept in its place so the host's rule no longer moves it.
  const int64_t converted = secs + Host_zone_offset_secs();
  Clock_set_offset_secs(converted);
  Log_printf("%s=%" PRId64 " converted to %s=%" PRId64 "\n", INI_KEY_CLOCK_OFFSET, secs,
             INI_KEY_CLOCK_OFFSET_UTC, converted);
  if (Write_offset(converted)) Ini_put_text(INI_SEC_OPTIONS, INI_KEY_CLOCK_OFFSET, nullptr);
}

}  // namespace

void Read_unit_settings() {
  Read_factory_password();
  // Only the unit moves its clock; a remote window follows the unit's.
  if (unit_type == QX) Read_clock_offset();
}

void Save_clock_offset(int64_t offset_secs) { Write_offset(offset_secs); }
