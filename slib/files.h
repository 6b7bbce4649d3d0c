// The file layer: handle-based calls over the C library's low-level file
// functions, file times in unit-local seconds, the replace-file writer and the
// file-name masks. Every file of the unit is opened, listed, mapped and
// changed through here. Handles are ints, -1 for none; results are the C
// library's unless said.
//
// Only regular files are opened or replaced: a name that is a directory,
// FIFO, device or socket, or a link to one, fails with errno ERR_NOT_REGULAR
// (File_why gives its text) and nothing is made beside it. A symbolic link to
// a regular file is written through; the link stays (unless the call says
// not to follow links).
#pragma once
#include <cstdint>

#include "platform/regular_file.h"

struct stat;

// Open flags as the unit's code passes them; translated for the host. Binary
// means nothing here and is dropped.
enum : int {
  FILE_RDONLY = 0,
  FILE_WRONLY = 1,
  FILE_RDWR = 2,
  FILE_CREAT = 0x100,
  FILE_TRUNC = 0x200,
  FILE_APPEND = 0x400,  // every write at the end
  FILE_EXCL = 0x800,    // with create: fails (EEXIST) when the name exists
  // A symbolic link is not followed: the name itself must be a regular file
  // (a link fails with ERR_NOT_REGULAR).
  FILE_NOFOLLOW = 0x1000,
  FILE_BINARY = 0x8000,
};

char* File_getcwd(char* buffer, int size);
// Removes the file, also a read-only one. 0, or -1.
int File_delete(const char* name);
// flags + create (+ truncate); files created get mode 0600.
int File_open_create(const char* name, int flags);
int File_open_trunc(const char* name, int flags);
int File_open(const char* name, int flags);
// The text of a file call's errno, also of ERR_NOT_REGULAR.
const char* File_why(int err);
int File_stat(const char* name, struct stat* st);
int File_lstat(const char* name, struct stat* st);
int File_fstat(int handle, struct stat* st);
bool File_is_dir(const char* name);
int File_access(const char* name, int mode);
// Replaces an existing new name. 0, or -1.
int File_rename(const char* old_name, const char* new_name);
// Makes and opens a new file from a template ending in XXXXXX (mkstemp).
int File_make_temp(char* templ);
// Makes a folder (mode 0700). 0, or -1 (errno EEXIST when the name is taken).
int File_make_dir(const char* name);
// Calls each for every name in dir ("" the working directory) but . and ..;
// 0, or -1 when dir cannot be read.
int File_list(const char* dir, void (*each)(const char* name, void* ctx), void* ctx);
// Locks the open file for this process alone, without waiting; 0, or -1
// (EWOULDBLOCK: another holds it). Closing the handle releases it.
int File_lock(int handle);
int File_read(int handle, void* buffer, int n);
int File_write(int handle, const void* buffer, int n);
// At an offset, the position unchanged.
int File_pread(int handle, void* buffer, int n, long offset);
int File_pwrite(int handle, const void* buffer, int n, long offset);
int File_close(int handle);
long File_seek(int handle, long offset, int whence);
// Positions at offset, first growing a shorter file to offset; the position or -1.
long File_seek_extend(int handle, long offset);
// Grows or cuts the file to size; the new size or -1.
long File_set_size(int handle, long size);
// Gives the file's first size bytes their blocks on disk now (growing it to
// size when shorter): 0, or the error (ENOSPC: no room).
int File_reserve(int handle, long size);
// Swaps two existing names in one step; 0, or -1 (EINVAL: the file system
// cannot).
int File_exchange(const char* a, const char* b);
// Flushes the file's data to disk; 0, or -1.
int File_sync(int handle);
int File_datasync(int handle);  // the data and the size only
// Flushes the directory entry of the file name (the directory part of name).
int File_sync_dir(const char* name);

// Maps size bytes of the open file shared at addr (page aligned, replacing
// what was there); the address, or null.
void* File_map(int handle, void* addr, long size);
// Writes the mapped pages of [addr, addr + len) to the file; 0, or -1.
int File_map_sync(void* addr, long len);
// Puts private memory at a mapped range, so later stores reach no file; the
// caller copies back what it wants kept.
bool File_unmap_keep(void* addr, long size);

// File times in unit-local seconds since 1970.
uint32_t File_mtime_local(const char* name);  // 0 when the file does not exist
uint32_t File_fmtime_local(int handle);       // of an open file; 0 when it cannot be read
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
// The handle, or -1 (nothing made; errno says why). Through a symbolic link
// the writer replaces the regular file it leads to.
int Replace_open(replace_file* rf, const char* target);
// The same for a name whose links are never followed: target must be a
// regular file or nothing (else -1, errno ERR_NOT_REGULAR), and the commit
// replaces the name itself, whatever it has become meanwhile.
int Replace_open_plain(replace_file* rf, const char* target);
// Writes all n bytes or marks the writer failed; bytes written.
int Replace_write(replace_file* rf, const void* buffer, int n);
// With local_mtime not 0 the new file gets that time. True when the target
// now holds the new file.
bool Replace_commit(replace_file* rf, uint32_t local_mtime = 0);
void Replace_abandon(replace_file* rf);
// The temporaries an earlier writer of target left beside it when it was
// killed before its commit or abandon (".name.XXXXXX", regular files only)
// are removed: the number removed. A writer of the same target running at
// this moment in another process loses its temporary (its commit fails).
int Replace_remove_leftovers(const char* target);
// Whether name is that of a writer's temporary: ".name.XXXXXX", the six
// characters letters or digits.
bool Replace_temporary_name(const char* name);

// Wildcard masks separated by ';' ("?" one character, "*" any run), matched
// against the whole name regardless of case: 0 when one matches, else -1
// (also for an empty list).
int Match_file_masks(const char* masks, const char* name);

// Test hook for crash and failure tests. Every call that changes a file
// counts: writes, creating or cutting opens, renames, deletes, size changes,
// syncs (also of mappings and directories), times and temporaries. The nth
// such call from now (1 the next) fails, a write after writing only its first
// keep bytes (keep < 0: none), and every later one fails, as if the program
// had stopped there. nth 0 clears it. File_write_count counts every changing
// call since the start.
void File_fault_writes(int nth, int keep);
long File_write_count();
// Counts one write of n bytes by another writer that takes part in the same
// faults (history records in battery memory): the bytes it may write, -1 for
// none.
int File_fault_take(int n);
// Whether the fault has struck (the unit counts as stopped).
bool File_fault_struck();
// Test hook: while on, every write to a file and every growth of one fails
// with errno ENOSPC, as on a full disk; the program goes on.
void File_fault_no_space(bool on);
