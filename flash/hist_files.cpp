// The history files (see hist_files.h).
#include "flash/hist_files.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/files.h"

// Reads and writes fixed-size sectors and pages of the history files at positions computed from
// their numbers. A get that needs a file opens it by name and closes it again, while the puts go
// through handles that stay open between calls. An archive page is put together from two sources,
// its data from a file by way of the page cache and its head from the table in memory, so that
// table has to be filled before the heads mean anything. Both puts check the address first, write
// through Kept_write and share one count of failed writes.
hist_files_rec hist_files_state = {{}, 0, {}, -1, -1, -1, {}};
bool hist_files_durable = true;

void Hist_files_reset() {
  // The handles are closed before the record is cleared, which would lose them. They become -1
  // afterwards because Kept_write takes 0 and above for an open file. The row of failed writes and
  // hist_files_durable are left as they are.
  Hist_files_close();
  // Cleared in place: the head table is a quarter of a megabyte.
  memset(&hist_files_state, 0, sizeof hist_files_state);
  hist_files_state.curhist_handle = hist_files_state.arcdata_handle = -1;
  hist_files_state.archead_handle = -1;
}

namespace {

// The address checks of a current-history get or put ("get", "put"); a
// refusal is logged with its step.
bool Curhist_args_ok(const char* op, int sector, int offset, int length) {
  // The tests run in order, so length is known not to be negative when it is subtracted, and the
  // sum offset + length, which could overflow, is never formed. Offset 16000 with length 400 is
  // refused as step 2, since 16384 - 400 is 15984.
  int step = 0;
  if (sector < HIST_SECTOR_FIRST || sector > HIST_SECTOR_LAST) step = 1;
  else if (offset < 0 || length < 0 || offset > HIST_SECTOR_SIZE - length) step = 2;
  if (step) Log_printf("Bad curhist %s %d: %d,%d,%d\n", op, step, sector, offset, length);
  return step == 0;
}

// The count is capped at the size of the head table, so an accepted page has a place in it. With a
// count of 100, pages 2001 to 2100 pass; with 0, none does.
bool Page_ok(int page) {
  const int32_t count = hist_files_state.hist_archive_pages < ARC_HEADS_MAX
                            ? hist_files_state.hist_archive_pages
                            : ARC_HEADS_MAX;
  return page >= ARC_PAGE_FIRST && page < ARC_PAGE_FIRST + count;
}

// Sector 2 lies at the start of the file, so sector 3 with offset 100 gives 16384 + 100 = 16484.
long Sector_pos(int sector, int offset) {
  return static_cast<long>(sector - HIST_SECTOR_FIRST) * HIST_SECTOR_SIZE + offset;
}

// Writes n bytes at pos through a kept handle, opening (creating) the file
// and growing it as needed. n, or -1 with errno (a short write goes on until
// the call that fails says why); *seek the seek result.
int Kept_write(int* handle, const char* name, long pos, const void* data, int n, long* seek) {
  *seek = -1;
  // The handle also stays open after a failed write; Hist_files_close sets the next write to open
  // the file by name again.
  if (*handle < 0) *handle = File_open_create(name, FILE_BINARY | FILE_WRONLY);
  if (*handle < 0) return -1;
  *seek = File_seek_extend(*handle, pos);
  if (*seek != pos) return -1;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (int done = 0; done < n;) {
    const int w = File_write(*handle, p + done, n - done);
    if (w <= 0) {
      // A write that moves nothing need not set errno, so a full disk is given as the cause for
      // Write_failed to log.
      if (w == 0) errno = ENOSPC;
      return -1;
    }
    done += w;
  }
  return n;
}

// Failed writes in a row (a full disk fails every one for hours): the first
// is logged with its cause, the rest only counted until one works again.
long failed_writes = 0;

void Write_failed(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Write_failed(const char* fmt, ...) {
  // Saved first, since the formatting below may change errno.
  const int err = errno;
  // The first failure is counted as well: one logged and four silent ones make Write_worked report
  // 5.
  if (failed_writes++ > 0) return;
  char what[96];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(what, sizeof what, fmt, ap);
  va_end(ap);
  Log_printf("%s: %s; history writes fail until one works again\n", what,
             err ? File_why(err) : "short write");
}

// A row spans both kinds of put, so a current-history write that works also ends a row begun by an
// archive page.
void Write_worked() {
  if (failed_writes == 0) return;
  Log_printf("History files written again after %ld failed writes\n", failed_writes);
  failed_writes = 0;
}

}  // namespace

uint16_t Curhist_get(void* buffer, int sector, int offset, int length) {
  if (!Curhist_args_ok("get", sector, offset, length)) return 0;
  const long pos = Sector_pos(sector, offset);
  int h = File_open(flash_files_state.curhist_fname, FILE_BINARY | FILE_RDONLY);
  // Each step runs only if the one before it worked, and got stays -1 when nothing was read, so
  // one test below catches a failed open, a failed seek and a short read.
  long seek = h < 0 ? -1 : File_seek(h, pos, SEEK_SET);
  int got = seek == pos ? File_read(h, buffer, length) : -1;
  if (h >= 0) File_close(h);
  if (got != length) {
    Log_printf("Bad curhist get 3: %d,%d,%d(%d,%d,%d)\n", sector, offset, length, h,
               static_cast<int>(seek), got);
    return 0;
  }
  return static_cast<uint16_t>(length);
}

uint16_t Curhist_put(const void* buffer, int sector, int offset, int length) {
  if (!Curhist_args_ok("put", sector, offset, length)) return 0;
  long seek;
  int put = Kept_write(&hist_files_state.curhist_handle, flash_files_state.curhist_fname,
                       Sector_pos(sector, offset), buffer, length, &seek);
  if (put != length) {
    Write_failed("Bad curhist put 3: %d,%d,%d(%d,%d,%d)", sector, offset, length,
                 hist_files_state.curhist_handle, static_cast<int>(seek), put);
    return 0;
  }
  Write_worked();
  // Only complete writes are counted; the bytes of one that failed halfway are left out.
  hist_files_state.hist_file_bytes[0] += length;
  return static_cast<uint16_t>(length);
}

int Archead_get(void* buffer, int page) {
  if (!Page_ok(page)) {
    Log_printf("Bad archead get: %d\n", page);
    return 0;
  }
  memcpy(buffer, hist_files_state.hist_archead + (page - ARC_PAGE_FIRST) * ARC_HEAD_SIZE,
         ARC_HEAD_SIZE);
  return ARC_HEAD_SIZE;
}

int Arcpage_get(void* buffer, int page) {
  if (!Page_ok(page)) {
    Log_printf("Bad arcpage get 1: %d\n", page);
    return 0;
  }
  // Pages 2001 and 2033 both fall in slot 17, so the tag has to name the page exactly before the
  // slot may be used.
  const int slot = page % ARC_CACHE_SLOTS;
  if (hist_files_state.arc_cache.tag[slot] != page) {
    // Emptied before the read overwrites the slot: after a failed or short read the old tag would
    // otherwise vouch for mixed bytes.
    hist_files_state.arc_cache.tag[slot] = 0;
    const long pos = static_cast<long>(page - ARC_PAGE_FIRST) * ARC_PAGE_SIZE;
    int h = File_open(flash_files_state.arcdata_fname, FILE_BINARY | FILE_RDONLY);
    long seek = h < 0 ? -1 : File_seek(h, pos, SEEK_SET);
    if (seek != pos) {
      if (h >= 0) File_close(h);
      Log_printf("Bad arcpage get 2: %d(%d,%d,%d)\n", page, h, static_cast<int>(seek),
                 ARC_PAGE_SIZE);
      return 0;
    }
    int got = File_read(h, hist_files_state.arc_cache.page[slot], ARC_PAGE_SIZE);
    File_close(h);
    if (got < 0)
      Log_printf("Bad arcpage get 2: %d(%d,%d,%d)\n", page, h, static_cast<int>(seek), got);
    // A page past the end of the file has not been written yet: no message.
    if (got != ARC_PAGE_SIZE) return 0;
    hist_files_state.arc_cache.tag[slot] = static_cast<uint16_t>(page);
  }
  uint8_t* out = static_cast<uint8_t*>(buffer);
  memcpy(out, hist_files_state.arc_cache.page[slot], ARC_PAGE_SIZE);
  // The head is taken from the table on a cache hit too; the cache holds only the 512 data bytes.
  memcpy(out + ARC_PAGE_SIZE,
         hist_files_state.hist_archead + (page - ARC_PAGE_FIRST) * ARC_HEAD_SIZE, ARC_HEAD_SIZE);
  return ARC_PAGE_SIZE + ARC_HEAD_SIZE;
}

int Arcpage_put(const void* buffer, int page) {
  if (!Page_ok(page)) {
    Log_printf("Bad arcpage put 1: %d\n", page);
    return 0;
  }
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const int slot = page % ARC_CACHE_SLOTS;
  const int index = page - ARC_PAGE_FIRST;
  const long head_pos = static_cast<long>(index) * ARC_HEAD_SIZE;
  // With the slot emptied up front, a put that fails before the data is on disk makes the next get
  // read the file instead of stale cached bytes.
  hist_files_state.arc_cache.tag[slot] = 0;
  // The old head goes first: a stop before the new head is written leaves the
  // page unreachable (point 0), never old head over new bytes. Each step is
  // on disk before the next starts.
  static const uint8_t no_head[ARC_HEAD_SIZE] = {};
  memset(hist_files_state.hist_archead + index * ARC_HEAD_SIZE, 0, ARC_HEAD_SIZE);
  long seek;
  int put = Kept_write(&hist_files_state.archead_handle, flash_files_state.archead_fname, head_pos,
                       no_head, ARC_HEAD_SIZE, &seek);
  // A failed sync ends the put just like a failed write, because the next step relies on this one
  // being on disk. The head in the table stays zero.
  if (put != ARC_HEAD_SIZE || Hist_file_sync(hist_files_state.archead_handle) != 0) {
    Write_failed("Bad arcpage put 3: %d(%d,%d,%d)", page, hist_files_state.archead_handle,
                 static_cast<int>(seek), put);
    return 0;
  }
  put = Kept_write(&hist_files_state.arcdata_handle, flash_files_state.arcdata_fname,
                   static_cast<long>(index) * ARC_PAGE_SIZE, in, ARC_PAGE_SIZE, &seek);
  if (put != ARC_PAGE_SIZE || Hist_file_sync(hist_files_state.arcdata_handle) != 0) {
    Write_failed("Bad arcpage put 2: %d(%d,%d,%d)", page, hist_files_state.arcdata_handle,
                 static_cast<int>(seek), put);
    return 0;
  }
  // The cache can be filled here, before the new head is written, since the slot now matches what
  // arcdata.hst holds even if the last step fails.
  memcpy(hist_files_state.arc_cache.page[slot], in, ARC_PAGE_SIZE);
  hist_files_state.arc_cache.tag[slot] = static_cast<uint16_t>(page);
  put = Kept_write(&hist_files_state.archead_handle, flash_files_state.archead_fname, head_pos,
                   in + ARC_PAGE_SIZE, ARC_HEAD_SIZE, &seek);
  if (put != ARC_HEAD_SIZE || Hist_file_sync(hist_files_state.archead_handle) != 0) {
    Write_failed("Bad arcpage put 3: %d(%d,%d,%d)", page, hist_files_state.archead_handle,
                 static_cast<int>(seek), put);
    return 0;
  }
  // The table gets the new head last, so it does not show a head that has not reached archead.hst.
  memcpy(hist_files_state.hist_archead + index * ARC_HEAD_SIZE, in + ARC_PAGE_SIZE, ARC_HEAD_SIZE);
  Write_worked();
  hist_files_state.hist_file_bytes[1] += ARC_PAGE_SIZE;
  // Two heads are counted: the cleared one and the new one.
  hist_files_state.hist_file_bytes[2] += 2 * ARC_HEAD_SIZE;
  return ARC_PAGE_SIZE + ARC_HEAD_SIZE;
}

int Hist_file_sync(int handle) { return hist_files_durable ? File_sync(handle) : 0; }

void Arc_cache_clear() {
  // Zero works as the empty mark because page numbers start at 2001; the page bytes can stay, as
  // they are not used without a matching tag.
  memset(hist_files_state.arc_cache.tag, 0, sizeof hist_files_state.arc_cache.tag);
}

void Hist_files_forget_failures() { failed_writes = 0; }

void Hist_files_close() {
  File_close_handle(&hist_files_state.curhist_handle);
  File_close_handle(&hist_files_state.arcdata_handle);
  File_close_handle(&hist_files_state.archead_handle);
}
