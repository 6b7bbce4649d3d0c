// fmem: the flash parameter image. A working copy in memory holds the values
// of the flash parameters; a persistent copy (in the stored image, or a file
// when the image has none) is brought up to date by posts of the 1-KB blocks
// marked dirty; between posts a change journal in battery memory records each
// change, so a restart replays it over the persistent copy.
//
// This layer only moves bytes. The database places the working copy, the
// persistent copy and the journal area (its memory map decides where they
// lie) and installs the lock and the restartable copy it uses.
#pragma once
#include <cstdint>

constexpr int FMEM_BLOCKS = 128;
constexpr uint32_t FMEM_BLOCK_SIZE = 1024;

// Journal record kinds.
enum : int { FJ_BYTES = 0, FJ_REPEAT = 1, FJ_COUNT_UP = 2 };

struct fmem_env {
  bool (*lock)();
  void (*unlock)();
  // Copies n bytes from src to dst so that a reset in the middle is finished
  // at the next start (the database's journal); null: a plain copy.
  void (*move)(uint8_t* dst, const uint8_t* src, uint32_t n);
};
void Fmem_install(const fmem_env* env);

// Placement, by the database. size 0 (or a null base) leaves fmem idle.
void Fmem_set_working(uint8_t* base, uint32_t size);
// The persistent copy inside the image (size bytes, the working copy's
// size); null: the flash-memory file.
void Fmem_set_persistent(uint8_t* copy);
// The flash-memory file; empty (the default of this build): none, so the file
// path only reports failures.
void Fmem_set_file(const char* path);
const char* Fmem_file();
// The journal area [start, limit): finds the last record and the write
// position, and sets the post threshold at a third of the area. Nulls: none.
void Fmem_set_journal(uint8_t* start, uint8_t* limit);
uint8_t* Fmem_journal_start();
uint8_t* Fmem_journal_limit();
uint8_t* Fmem_journal_write_pos();
// The last record (null when the journal is empty) and the post threshold.
uint8_t* Fmem_journal_last();
uint8_t* Fmem_journal_post_mark();
// The persistent copy inside the image; null when it is the file.
const uint8_t* Fmem_persistent();

// Copies between a buffer and the persistent copy; bytes moved, 0 on failure.
uint32_t Fmem_get(void* buf, uint32_t offset, uint32_t length);
uint32_t Fmem_put(const void* buf, uint32_t offset, uint32_t length);

void Fmem_clear_dirty();
// Marks the blocks of [rel, rel + size) of the working copy with the current
// dirty level.
void Fmem_mark_range(int64_t rel, int64_t size);
uint32_t Fmem_dirty(int block);
uint32_t Fmem_dirty_level();

// A record of kind 1 that repeats a zero value of esize bytes count times
// from rel.
void Fmem_journal_add_range(uint32_t rel, uint32_t esize, uint32_t count, bool defer);
// One changed value of size bytes at offset, merged into the last record when
// it continues it.
void Fmem_journal_note(const void* value, uint32_t offset, uint32_t size, bool defer);
// Walks the journal: marks the blocks it covers dirty and, with apply, writes
// its records into the working copy.
void Fmem_journal_scan(bool apply);
void Fmem_journal_reset();

// Writes the dirty blocks to the persistent copy. With defer, a post to the
// file is handed to the history task (function code 910) unless that task
// is the caller.
void Fmem_post(bool defer);
bool Fmem_post_pending();

// A decoded journal record (tests and views).
struct fmem_record {
  uint32_t offset;
  uint32_t size;
  int kind;
  uint8_t value[64];
  uint32_t count;
};
// The n-th record from the start; false past the last.
bool Fmem_journal_record(int n, fmem_record* out);
