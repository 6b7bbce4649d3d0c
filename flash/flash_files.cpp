// Init_flash_files, the names, the orderly end and the flash lock (see
// flash_files.h).
#include "flash/flash_files.h"

#include <cstdio>
#include <cstring>

#include "flash/battery.h"
#include "flash/hist_files.h"
#include "flash/nand.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/files.h"
#include "slib/smon.h"
#include "slib/tasks.h"

char szDbPath[DB_PATH_SIZE] = "./";
char curhist_fname[FLASH_NAME_SIZE];
char arcdata_fname[FLASH_NAME_SIZE];
char archead_fname[FLASH_NAME_SIZE];
char backup_fname[FLASH_NAME_SIZE];
char staged_fname[FLASH_NAME_SIZE];
char params_fname[FLASH_NAME_SIZE];
char fmem_fname[FLASH_NAME_SIZE];
char archive_fname[FLASH_NAME_SIZE];
uint32_t flash_start_secs = 0;
uint8_t storage_ready = 0;

namespace {

bool battery_file_wanted = false;

void Name(char* out, const char* file) { snprintf(out, FLASH_NAME_SIZE, "%s%s", szDbPath, file); }

}  // namespace

void Flash_use_battery_file(bool on) { battery_file_wanted = on; }

int Init_flash_files() {
  // Handles kept from an earlier start would still write to the old names.
  Hist_files_close();
  Hist_files_forget_failures();
  storage_ready = 0;
  for (char* n : {curhist_fname, arcdata_fname, archead_fname, backup_fname, staged_fname,
                  params_fname, fmem_fname, archive_fname})
    memset(n, 0, FLASH_NAME_SIZE);
  Name(curhist_fname, "current.hst");
  Name(arcdata_fname, "arcdata.hst");
  Name(archead_fname, "archead.hst");
  Name(backup_fname, "latest.bqx");
  Name(staged_fname, "latest.lqx");
  Name(params_fname, "params.pqx");
  Name(archive_fname, "archive.hst");
  flash_start_secs = Secs_of_date(nullptr);
  Nand_reset();
  if (!battery_file_wanted || unit_type != QX) return 0;
  const int r = Battery_open(szDbPath);
  if (r == BATTERY_IN_USE) {
    Log_printf("ERROR: database directory %s is in use by another unit\n", szDbPath);
    return -1;
  }
  // Logged by the battery: the unit cannot run on a file the disk cannot
  // hold, nor on memory alone, which would lose every change at the next
  // start.
  return r == BATTERY_NO_ROOM || r == BATTERY_IN_MEMORY ? -1 : 0;
}

void Flash_storage_started() { storage_ready = unit_type == QX && curhist_fname[0] ? 1 : 0; }

void Close_flash_files() {
  Hist_files_close();
  Battery_close();
}

void File_close_handle(int* handle) {
  if (!handle || *handle < 0) return;
  File_close(*handle);
  *handle = -1;
}

bool Flash_lock() {
  if (flash_semaphore) Resource_reserve(flash_semaphore);
  return true;
}

void Flash_unlock() {
  if (flash_semaphore) Resource_release(flash_semaphore);
}
