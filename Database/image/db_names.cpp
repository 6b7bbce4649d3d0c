// Settings-file names, the unit descriptor and engineering-unit names.
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/image/db_files.h"
#include "Database/image/db_stream_int.h"
#include "Database/pnums.h"
#include "slib/db_ready.h"
#include "slib/router.h"
#include "slib/util.h"

namespace {

// Builds short display texts from codes and settings: a settings-file name stamped with date and
// time, engineering-unit names by code, and a descriptor joining store name and unit name. The
// descriptor reads both names through one helper, which takes them from the stored image until
// ok_to_access_db is set and from the live parameters afterwards, so it also works before the
// start-up is done. Callers supply the buffers for the file name and the descriptor.
const char* const unit_names[] = {
    "",    "psi", "bar", "degf",  "degc",  "percent", "ppm", "v",   "amp", "kw",  "kwh", "hz",
    "gpm", "fps", "ph",  "degfd", "defcd", "min",     "hr",  "sec", "fc",  "lpm", "lps",
};
constexpr int UNIT_NAME_COUNT = sizeof unit_names / sizeof unit_names[0];

constexpr int NAME_CHARS = 15;  // store and unit names

// A name parameter: the live value once the database is ready, else what the
// stored image holds (false when it has no such row).
bool Read_name(int32_t pnum, char out[NAME_CHARS + 1]) {
  std::memset(out, 0, NAME_CHARS + 1);
  if (ok_to_access_db) {
    char text[64] = {};
    Db_gets(text, pnum);
    Str_copy_cut(out, NAME_CHARS + 1, text);
    return true;
  }
  return Image_read_text(pnum, out, NAME_CHARS + 1);
}

}  // namespace

char Sqx_name_char(int n) {
  // One character holds a month or a day: 9 gives '9', 10 gives 'A', 31 gives 'V'; values outside
  // 0..35 give '_'.
  if (n >= 0 && n <= 9) return static_cast<char>('0' + n);
  if (n >= 10 && n <= 35) return static_cast<char>('A' + n - 10);
  return '_';
}

char* Sqx_file_name(char* out) {
  const uint32_t year = static_cast<uint32_t>(Db_getval(syst_current_year)) % 100;
  const uint32_t hhmm = static_cast<uint32_t>(Db_getval(syst_current_time)) % 10000;
  char text[32];
  // Fixed widths keep the name at 12 characters: year 2024, month 11, day 5 and time 1345 give
  // "24B51345.SQX".
  std::snprintf(text, sizeof text, "%02u%c%c%04u.SQX", year,
                Sqx_name_char(Db_getval(syst_current_month)),
                Sqx_name_char(Db_getval(syst_current_day)), hhmm);
  std::memcpy(out, text, SQX_FILE_NAME_SIZE);
  out[SQX_FILE_NAME_SIZE - 1] = 0;
  return out;
}

const char* Unit_name_text(int code) {
  return unit_names[code >= 0 && code < UNIT_NAME_COUNT ? code : 0];
}

char* Db_unit_desc(char* out) {
  char store[NAME_CHARS + 1], unit[NAME_CHARS + 1];
  const bool have_store = Read_name(syst_store_name, store);
  if (!Read_name(syst_velkor_name, unit) && !ok_to_access_db)
    std::snprintf(unit, sizeof unit, "Unit %d", this_QX_addr);
  if (!have_store) std::snprintf(store, sizeof store, "Win Velkor");
  char text[64];
  // n is the length with the ", " separator. One character too many drops the comma, two drop the
  // blank as well: two 15-character names make 32 and are joined directly into 30.
  const size_t n = std::strlen(store) + 2 + std::strlen(unit);
  if (!store[0] && !unit[0])
    std::snprintf(text, sizeof text, "%s, Unit %d", "Win Velkor", this_QX_addr);
  else if (!store[0]) std::snprintf(text, sizeof text, "%s, %s", "Win Velkor", unit);
  else if (!unit[0]) std::snprintf(text, sizeof text, "%s, Unit %d", store, this_QX_addr);
  else if (n == UNIT_DESC_MAX + 1) std::snprintf(text, sizeof text, "%s %s", store, unit);
  else if (n == UNIT_DESC_MAX + 2) std::snprintf(text, sizeof text, "%s%s", store, unit);
  else std::snprintf(text, sizeof text, "%s, %s", store, unit);
  const size_t len = strnlen(text, UNIT_DESC_MAX);  // cut to 30 characters
  std::memcpy(out, text, len);
  out[len] = 0;
  return out;
}
