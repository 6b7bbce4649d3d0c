// The stored image at the start of the unit role (see startup.h).
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "Database/engine/sram.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_stream.h"
#include "flash/battery.h"
#include "platform/log.h"
#include "slib/files.h"
#include "win/sqx_files.h"
#include "win/startup.h"

void Restore_stored_image() {
  Db_place_battery();
  // Battery memory that kept an image from the last run is used as it is;
  // one the start-up would clear is kept aside first, and the stored image
  // takes its place as it does for a new battery.
  const char* why = Db_image_clear_reason();
  if (!why && Db_battery_holds_image()) return;
  if (why) Battery_set_aside(why);
  Db_new_battery();
  char path[FILE_NAME_MAX];
  Sqx_path(path, RAM_FILE_NAME);
  struct stat st;
  if (File_stat(path, &st) != 0) return;
  if (Load_sqx_file(RAM_FILE_NAME, nullptr, nullptr, LOAD_IMAGE)) return;
  // Never used half-restored: the start-up clears, and the file is kept
  // aside for inspection.
  Pc_printf("ERROR: could not restore non-Runtime DB from WINQX.RAM\n");
  Sram_set_signature(DB_SIG_CORRUPT);
  char bad[FILE_NAME_MAX + 8];
  std::snprintf(bad, sizeof bad, "%s.bad", path);
  if (File_rename(path, bad) != 0) Pc_printf("ERROR: could not rename %s to %s\n", path, bad);
}
