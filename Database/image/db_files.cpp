// Block streams in files and memory (see db_files.h).
#include "Database/image/db_files.h"

#include <cstring>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/db_stream.h"
#include "Database/image/initialisers.h"
#include "slib/files.h"
#include "slib/phrase.h"

db_files_links db_files_link = {};
uint8_t bDbDirty = 0;

namespace {

constexpr int32_t FILE_BLOCK = 1000;
constexpr int32_t MEMORY_BLOCK = 528;
constexpr int PROGRESS_PHRASE = 3225;  // "Storing database block %d"

// Room for every element of the largest parameter in stream form (numbers
// take four bytes there), twice over for a stream of larger bounds.
std::vector<uint8_t>& Object_scratch() {
  static std::vector<uint8_t> buf;
  if (buf.empty()) {
    size_t largest = STREAM_HEADER_SIZE;
    for (int p = 0; p < parm_count; ++p) {
      const parm_def& d = parm_defs[p];
      const size_t per = d.dtype == DT_U8 ? 1 : d.dtype >= DT_STRING ? d.esize : 4;
      const size_t size = Db_parm_elems(d) * per;
      if (size > largest) largest = size;
    }
    buf.resize(2 * largest);
  }
  return buf;
}

// Appends a block of the save to out; false when it does not fit.
bool Append(uint8_t* out, int32_t capacity, int32_t* used, const uint8_t* block, int32_t n) {
  if (n > capacity - *used) return false;
  std::memcpy(out + *used, block, static_cast<size_t>(n));
  *used += n;
  return true;
}

// One Db_save after the object took a new parameter: full blocks go to out
// until the save wants the next object. Result: DB_AOK, or the failure.
int Save_object(db_stream* save, uint8_t* out, int32_t capacity, int32_t* used, int32_t* count) {
  for (;;) {
    const int r = Db_save(save);
    if (r == STREAM_OBJECT) {
      ++*count;
      return DB_AOK;
    }
    if (r != STREAM_BLOCK) return r == STREAM_END ? DB_LDFMT : r;
    if (!Append(out, capacity, used, Db_stream_block(save), save->length)) return DB_BUFLEN;
  }
}

// A whole block of the file, or what is left of it; 0 at its end or on a
// failure (the stream then ends short, which the load reports).
int32_t Read_block(int handle, uint8_t* block) {
  int32_t n = 0;
  while (n < FILE_BLOCK) {
    const int r = File_read(handle, block + n, FILE_BLOCK - n);
    if (r <= 0) break;
    n += r;
  }
  return n;
}

}  // namespace

int Db_load_file(int handle, uint8_t* out, int32_t* len, int load_mode) {
  static db_stream load, save;
  const int32_t capacity = *len;
  *len = 0;
  std::vector<uint8_t>& scratch = Object_scratch();
  stream_object obj{};
  obj.values = scratch.data();
  obj.capacity = static_cast<uint32_t>(scratch.size());
  Db_lock();
  int result = Db_prepare_to_load(&load, FILE_BLOCK, load_mode, &obj);
  if (result == DB_AOK) result = Db_prepare_to_save(&save, FILE_BLOCK, SAVE_OBJECT, &obj);
  if (result != DB_AOK) {
    Db_unlock();
    return result;
  }
  save.remaining = 10000;  // ends only when told
  int32_t used = 0, count = -1, n = 0;
  bool need = true, done = false;
  while (!done) {
    if (need) n = Read_block(handle, Db_stream_block(&load));
    const int r = Db_load(&load, n);
    need = r == STREAM_BLOCK;
    if (r == STREAM_OBJECT) {
      result = Save_object(&save, out, capacity, &used, &count);
      done = result != DB_AOK;
    } else if (r == STREAM_END) {
      done = true;
    } else if (r != STREAM_BLOCK) {
      result = r;
      done = true;
    }
  }
  Db_unlock();
  if (result == DB_AOK) {
    // The end marker, and the number of records that were kept.
    save.remaining = 0;
    int r;
    while ((r = Db_save(&save)) == STREAM_BLOCK)
      if (!Append(out, capacity, &used, Db_stream_block(&save), save.length)) break;
    if (r != STREAM_END || !Append(out, capacity, &used, Db_stream_block(&save), save.end_position))
      result = DB_BUFLEN;
  }
  if (result != DB_AOK || used < STREAM_HEADER_SIZE) return result == DB_AOK ? DB_BUFLEN : result;
  out[2] = static_cast<uint8_t>(count >> 8);
  out[3] = static_cast<uint8_t>(count);
  *len = used;
  return DB_AOK;
}

int32_t Db_save_to_memory(uint8_t* out, int32_t capacity, const volatile int* cancel,
                          int progress_phrase, const char* description) {
  static db_stream save;
  if (capacity <= UNIT_DESC_MAX) return 0;
  char desc[UNIT_DESC_MAX + 1];
  if (description && description[0]) std::snprintf(desc, sizeof desc, "%s", description);
  else Db_unit_desc(desc);
  int32_t used = static_cast<int32_t>(std::strlen(desc)) + 1;
  std::memcpy(out, desc, static_cast<size_t>(used));
  Db_lock();
  bool ok = Db_prepare_to_save(&save, MEMORY_BLOCK, SAVE_BACKUP, nullptr) == DB_AOK;
  for (int block = 1; ok; ++block) {
    const int r = Db_save(&save);
    if (r != STREAM_BLOCK && r != STREAM_END) {
      ok = false;
      break;
    }
    const int32_t n = r == STREAM_BLOCK ? save.length : save.end_position;
    if (n > 0) {
      if ((cancel && *cancel) || !Append(out, capacity, &used, Db_stream_block(&save), n)) {
        ok = false;
        break;
      }
      if (progress_phrase && db_files_link.show_progress) {
        char text[120];
        Phrase_with_arg(text, sizeof text,
                        Get_phrase(progress_phrase == 1 ? PROGRESS_PHRASE : progress_phrase),
                        block);
        db_files_link.show_progress(text);
      }
    }
    if (r == STREAM_END) break;
  }
  Db_unlock();
  return ok ? used : 0;
}
