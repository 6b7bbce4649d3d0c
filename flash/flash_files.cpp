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
flash_files_rec flash_files_state;

void Flash_files_reset() { flash_files_state = flash_files_rec{}; }

namespace {

bool battery_file_wanted = false;

void Name(char* out, const char* file) { snprintf(out, FLASH_NAME_SIZE, "%s%s", szDbPath, file); }

}  // namespace

void Flash_use_battery_file(bool on) { battery_file_wanted = on; }

int Init_flash_files() {
  // Handles kept from an earlier start would still write to the old names.
  Hist_files_close();
  Hist_files_forget_failures();
  Flash_files_reset();
  Name(flash_files_state.curhist_fname, "current.hst");
  Name(flash_files_state.arcdata_fname, "arcdata.hst");
  Name(flash_files_state.archead_fname, "archead.hst");
  Name(flash_files_state.backup_fname, "latest.bqx");
  Name(flash_files_state.staged_fname, "latest.lqx");
  Name(flash_files_state.params_fname, "params.pqx");
  Name(flash_files_state.archive_fname, "archive.hst");
  flash_files_state.flash_start_secs = Secs_of_date(nullptr);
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

void Flash_storage_started() {
  flash_files_state.storage_ready = unit_type == QX && flash_files_state.curhist_fname[0] ? 1 : 0;
}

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
