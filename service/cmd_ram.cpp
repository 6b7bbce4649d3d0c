// The stored database image commands of the console: SAVERAM, KILLRAM, SQX.
#include <cstdio>

#include "Database/image/db_files.h"
#include "platform/log.h"
#include "service/commands.h"
#include "slib/files.h"
#include "win/sqx_files.h"
#include "win/sqx_name.h"

bool Cmd_SAVERAM(tok_reader*) {
  char desc[UNIT_DESC_MAX + 1];
  Db_unit_desc(desc);
  Save_sqx_file(RAM_FILE_NAME, desc, false);
  return true;
}

bool Cmd_KILLRAM(tok_reader*) {
  char path[FILE_NAME_MAX];
  Sqx_path(path, RAM_FILE_NAME);
  if (File_delete(path) == 0) Pc_printf("%s deleted\n", path);
  return true;
}

bool Cmd_SQX(tok_reader*) {
  char load[SQX_NAME_SIZE], save[SQX_NAME_SIZE], del[SQX_NAME_SIZE];
  const uint16_t rl = Find_sqx_for_db(load, save, del);
  Pc_printf("Load(%s); Save(%s); Delete(%s); rl_JX(%d)\n", load, save, del, rl);
  return true;
}
