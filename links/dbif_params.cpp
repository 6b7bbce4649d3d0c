// The parameter file params.pqx (see dbif_params.h).
#include "links/dbif_params.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/image/db_files.h"
#include "Database/image/db_stream.h"
#include "flash/flash_files.h"
#include "links/dbif_local.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/util.h"

namespace {

// Every block in the file takes this full size, the last one included, and saving, checking and
// loading must all use the same value.
constexpr int BLOCK_SIZE = 528;
constexpr int DESC_READ = 31;

// Shared by saving, checking and loading, each of which prepares it afresh while holding the
// database lock.
db_stream params_stream;
uint16_t params_list[PNUM_LIST_MAX + 1];

// The progress of a block: "." each, "|" every 10th, "|\n" every 40th.
void Progress(int blocks) {
  Log_printf("%s", blocks % 40 == 0 ? "|\n" : blocks % 10 == 0 ? "|" : ".");
}

// The answer replaces the body; logged unless this program asked itself.
void Answer(msg_buf* m, int code, const char* text) {
  Str_copy_cut(reinterpret_cast<char*>(m->body), MSG_BODY_SIZE, text);
  m->len = static_cast<uint16_t>(strlen(text) + 1);
  // cmdret keeps only the low byte, so a code of -3 goes out as 253; params_answers.result holds
  // the full value.
  m->cmdret = static_cast<uint8_t>(code);
  params_answers.count++;
  params_answers.result = code;
  if ((m->sndr >> 8) != this_unit_addr) Log_printf("%s\n", text);
}

// Writes the stream of the listed parameters after the unit description; the
// result (0 done) and the blocks written.
int Write_file(int* blocks) {
  // Expects params_stream prepared for saving and *blocks at 0. The new content goes through the
  // replace_file and is committed only when the stream is complete and no write failed.
  replace_file rf;
  if (Replace_open(&rf, flash_files_state.params_fname) < 0) return DB_FILE;
  char desc[UNIT_DESC_MAX + 1];
  Db_unit_desc(desc);
  // The terminating null is written as well, since Read_file finds the start of the stream by it.
  Replace_write(&rf, desc, static_cast<int>(strlen(desc) + 1));
  int r;
  for (;;) {
    r = Db_save(&params_stream);
    if (r != 0 && r != 1) break;
    Replace_write(&rf, Db_stream_block(&params_stream), BLOCK_SIZE);
    Progress(++*blocks);
    if (r == 1) break;
  }
  Log_printf("\n");
  // Write errors are gathered in rf.failed and looked at once here; an error of the stream itself
  // takes precedence over DB_FILE.
  if (r != 1 || rf.failed) {
    Replace_abandon(&rf);
    return r != 1 ? r : DB_FILE;
  }
  return Replace_commit(&rf) ? 0 : DB_FILE;
}

// Reads the stream after the description into the load (or, with check, the
// check) of params_stream; the result and the blocks read.
int Read_file(bool show, int* blocks) {
  // The same reading serves the check and the load; which one happens depends on how the caller
  // prepared params_stream.
  const int fd = File_open(flash_files_state.params_fname, 0);
  if (fd < 0) return DB_FILE;
  char desc[DESC_READ + 1] = {};
  const int got = File_read(fd, desc, DESC_READ);
  const size_t n = got > 0 ? strnlen(desc, static_cast<size_t>(got)) : 0;
  // Refuses an empty file, a description that is too long, and one with no terminating null within
  // the bytes read.
  if (got <= 0 || n > UNIT_DESC_MAX || n >= static_cast<size_t>(got)) {
    File_close(fd);
    return DB_FILE;
  }
  // The first read went past the description: with 12 characters the stream starts at offset 13.
  File_seek(fd, static_cast<long>(n + 1), 0);
  int r = 0;
  while (r == 0) {
    const int len = File_read(fd, Db_stream_block(&params_stream), BLOCK_SIZE);
    if (len <= 0) break;
    r = Db_load(&params_stream, len);
    ++*blocks;
    if (show) Progress(*blocks);
  }
  File_close(fd);
  if (show) Log_printf("\n");
  // Still 0 means the file ended before the stream was complete.
  if (r == 0) return DB_LDFMT;
  return r == 1 ? 0 : r;
}

}  // namespace

// count rises with each answer, so a new answer can be told from the previous one even when result
// is the same.
params_file_answers params_answers{};

void Params_answers_reset() { params_answers = params_file_answers{}; }

void Save_params_file(msg_buf* m) {
  // Without the filter any parameter in the dictionary may be saved, not just the transferable
  // ones.
  if (Build_pnum_list(m, false, params_list) == 0) {
    Answer(m, CMD_WRITE_NOREPLY, "Error: No valid parameters in DB_SAVE_PARAMS request list");
    return;
  }
  char text[80];
  // Held until the file is written, so that all blocks show the database in one state.
  Db_lock();
  int r = Db_prepare_to_save(&params_stream, BLOCK_SIZE, SAVE_LIST, params_list);
  if (r != DB_AOK) {
    Db_unlock();
    snprintf(text, sizeof text, "Error %d attempting DB_SAVE_PARAMS Db_prepare_to_save", r);
    Answer(m, r, text);
    return;
  }
  const int count = params_list[0];
  Log_printf("Saving %d parameter(s) to params.pqx (%d..%d):\n", count, params_list[1],
             params_list[count]);
  int blocks = 0;
  r = Write_file(&blocks);
  Db_unlock();
  if (r == 0) snprintf(text, sizeof text, "params.pqx saved; blocks=%d\n", blocks);
  else snprintf(text, sizeof text, "Error %d attempting DB_SAVE_PARAMS", r);
  Answer(m, r, text);
}

void Load_params_file(msg_buf* m) {
  char text[80];
  Db_lock();
  // Tries whether a load can be prepared at all before anything is logged or read; the stream is
  // prepared again below.
  int r = Db_prepare_to_load(&params_stream, BLOCK_SIZE, LOAD_LOADABLE, nullptr);
  if (r != DB_AOK) {
    Db_unlock();
    snprintf(text, sizeof text, "Error %d attempting DB_LOAD_PARAMS Db_prepare_to_load", r);
    Answer(m, r, text);
    return;
  }
  Log_printf("Loading param(s) from params.pqx:\n");
  // The whole file is checked first: a damaged one changes nothing.
  int blocks = 0;
  r = Db_prepare_to_check(&params_stream, BLOCK_SIZE);
  if (r == DB_AOK) r = Read_file(false, &blocks);
  if (r == 0) {
    // The check has used up the stream and the count, so both start over and the answer reports
    // the blocks of the load alone.
    blocks = 0;
    r = Db_prepare_to_load(&params_stream, BLOCK_SIZE, LOAD_LOADABLE, nullptr);
    if (r == DB_AOK) r = Read_file(true, &blocks);
  }
  // The lock spans both passes, so the load meets the database as it was during the check.
  Db_unlock();
  if (r == 0) snprintf(text, sizeof text, "params.pqx loaded; blocks=%d\n", blocks);
  else snprintf(text, sizeof text, "Error %d attempting DB_LOAD_PARAMS", r);
  Answer(m, r, text);
}
