// The backup and staged files of the database start-up (latest.bqx and
// latest.lqx): whatever they hold, the start-up either loads a sound file or
// keeps (or restores, or clears) the database, and never reads past the data.
// Every run starts from the same cleared database.
#include <string>

#include "Database/engine/sram.h"
#include "Database/image/db_startup.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_env.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  snprintf(szDbPath, sizeof szDbPath, "%s/", Fuzz_dir().c_str());
  snprintf(flash_files_state.backup_fname, sizeof flash_files_state.backup_fname, "%slatest.bqx",
           szDbPath);
  snprintf(flash_files_state.staged_fname, sizeof flash_files_state.staged_fname, "%slatest.lqx",
           szDbPath);
  Log_capture(true);
  Fuzz_db_start();
  return 0;
}

// Input: a flags byte (bit 0: the file is a staged download, else the backup
// of an interrupted load), then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (4u << 20)) return 0;
  const bool staged = data[0] & 1;
  Fuzz_file(staged ? "latest.lqx" : "latest.bqx", data + 1, size - 1);
  Sram_set_signature(staged ? DB_SIG_STAGED : DB_SIG_LOADING);
  ok_to_access_db = 0;
  db_startup_state.db_is_initialized = 0;
  Db_startup();
  if (Sram_signature() != DB_SIG_VALID) __builtin_trap();
  Fuzz_db_restore();
  Log_capture_take();
  return 0;
}
