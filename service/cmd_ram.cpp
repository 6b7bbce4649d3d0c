// The stored database image commands of the console: SAVERAM, KILLRAM, SQX.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Database/image/db_files.h"
#include "platform/log.h"
#include "service/commands.h"
#include "slib/files.h"
#include "win/sqx_files.h"
#include "win/sqx_name.h"

// The save shows its own error box; the command fails with it.
bool Cmd_SAVERAM(tok_reader*) {
  char desc[UNIT_DESC_MAX + 1];
  Db_unit_desc(desc);
  return Save_sqx_file(RAM_FILE_NAME, desc, false);
}

// No file to delete is what was asked for; a file that stays fails the
// command.
bool Cmd_KILLRAM(tok_reader*) {
  char path[FILE_NAME_MAX];
  Sqx_path(path, RAM_FILE_NAME);
  if (File_delete(path) == 0) {
    Pc_printf("%s deleted\n", path);
    return true;
  }
  if (errno == ENOENT) return true;
  Pc_printf("Cannot delete %s: %s\n", path, strerror(errno));
  return false;
}

bool Cmd_SQX(tok_reader*) {
  char load[SQX_NAME_SIZE], save[SQX_NAME_SIZE], del[SQX_NAME_SIZE];
  const uint16_t rl = Find_sqx_for_db(load, save, del);
  Pc_printf("Load(%s); Save(%s); Delete(%s); rl_JX(%d)\n", load, save, del, rl);
  return true;
}
