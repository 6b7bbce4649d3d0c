// fmem: working copy, dirty blocks, change journal and post (see fmem.h).
#include "flash/fmem.h"

#include <cstring>
#include <string>

#include "platform/log.h"
#include "slib/files.h"
#include "slib/hist_msgs.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

constexpr task_id kHistoryTask = HIST_TASK_ID;
constexpr task_id kUnknownTask = TEST_TASK_ID;

bool no_lock() { return true; }
void no_unlock() {}
// In force until Fmem_install gives another: the lock does nothing, and the null move makes
// move_bytes fall back to memmove.
const fmem_env plain_env = {&no_lock, &no_unlock, nullptr};
const fmem_env* env = &plain_env;

uint8_t* work = nullptr;
uint32_t work_size = 0;
uint8_t* persist = nullptr;
std::string file_name;

// The journal: records from start; last is the last record (null none);
// write is where the next one goes.
uint8_t* j_start = nullptr;
uint8_t* j_last = nullptr;
uint8_t* j_write = nullptr;
uint8_t* j_third = nullptr;
uint8_t* j_limit = nullptr;

// Zero means clean; otherwise the dirty_level at the time of marking, which lets a file post tell
// blocks marked before it began from those marked while it wrote.
uint32_t dirty[FMEM_BLOCKS];
uint32_t dirty_level = 1;
uint32_t post_seq = 0;
// Set when a deferred post is handed to the history task; while it is set, further deferred
// requests return at once.
bool post_pending = false;

// The destructor unlocks through whatever env points to by then, so env must not be changed while
// a guard lives.
struct lock_guard {
  lock_guard() { env->lock(); }
  ~lock_guard() { env->unlock(); }
};

uint32_t pad4(uint32_t n) { return (n + 3) & ~3u; }
uint32_t head_of(const uint8_t* rec) {
  uint32_t h;
  std::memcpy(&h, rec, 4);
  return h;
}
// Offset in bits 0..23, size in 24..29, kind in 30..31: offset 0x100, size 4, kind 0 gives
// 0x04000100. Six bits are why a value is at most 63 bytes. With a nonzero size the word is never
// zero, so a zero head can end the journal.
void put_head(uint8_t* rec, uint32_t offset, uint32_t size, int kind) {
  const uint32_t h = (offset & 0xFFFFFF) | (size & 0x3F) << 24 | static_cast<uint32_t>(kind) << 30;
  std::memcpy(rec, &h, 4);
}
uint32_t rec_offset(uint32_t h) { return h & 0xFFFFFF; }
uint32_t rec_size(uint32_t h) { return (h >> 24) & 0x3F; }
int rec_kind(uint32_t h) { return static_cast<int>(h >> 30); }
// Head, value padded to a multiple of 4, and a count word unless the kind is 0. A 6-byte value
// takes 4 + 8 = 12 bytes, or 16 with a count.
uint32_t rec_len(uint32_t h) { return 4 + pad4(rec_size(h)) + (rec_kind(h) ? 4 : 0); }
uint32_t rec_count(const uint8_t* rec) {
  const uint32_t h = head_of(rec);
  if (rec_kind(h) == FJ_BYTES) return 1;
  uint32_t c;
  std::memcpy(&c, rec + 4 + pad4(rec_size(h)), 4);
  return c;
}
// Finds the count word through the size in the head, so put_head must have run first, with a kind
// that has a count.
void set_count(uint8_t* rec, uint32_t c) {
  std::memcpy(rec + 4 + pad4(rec_size(head_of(rec))), &c, 4);
}

// The end of what the walk may read: the write position, at most limit - 4.
uint8_t* walk_end() {
  uint8_t* end = j_limit - 4;
  return j_write && j_write < end ? j_write : end;
}
// The zero head keeps later walks from running on into remains of older records. With less than 4
// bytes left none is written, and walk_end stops the walk instead.
void terminate() {
  if (j_write + 4 <= j_limit) std::memset(j_write, 0, 4);
}

int blocks() { return static_cast<int>((work_size + FMEM_BLOCK_SIZE - 1) / FMEM_BLOCK_SIZE); }

// A value of 1, 2 or 4 bytes as a number (others: the first 4 bytes).
uint32_t as_number(const uint8_t* v, uint32_t size) {
  uint32_t n = 0;
  // The bytes land in the low end of n on a little-endian host, which the counting records rely
  // on.
  std::memcpy(&n, v, size < 4 ? size : 4);
  return n;
}
uint32_t width_mask(uint32_t size) { return size == 1 ? 0xFF : size == 2 ? 0xFFFF : 0xFFFFFFFF; }

bool journal_ready() { return work_size > 0 && j_start && j_start < j_limit; }

void move_bytes(uint8_t* dst, const uint8_t* src, uint32_t n) {
  if (n == 0 || dst == src) return;
  if (env->move) env->move(dst, src, n);
  else std::memmove(dst, src, n);
}

// The bytes of the persistent copy in the image; null (logged) past its size.
uint8_t* in_copy(const char* op, uint32_t offset, uint32_t length) {
  // Added in 64 bits, so an offset near the top of the 32-bit range cannot wrap round and pass.
  if (static_cast<uint64_t>(offset) + length <= work_size) return persist + offset;
  Log_printf("Bad fmem %s: %d,%d(%d,%d,%d)\n", op, static_cast<int>(offset),
             static_cast<int>(length), -1, -1, 0);
  return nullptr;
}

}  // namespace

void Fmem_install(const fmem_env* e) { env = e ? e : &plain_env; }

// A larger size is cut to what the dirty table covers. A null base gives size 0, which turns
// journalling and posting off.
void Fmem_set_working(uint8_t* base, uint32_t size) {
  work = base;
  work_size =
      base ? (size > FMEM_BLOCKS * FMEM_BLOCK_SIZE ? FMEM_BLOCKS * FMEM_BLOCK_SIZE : size) : 0;
}
void Fmem_set_persistent(uint8_t* copy) { persist = copy; }
void Fmem_set_file(const char* path) { file_name = path ? path : ""; }
const char* Fmem_file() { return file_name.c_str(); }

// Takes over the records already in the area: the walk finds the last one and the place for the
// next, and nothing is cleared. Less than 8 bytes, or a null end, leaves no journal.
void Fmem_set_journal(uint8_t* start, uint8_t* limit) {
  j_last = nullptr;
  if (!start || !limit || limit < start + 8) {
    j_start = j_write = j_third = j_limit = nullptr;
    return;
  }
  j_start = start;
  j_limit = limit;
  uint8_t* pos = start;
  while (pos < limit - 4) {
    const uint32_t h = head_of(pos);
    // A record reaching past the limit ends the walk like a zero head; the next record is then
    // written over it.
    if (h == 0 || pos + rec_len(h) > limit) break;
    j_last = pos;
    pos += rec_len(h);
  }
  j_write = pos;
  // A third of the area, rounded down to whole words: 300 bytes put the mark at start + 100.
  // Passing it asks for a post while there is still room for more records.
  j_third = start + 4 * ((limit - start) / 4 / 3);
}
uint8_t* Fmem_journal_start() { return j_start; }
uint8_t* Fmem_journal_limit() { return j_limit; }
uint8_t* Fmem_journal_write_pos() { return j_write; }
uint8_t* Fmem_journal_last() { return j_last; }
uint8_t* Fmem_journal_post_mark() { return j_third; }
const uint8_t* Fmem_persistent() { return persist; }

// Returns the bytes delivered. From the persistent copy that is all or 0; from the file it may be
// fewer than length when the file ends early.
uint32_t Fmem_get(void* buf, uint32_t offset, uint32_t length) {
  lock_guard g;
  if (persist) {
    uint8_t* at = in_copy("get", offset, length);
    if (at && length) std::memcpy(buf, at, length);
    return at ? length : 0;
  }
  const int fd = file_name.empty() ? -1 : File_open(file_name.c_str(), FILE_RDONLY);
  if (fd < 0) return 0;
  const int n = File_pread(fd, buf, static_cast<int>(length), offset);
  File_close(fd);
  if (n <= 0) {
    Log_printf("Bad fmem get: %d,%d(%d,%d)\n", static_cast<int>(offset), static_cast<int>(length),
               fd, n);
    return 0;
  }
  return static_cast<uint32_t>(n);
}

uint32_t Fmem_put(const void* buf, uint32_t offset, uint32_t length) {
  lock_guard g;
  if (persist) {
    uint8_t* at = in_copy("put", offset, length);
    if (at && length) std::memcpy(at, buf, length);
    return at ? length : 0;
  }
  const int fd = file_name.empty() ? -1 : File_open_create(file_name.c_str(), FILE_WRONLY);
  if (fd < 0) {
    Log_printf("Bad fmem put\n");
    return 0;
  }
  const int n = File_pwrite(fd, buf, static_cast<int>(length), offset);
  File_close(fd);
  if (n != static_cast<int>(length)) {
    Log_printf("Bad fmem put: %d,%d(%d,%d)\n", static_cast<int>(offset), static_cast<int>(length),
               fd, n);
    return 0;
  }
  return length;
}

void Fmem_clear_dirty() {
  std::memset(dirty, 0, sizeof dirty);
  dirty_level = 1;
}

// Marks each block the range touches: 2 bytes at FMEM_BLOCK_SIZE - 1 mark blocks 0 and 1. A range
// running past the table is ignored whole, not clipped.
void Fmem_mark_range(int64_t rel, int64_t size) {
  if (rel < 0 || size <= 0) return;
  const int64_t first = rel / FMEM_BLOCK_SIZE, last = (rel + size - 1) / FMEM_BLOCK_SIZE;
  if (last >= FMEM_BLOCKS) return;
  for (int64_t b = first; b <= last; ++b) dirty[b] = dirty_level;
}

uint32_t Fmem_dirty(int block) { return block >= 0 && block < FMEM_BLOCKS ? dirty[block] : 0; }
uint32_t Fmem_dirty_level() { return dirty_level; }
bool Fmem_post_pending() { return post_pending; }

void Fmem_journal_reset() {
  if (!j_start) return;
  j_write = j_start;
  j_last = nullptr;
  terminate();
}

// Records count elements of esize zero bytes as a single repeat record, which a following zero
// element of the same size can extend. Fmem_post takes env's lock again under this guard, so the
// lock must allow nesting by one task.
void Fmem_journal_add_range(uint32_t rel, uint32_t esize, uint32_t count, bool defer) {
  if (!journal_ready() || esize == 0 || esize > 63) return;
  lock_guard g;
  const uint32_t room = 4 + pad4(esize) + 4;
  if (j_write + room > j_limit) {
    Fmem_post(false);
    return;
  }
  put_head(j_write, rel, esize, FJ_REPEAT);
  std::memset(j_write + 4, 0, pad4(esize));
  j_last = j_write;
  set_count(j_last, count);
  j_write += room;
  terminate();
  if (j_write > j_third) Fmem_post(defer);
}

// Neither stores the value in the working copy nor marks its blocks; the caller must do both,
// since a value that cannot be journalled reaches storage only through its dirty block.
void Fmem_journal_note(const void* value, uint32_t offset, uint32_t size, bool defer) {
  if (!journal_ready() || size == 0) return;
  lock_guard g;
  const uint8_t* v = static_cast<const uint8_t*>(value);
  // Which way the value continues the last record, if it does.
  int merge = -1;
  if (j_last && size <= 63) {
    const uint32_t h = head_of(j_last);
    const uint32_t count = rec_count(j_last);
    const uint8_t* lv = j_last + 4;
    // Only a value lying directly after the run continues it. After a 4-byte 7 at offset 100, a 7
    // at 104 makes a repeat and an 8 makes a count-up; a 9 at 108 then fits too (100 + 4 x 2, 7 +
    // 2). The mask lets a byte run go on from 0xFF to 0.
    if (rec_size(h) == size && offset == rec_offset(h) + size * count) {
      if (rec_kind(h) != FJ_COUNT_UP && std::memcmp(v, lv, size) == 0) merge = FJ_REPEAT;
      else if (rec_kind(h) != FJ_REPEAT && (size == 1 || size == 2 || size == 4) &&
               as_number(v, size) == ((as_number(lv, size) + count) & width_mask(size)))
        merge = FJ_COUNT_UP;
    }
  }
  uint32_t room;
  if (merge < 0) room = 4 + pad4(size);
  else room = rec_kind(head_of(j_last)) == FJ_BYTES ? 4 : 0;
  if (size > 63 || j_write + room > j_limit) {
    Fmem_post(false);  // the dirty block carries the change
    return;
  }
  if (merge < 0) {
    put_head(j_write, offset, size, FJ_BYTES);
    std::memset(j_write + 4, 0, pad4(size));
    std::memcpy(j_write + 4, v, size);
    j_last = j_write;
  } else if (room) {
    // A plain record becomes a run of two. It is the last record, so its new count word falls
    // exactly at j_write, the 4 bytes of room.
    const uint32_t h = head_of(j_last);
    put_head(j_last, rec_offset(h), rec_size(h), merge);
    set_count(j_last, 2);
  } else {
    set_count(j_last, rec_count(j_last) + 1);
  }
  j_write += room;
  terminate();
  if (room && j_write > j_third) Fmem_post(defer);
}

// Marks the blocks of each record dirty and, with apply, replays the values into the working copy
// in journal order, so the latest value of an offset wins.
void Fmem_journal_scan(bool apply) {
  if (!journal_ready()) return;
  lock_guard g;
  const uint8_t* end = walk_end();
  for (const uint8_t* pos = j_start; pos < end;) {
    const uint32_t h = head_of(pos);
    if (h == 0) break;
    const uint32_t off = rec_offset(h), size = rec_size(h), count = rec_count(pos);
    const int kind = rec_kind(h);
    // Offset of the last byte covered: offset 100, size 4, count 3 gives 111. In 64 bits a huge
    // count cannot wrap; a record outside the working copy is skipped, not fatal.
    const uint64_t last = static_cast<uint64_t>(off) + static_cast<uint64_t>(size) * count - 1;
    const uint8_t* val = pos + 4;
    pos += rec_len(h);
    if (size == 0 || count == 0 || last >= work_size) continue;
    if (kind == FJ_BYTES) {
      // First and last byte are marked separately, so a value across a block boundary marks both
      // blocks.
      Fmem_mark_range(off, 1);
      Fmem_mark_range(static_cast<int64_t>(last), 1);
      if (apply) std::memcpy(work + off, val, size);
      continue;
    }
    Fmem_mark_range(off, static_cast<int64_t>(last) - off + 1);
    if (!apply) continue;
    const uint32_t first = as_number(val, size);
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t* dst = work + off + i * size;
      if (kind == FJ_REPEAT) {
        std::memcpy(dst, val, size);
      } else {
        const uint32_t n = first + i;
        if (size == 1) *dst = static_cast<uint8_t>(n);
        else if (size == 2) std::memcpy(dst, &n, 2);
        else std::memcpy(dst, &n, 4);
      }
    }
  }
}

// Three ways out: a copy into persist under the lock, a message asking the history task to post,
// or a file write by the calling task.
void Fmem_post(bool defer) {
  if (work_size == 0 || (defer && post_pending)) return;
  env->lock();
  const int nblocks = blocks();
  int first = 0;
  while (first < nblocks && dirty[first] == 0) ++first;
  if (first == nblocks) {
    post_pending = false;
    env->unlock();
    return;
  }
  if (persist) {
    for (int b = first; b < nblocks; ++b) {
      if (!dirty[b]) continue;
      const uint32_t off = b * FMEM_BLOCK_SIZE;
      const uint32_t len = off + FMEM_BLOCK_SIZE > work_size ? work_size - off : FMEM_BLOCK_SIZE;
      std::memcpy(persist + off, work + off, len);
    }
    // The records are dropped after the blocks are copied, as until then they are what still
    // describes the changes.
    Fmem_journal_reset();
    Fmem_clear_dirty();
    post_pending = false;
    env->unlock();
    return;
  }
  const task_id me = Current_task_id();
  if (defer && me != kHistoryTask) {
    post_pending = true;
    // Released first, because taking a buffer may wait.
    env->unlock();
    msg_buf* m = Take_buffer_waiting(1);
    if (!m) return;
    const task_id from = Task_byte(me) >= FIRST_TASK_ID ? me : kUnknownTask;
    Msg_data_header(m, FC_FMEM_POST, Task_addr(this_unit_addr, from),
                    Task_addr(this_unit_addr, kHistoryTask), 0, Msg_flags(0, 3));
    Route_message(m);
    return;
  }
  // The file post runs without the lock: changes made meanwhile keep their
  // blocks dirty (a later level) and their journal records.
  uint8_t* noted_write = j_write;
  // Position and count are both noted, because a merge can extend the last record without moving
  // j_write.
  uint8_t* noted_last = j_last;
  const uint32_t noted_count = j_last ? rec_count(j_last) : 0;
  // Marks made from here on carry a higher level. If this post has level 1, a block changed during
  // the write gets 2 and stays dirty afterwards.
  const uint32_t noted_level = dirty_level++;
  const uint32_t seq = ++post_seq;
  env->unlock();
  const int fd = file_name.empty() ? -1 : File_open_create(file_name.c_str(), FILE_WRONLY);
  if (fd < 0) {
    Log_printf("Bad fmem post\n");
    post_pending = false;
    return;
  }
  for (int b = first; b < nblocks; ++b) {
    if (!dirty[b] || dirty[b] > noted_level) continue;
    const uint32_t off = b * FMEM_BLOCK_SIZE;
    const uint32_t len = off + FMEM_BLOCK_SIZE > work_size ? work_size - off : FMEM_BLOCK_SIZE;
    const int n = File_pwrite(fd, work + off, static_cast<int>(len), off);
    if (n != static_cast<int>(len)) {
      File_close(fd);
      Log_printf("Bad fmem post: %d,%d(%d,%d)\n", static_cast<int>(off), static_cast<int>(len), fd,
                 n);
      // Returning here leaves the marks and the journal as they are, so a later post writes these
      // blocks again.
      post_pending = false;
      return;
    }
  }
  File_close(fd);
  // Another post started meanwhile; the tidying is left to the newest, whose level covers these
  // blocks too.
  if (seq != post_seq) return;
  env->lock();
  bool any = false;
  for (int b = 0; b < FMEM_BLOCKS; ++b) {
    if (dirty[b] && dirty[b] <= noted_level) dirty[b] = 0;
    any = any || dirty[b];
  }
  if (!any) dirty_level = 1;
  if (j_start) {
    // A last record that grew during the write holds new values along with old ones, so it is kept
    // whole; otherwise only records from noted_write on are kept.
    const bool last_grew = noted_last && rec_count(noted_last) != noted_count;
    uint8_t* from = last_grew ? noted_last : noted_write;
    if (j_write == noted_write && !last_grew) {
      Fmem_journal_reset();
    } else if (j_write >= from) {
      const uint32_t n = static_cast<uint32_t>(j_write - from);
      // Source and target may overlap, so env->move must cope with that as memmove does. With the
      // old end at 40 and the new at 64, 24 bytes go to the start and writing resumes at 24.
      move_bytes(j_start, from, n);
      if (j_last) j_last = j_start + (j_last - from);
      j_write = j_start + n;
      terminate();
    }
  }
  post_pending = false;
  env->unlock();
}

// Records differ in length, so the n-th, counted from 0, is found by walking from the start. False
// when there are not that many.
bool Fmem_journal_record(int n, fmem_record* out) {
  if (!j_start) return false;
  const uint8_t* end = walk_end();
  int i = 0;
  for (const uint8_t* pos = j_start; pos < end; ++i) {
    const uint32_t h = head_of(pos);
    if (h == 0) return false;
    if (i == n) {
      out->offset = rec_offset(h);
      out->size = rec_size(h);
      out->kind = rec_kind(h);
      std::memset(out->value, 0, sizeof out->value);
      std::memcpy(out->value, pos + 4, out->size);
      out->count = rec_count(pos);
      return true;
    }
    pos += rec_len(h);
  }
  return false;
}
