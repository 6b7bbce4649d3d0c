// Block streams from outside (settings files, the stored image file, links):
// the check-only pass, a load in every load mode (a load validates what it
// decodes, so it is also fed streams the check refused), object mode, and the
// filter that re-encodes a stream file for a load mode. Every run starts from
// the same cleared database.
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>
#include "Database/image/db_stream.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_env.h"

namespace {

db_stream stream;
std::vector<uint8_t> values(8u << 20);

// Feeds the stream in blocks of the context's length; the final result.
int Feed(db_stream* s, const uint8_t* data, size_t n) {
  size_t off = 0;
  for (;;) {
    const size_t left = n - off;
    const int32_t len =
        static_cast<int32_t>(left < static_cast<size_t>(s->length) ? left : s->length);
    if (len > 0) memcpy(Db_stream_block(s), data + off, static_cast<size_t>(len));
    off += static_cast<size_t>(len);
    const int r = Db_load(s, len);
    if (r != STREAM_BLOCK) return r;
    if (len == 0) abort();  // no data and still asking for more
  }
}

// Object mode: the reader hands over the header and each taken parameter.
void Object_load(const uint8_t* data, size_t n, int32_t length, int mode) {
  stream_object o{};
  o.values = values.data();
  o.capacity = static_cast<uint32_t>(values.size());
  if (Db_prepare_to_load(&stream, length, mode, &o) != DB_AOK) return;
  size_t off = 0;
  int32_t len = 0;
  for (bool need = true;;) {
    if (need) {
      const size_t left = n - off;
      len = static_cast<int32_t>(left < static_cast<size_t>(stream.length) ? left : stream.length);
      if (len > 0) memcpy(Db_stream_block(&stream), data + off, static_cast<size_t>(len));
      off += static_cast<size_t>(len);
    }
    const int r = Db_load(&stream, len);
    need = r == STREAM_BLOCK;
    if (r == STREAM_OBJECT) {
      if (o.ndims > 3) abort();
      continue;
    }
    if (r != STREAM_BLOCK) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  Log_capture(true);
  Fuzz_db_start();
  return 0;
}

// Input: a byte choosing what is done (bits 0-2: load mode 0..5, 6 object
// mode, 7 the file filter; bit 3 check only), a byte choosing the block
// length (0: 1000, 1: 528, else 55 + 16 (n - 2) up to 4096), then the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (4u << 20)) return 0;
  const int what = data[0] & 7;
  const bool check_only = data[0] & 8;
  int32_t length = data[1] == 0 ? 1000 : data[1] == 1 ? 528 : 55 + 16 * (data[1] - 2);
  if (length > STREAM_MAX_BLOCK) length = STREAM_MAX_BLOCK;
  data += 2;
  size -= 2;

  if (Db_prepare_to_check(&stream, length) != DB_AOK) abort();
  Feed(&stream, data, size);

  if (!check_only) {
    if (what <= LOAD_IMAGE) {
      static int second_pass;
      int r = STREAM_END;
      for (int pass = 0; pass < (what == LOAD_IMAGE ? 2 : 1) && r == STREAM_END; ++pass) {
        r = Db_prepare_to_load(&stream, length, what, pass ? &second_pass : nullptr);
        if (r != DB_AOK) break;
        r = Feed(&stream, data, size);
      }
    } else if (what == 6) {
      Object_load(data, size, length, LOAD_ALL);
    } else if (size > 0) {
      const int f = memfd_create("fuzz_stream", MFD_CLOEXEC);
      if (f < 0 || write(f, data, size) != static_cast<ssize_t>(size) || lseek(f, 0, SEEK_SET) != 0)
        abort();
      int32_t len = static_cast<int32_t>(values.size());
      Db_load_file(f, values.data(), &len, LOAD_LOADABLE);
      close(f);
    }
  }

  Fuzz_db_restore();
  Log_capture_take();
  return 0;
}
