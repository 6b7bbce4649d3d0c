// Images kept in files: the diff write and the bitmap image (see nand.h).
#include <cerrno>
#include <cstdio>

#include "flash/flash_files.h"
#include "flash/nand.h"
#include "slib/files.h"

namespace {

// Brings an image file up to date by comparing it with the image in memory and writing the span
// that differs, then any part beyond the file's end. The bitmap image is saved this way when there
// is no device, and by rewriting changed blocks when there is one. The comparison borrows an
// internal NAND block buffer, so a save over existing bytes fails when none is free.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool Write_at(int h, long pos, const uint8_t* data, long n) {
  if (File_seek(h, pos, SEEK_SET) != pos) return false;
  while (n > 0) {
    // File_write takes an int count, so a longer span goes out in parts of at most 1 GB; a short
    // write resumes where it stopped.
    const int part = n > (1 << 30) ? (1 << 30) : static_cast<int>(n);
    const int w = File_write(h, data, part);
    if (w <= 0) return false;
    data += w;
    n -= w;
  }
  return true;
}

// Compares image with the file from offset over n bytes; first and last
// differing byte (first -1 when none). False when the file cannot be read.
bool Find_differences(int h, const uint8_t* image, long offset, long n, long* first, long* last) {
  *first = *last = -1;
  page_stream s;
  Page_buffer_get(&s, nullptr);
  if (s.slot == 0) return false;
  bool ok = File_seek(h, offset, SEEK_SET) == offset;
  for (long done = 0; ok && done < n;) {
    const int part = n - done < NAND_BLOCK_SIZE ? static_cast<int>(n - done) : NAND_BLOCK_SIZE;
    if (File_read(h, s.base, part) != part) {
      ok = false;
      break;
    }
    for (int i = 0; i < part; i++) {
      if (s.base[i] == image[done + i]) continue;
      // first is set once while last keeps moving: differences at bytes 100 and 5000 give a span
      // that includes the equal bytes between them.
      if (*first < 0) *first = done + i;
      *last = done + i;
    }
    done += part;
  }
  Page_buffer_release(&s);
  return ok;
}

}  // namespace

long Nand_save_image_file(const uint8_t* image, const char* name, long offset, long length) {
  if (offset < 0 || length < 0) return -1;
  long size = 0;
  File_size_time(name, nullptr, &size);
  if (offset < size) {
    int h = File_open(name, FILE_BINARY | FILE_RDWR);
    if (h < 0) return -1;
    // The part to compare ends with the file: size 1000, offset 200 and length 900 give 800,
    // leaving 100 bytes to append.
    const long common = length < size - offset ? length : size - offset;
    long first, last;
    bool ok = Find_differences(h, image, offset, common, &first, &last);
    long written = 0;
    if (ok && first >= 0) {
      ok = Write_at(h, offset + first, image + first, last - first + 1);
      written = length - first;
    }
    if (ok && length > common) {
      ok = Write_at(h, offset + common, image + common, length - common);
      if (first < 0) written = length - common;
    }
    // File_close stands first so that the file is closed even when ok is already false.
    ok = File_close(h) == 0 && ok;
    return ok ? written : -1;
  }
  int h = File_open_create(name, FILE_BINARY | FILE_WRONLY);
  if (h < 0) return -1;
  bool ok = File_seek_extend(h, offset) == offset && Write_at(h, offset, image, length);
  ok = File_close(h) == 0 && ok;
  // The gap before offset counts too: size 1000, offset 1200 and length 300 give 500.
  return ok ? (offset - size) + length : -1;
}

bool Nand_logo_valid() {
  const uint32_t size = Le32(nand_state.nand_image + 4);
  return Le32(nand_state.nand_image) == NAND_LOGO_MAGIC && size != 0 && size != 0xFFFFFFFF;
}

long Nand_save_logo_image() {
  // With a device the result counts rewritten blocks, not bytes.
  if (nand_state.nand_blocks > 0)
    return Nand_rewrite_changed(nand_state.nand_image, NAND_LOGO_FIRST_BLOCK, NAND_LOGO_LAST_BLOCK);
  char name[FLASH_NAME_SIZE];
  snprintf(name, sizeof name, "%s%s", szDbPath, NAND_LOGO_FILE_NAME);
  // A file that was already missing counts as deleted.
  if (!Nand_logo_valid()) return File_delete(name) == 0 || errno == ENOENT ? 0 : -1;
  return Nand_save_image_file(nand_state.nand_image, name, 0, NAND_LOGO_SIZE);
}
