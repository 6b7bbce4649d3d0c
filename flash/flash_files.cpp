// Init_flash_files, the names, the orderly end and the flash lock (see
// flash_files.h).
#include "flash/flash_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// The kinds of device files, as the file screens list them (with the older
// descriptions, .gdf). Of these names, the alarm print file and the
// console's value and memory dumps are the unit's own.
constexpr const char* DEVICE_FILE_MASKS =
    "*.emf;*.edf;*.gdf;*.udf;*.lst;*.cfx;logo.lgo;tx*.upd;*.txt";
constexpr const char* UNITS_OWN_TEXTS = "alarm_print.txt;pmem.txt;pval.txt";
constexpr int NAMED_MAX = 10;  // a line names at most these

void Collect(const char* name, void* ctx) {
  if (Match_file_masks(DEVICE_FILE_MASKS, name) == 0 &&
      Match_file_masks(UNITS_OWN_TEXTS, name) != 0)
    static_cast<std::vector<std::string>*>(ctx)->push_back(name);
}

// Moves the device files of the database directory itself into the folder.
void Move_device_files() {
  std::vector<std::string> names;
  if (File_list(szDbPath, Collect, &names) != 0) return;
  std::string moved;
  int count = 0;
  for (const std::string& n : names) {
    const std::string from = std::string(szDbPath) + n;
    const std::string to = std::string(flash_files_state.device_dir) + n;
    struct stat st;
    // Only regular files: a link stays where it is, never followed.
    if (File_lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (File_rename(from.c_str(), to.c_str()) != 0) {
      Log_printf("ERROR: device file %s could not be moved to %s: %s\n", from.c_str(), to.c_str(),
                 File_why(errno));
      continue;
    }
    if (count++ < NAMED_MAX) moved += (moved.empty() ? "" : ", ") + n;
  }
  if (count > NAMED_MAX) moved += " and " + std::to_string(count - NAMED_MAX) + " more";
  if (count)
    Log_printf("Device files moved into %s: %s\n", flash_files_state.device_dir, moved.c_str());
}

// The temporaries of the unit's own saves (".name.XXXXXX") that a unit
// killed while it wrote left in the database directory, which this unit
// alone uses now: removed, with one line naming them.
void Remove_stale_temporaries() {
  struct found {
    std::vector<std::string> names;
  } f;
  File_list(
      szDbPath,
      [](const char* name, void* ctx) {
        if (Replace_temporary_name(name)) static_cast<found*>(ctx)->names.push_back(name);
      },
      &f);
  std::string named;
  int removed = 0;
  for (const std::string& n : f.names) {
    const std::string path = std::string(szDbPath) + n;
    struct stat st;
    if (File_lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        File_delete(path.c_str()) != 0)
      continue;
    if (removed++ < NAMED_MAX) named += (named.empty() ? "" : ", ") + n;
  }
  if (removed > NAMED_MAX) named += " and " + std::to_string(removed - NAMED_MAX) + " more";
  if (removed) Log_printf("Temporaries of unfinished saves removed: %s\n", named.c_str());
}

}  // namespace

bool Make_device_folder() {
  const char* dir = flash_files_state.device_dir;
  if (!dir[0]) return false;
  std::string name(dir);
  name.pop_back();  // the folder itself, without its '/'
  if (File_make_dir(name.c_str()) == 0) {
    Move_device_files();
    return true;
  }
  const int why = errno;
  struct stat st;
  if (why == EEXIST && File_lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  Log_printf("ERROR: no device-file folder %s: %s\n", name.c_str(),
             why == EEXIST ? "the name is taken by something else" : File_why(why));
  return false;
}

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
  snprintf(flash_files_state.device_dir, FLASH_NAME_SIZE, "%s%s/", szDbPath, DEVICE_FOLDER_NAME);
  Make_device_folder();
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
  if (r == BATTERY_NO_ROOM || r == BATTERY_IN_MEMORY) return -1;
  Remove_stale_temporaries();
  return 0;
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
