// The files of the database directory that stand in for the unit's flash and
// battery-backed memory: their names, the start-up that takes them, the
// orderly end that seals them, and the lock of the flash driver.
#pragma once
#include <cstdint>

constexpr int DB_PATH_SIZE = 261;  // 259 characters, the separator, the terminator
// Database directory, always ending in '/'; set from the settings (or --db)
// before Init_flash_files.
extern char szDbPath[DB_PATH_SIZE];

// File names: the database path and the name, never cut.
constexpr int FLASH_NAME_SIZE = DB_PATH_SIZE + 16;

// The device files (descriptions, user, emergency and settings files, the
// device list, the logo, text updates, text files) have a folder of their
// own in the database directory, so that the PC link's file commands, which
// reach that folder only, never reach a file the unit keeps for itself
// (images, history, their set-aside copies, the temporaries of its saves).
constexpr const char* DEVICE_FOLDER_NAME = "devices";

// The flash files' record: the names Init_flash_files gives, when it ran and
// whether the storage is ready. Flash_files_reset puts it back as before.
struct flash_files_rec {
  char curhist_fname[FLASH_NAME_SIZE] = {};  // current.hst
  char arcdata_fname[FLASH_NAME_SIZE] = {};  // arcdata.hst
  char archead_fname[FLASH_NAME_SIZE] = {};  // archead.hst
  char backup_fname[FLASH_NAME_SIZE] = {};   // latest.bqx
  char staged_fname[FLASH_NAME_SIZE] = {};   // latest.lqx
  char params_fname[FLASH_NAME_SIZE] = {};   // params.pqx
  // The flash-memory file: empty, the flash parameters live in the image.
  char fmem_fname[FLASH_NAME_SIZE] = {};
  char archive_fname[FLASH_NAME_SIZE] = {};  // archive.hst, the older archive
  // The device-file folder (DEVICE_FOLDER_NAME and '/'); empty until
  // Init_flash_files has named it.
  char device_dir[FLASH_NAME_SIZE] = {};
  uint32_t flash_start_secs = 0;  // unit-local seconds at Init_flash_files
  // The storage-ready flag: the history's periodic work and its start-up
  // run only while it is set. Init_flash_files clears it; the database
  // start-up sets it in the unit role once the files are named
  // (Flash_storage_started).
  uint8_t storage_ready = 0;
};
extern flash_files_rec flash_files_state;
void Flash_files_reset();

// Whether battery memory lives in its file: the program entry asks for it;
// unit tests leave it off (ordinary memory) unless they test the file. Only
// the unit role ever uses the file.
void Flash_use_battery_file(bool on);

// Once, before the database starts: the names, the device-file folder (made
// when missing, see Make_device_folder), the NAND driver state and, in the
// unit role, the battery file. -1 when another unit holds the database
// directory, the disk has no room for the battery file or the file cannot be
// taken at all (logged: the program must end), else 0.
int Init_flash_files();
void Flash_storage_started();

// Makes the device-file folder of the database directory when it is missing.
// A database directory of the older layout kept its device files beside the
// unit's own: when the folder is made, those of the device files' kinds are
// moved into it (one line names them); the unit's own files stay. True when
// the folder is there (a line says why not).
bool Make_device_folder();
// Orderly end: seals battery memory and closes the kept history handles.
void Close_flash_files();

// Closes a kept handle that is open and sets it to -1.
void File_close_handle(int* handle);

// Serialises the flash driver (the kernel resource FLSH; granted while the
// resource does not exist yet).
bool Flash_lock();
void Flash_unlock();
