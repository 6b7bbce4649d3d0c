// The backup and staged files of the start-up (see db_startup_files.h).
#include <cerrno>
#include <cstring>

#include "Database/image/db_files.h"
#include "Database/image/db_startup_files.h"
#include "Database/image/db_stream.h"
#include "platform/log.h"
#include "slib/files.h"

namespace {

// Context of the trial decode in Db_block_file_read. There is one for all calls, so two reads must
// not overlap.
db_stream check_stream;

// Largest block file read: far beyond any stream of this dictionary.
constexpr long BLOCK_FILE_MAX = 64L << 20;

}  // namespace

int Db_block_file_write(const char* path, int mode, const void* arg, bool upgrade, int* blocks,
                        db_block_step step) {
  // Static because the context carries over 10 KB of tables and buffer; a second write must not
  // start from within step.
  static db_stream s;
  *blocks = 0;
  int r = Db_prepare_to_save(&s, DB_FILE_BLOCK, mode, arg);
  if (r != DB_AOK) {
    Log_printf(
        upgrade ? "Error %d preparing to backup Old DB\n" : "Error %d preparing to backup DB\n", r);
    return r;
  }
  replace_file rf;
  if (Replace_open(&rf, path) < 0) {
    Log_printf("Error creating %s: %s\n", path, File_why(errno));
    return DB_FILE;
  }
  char desc[UNIT_DESC_MAX + 1];
  Db_unit_desc(desc);
  // The NUL is counted in, since the reader finds the start of the stream by it.
  const int desc_len = static_cast<int>(std::strlen(desc)) + 1;
  if (Replace_write(&rf, desc, desc_len) != desc_len) {
    Log_printf("Error writing desc to %s\n", path);
    Replace_abandon(&rf);
    return DB_FILE;
  }
  for (;;) {
    r = Db_save(&s);
    if (r != STREAM_BLOCK && r != STREAM_END) break;
    // An end with end_position 0 means the stream finished with the block already written, so no
    // empty block is added; r stays STREAM_END and the file is still committed.
    if (r == STREAM_END && s.end_position == 0 && *blocks > 0) break;
    // Every block is written whole; the last one as the writer left it.
    if (Replace_write(&rf, Db_stream_block(&s), DB_FILE_BLOCK) != DB_FILE_BLOCK) {
      Log_printf("Error writing block %d to %s\n", *blocks + 1, path);
      r = DB_FILE;
      break;
    }
    ++*blocks;
    if (step) step(*blocks);
    if (r == STREAM_END) break;
  }
  // The file at path is replaced only once the stream is complete; every earlier failure abandons
  // the temporary file.
  if (r == STREAM_END && !Replace_commit(&rf)) {
    Log_printf("Error writing block %d to %s\n", *blocks, path);
    return DB_FILE;
  }
  if (r != STREAM_END) {
    Replace_abandon(&rf);
    if (!upgrade) Log_printf("Error saving block %d to %s\n", *blocks + 1, path);
    return r == DB_AOK ? DB_FILE : r;
  }
  return DB_AOK;
}

int Db_block_file_read(const char* path, db_block_file* f) {
  f->data.clear();
  f->stream_at = 0;
  const int h = File_open(path, FILE_RDONLY);
  if (h < 0) return DB_FILE;
  const long size = File_seek(h, 0, SEEK_END);
  bool ok = size > 0 && size <= BLOCK_FILE_MAX && File_seek(h, 0, SEEK_SET) == 0;
  if (ok) {
    f->data.resize(static_cast<size_t>(size));
    ok = File_read(h, f->data.data(), static_cast<int>(size)) == static_cast<int>(size);
  }
  File_close(h);
  if (!ok) return DB_FILE;
  const size_t n = f->data.size();
  // The scan stops at the file's size or after 31 bytes, so 31 means no NUL in reach. A descriptor
  // "AB" gives 2 and the stream starts at byte 3; 10 bytes without a NUL give 10, and 11 >= 10
  // rejects the file.
  const size_t desc =
      strnlen(reinterpret_cast<const char*>(f->data.data()), n < 31 ? n : UNIT_DESC_MAX + 1);
  if (desc > UNIT_DESC_MAX || desc + 1 >= n) return DB_FILE;
  f->stream_at = desc + 1;
  // The whole stream must decode before anything is loaded from it.
  Db_prepare_to_check(&check_stream, DB_FILE_BLOCK);
  int blocks = 0;
  return Db_block_file_load(&check_stream, *f, &blocks, nullptr) == STREAM_END ? DB_AOK : DB_LDFMT;
}

int Db_block_file_load(db_stream* s, const db_block_file& f, int* blocks, db_block_step step) {
  *blocks = 0;
  size_t off = f.stream_at;
  for (;;) {
    const size_t left = f.data.size() - off;
    const int32_t n = static_cast<int32_t>(left < DB_FILE_BLOCK ? left : DB_FILE_BLOCK);
    std::memcpy(Db_stream_block(s), f.data.data() + off, static_cast<size_t>(n));
    off += static_cast<size_t>(n);
    const int r = Db_load(s, n);
    if (n > 0) ++*blocks;
    if (step && n > 0) step(*blocks);
    // Full blocks carry no sign of being the last: after 1056 stream bytes a load that wants more
    // gets n = 0. If it still asks for a block, the stream is cut short, and the loop ends with
    // DB_LDFMT.
    if (r != STREAM_BLOCK || n == 0) return r == STREAM_BLOCK ? DB_LDFMT : r;
  }
}
