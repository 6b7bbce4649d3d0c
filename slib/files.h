// The file layer: handle-based calls over the C library's low-level file
// functions, file times in unit-local seconds, the replace-file writer and the
// file-name masks. Handles are ints, -1 for none; results are the C library's
// unless said.
#pragma once
#include <cstdint>

struct stat;

// Open flags as the unit's code passes them; translated for the host. Binary
// means nothing here and is dropped.
enum : int {
  FILE_RDONLY = 0,
  FILE_WRONLY = 1,
  FILE_RDWR = 2,
  FILE_CREAT = 0x100,
  FILE_TRUNC = 0x200,
  FILE_BINARY = 0x8000,
};

char* File_getcwd(char* buffer, int size);
// Removes the file, also a read-only one. 0, or -1.
int File_delete(const char* name);
// flags + create (+ truncate); files created get mode 0600.
int File_open_create(const char* name, int flags);
int File_open_trunc(const char* name, int flags);
int File_open(const char* name, int flags);
int File_stat(const char* name, struct stat* st);
// Replaces an existing new name. 0, or -1.
int File_rename(const char* old_name, const char* new_name);
int File_read(int handle, void* buffer, int n);
int File_write(int handle, const void* buffer, int n);
int File_close(int handle);
long File_seek(int handle, long offset, int whence);
// Positions at offset, first growing a shorter file to offset; the position or -1.
long File_seek_extend(int handle, long offset);
// Grows or cuts the file to size; the new size or -1.
long File_set_size(int handle, long size);
// Flushes the file's data to disk; 0, or -1.
int File_sync(int handle);
// Flushes the directory entry of the file name (the directory part of name).
int File_sync_dir(const char* name);

// File times in unit-local seconds since 1970.
uint32_t File_mtime_local(const char* name);  // 0 when the file does not exist
int File_set_mtime(const char* name, uint32_t local_secs);
// The file's mode bits, 0 when it does not exist (both outs then 0).
int File_size_time(const char* name, uint32_t* local_mtime, long* size);

// Writes a whole file through the replace-file writer; with local_mtime not 0
// the file gets that time. True when every byte reached the file.
bool File_write_whole(const void* buffer, const char* name, int length, uint32_t local_mtime);

// The replace-file writer: a temporary file in the target's directory takes
// the writes; commit flushes it to disk, renames it over the target and
// flushes the directory, so the target is always either the old or the whole
// new file. Abandon (also a failed commit) deletes the temporary.
constexpr int FILE_NAME_MAX = 4096;
struct replace_file {
  int handle;   // write here with File_write; -1 when not open
  bool failed;  // a write through Replace_write fell short
  char target[FILE_NAME_MAX];
  char temp[FILE_NAME_MAX];
};
// The handle, or -1 (nothing made).
int Replace_open(replace_file* rf, const char* target);
// Writes all n bytes or marks the writer failed; bytes written.
int Replace_write(replace_file* rf, const void* buffer, int n);
// With local_mtime not 0 the new file gets that time. True when the target
// now holds the new file.
bool Replace_commit(replace_file* rf, uint32_t local_mtime = 0);
void Replace_abandon(replace_file* rf);

// Wildcard masks separated by ';' ("?" one character, "*" any run), matched
// against the whole name regardless of case: 0 when one matches, else -1
// (also for an empty list).
int Match_file_masks(const char* masks, const char* name);

// Test hook for crash and failure tests: the nth File_write from now (1 the
// next) writes only its first keep bytes (keep < 0: none and returns -1), and
// every later write fails, as if the program had stopped there. nth 0 clears
// it. File_write_count counts every File_write since the start.
void File_fault_writes(int nth, int keep);
long File_write_count();
// Counts one write of n bytes by another writer that takes part in the same
// faults (battery records): the bytes it may write, -1 for none.
int File_fault_take(int n);
// Whether the fault has struck (the unit counts as stopped).
bool File_fault_struck();
