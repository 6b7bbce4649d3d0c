// Storage of settings files: only regular files are read, never more than
// PROFILE_MAX_BYTES; replacements go through a temporary name and a rename
// while a lock file beside the settings file keeps other instances out of
// their read-modify-write.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A real settings file is a few kilobytes; anything above this is not one.
constexpr size_t PROFILE_MAX_BYTES = 1u << 20;

// What identifies one version of a file: a replacement by rename changes the
// inode, an edit in place the size or the modification time.
struct profile_file_id {
  uint64_t dev = 0, ino = 0, size = 0;
  int64_t mtime_sec = 0, mtime_nsec = 0;
  bool operator==(const profile_file_id&) const = default;
};

enum : int {
  PF_OK = 0,
  PF_MISSING = 1,  // no such file (or no such directory)
  PF_FAILED = 2,   // not a regular file, too large, unreadable; *why says which
};

// Looks at the file without opening it (a FIFO or a device is never opened).
int Profile_file_stat(const std::string& path, profile_file_id* id, std::string* why);
// Reads the whole file; the identity of what was read.
int Profile_file_read(const std::string& path, std::string* text, profile_file_id* id,
                      std::string* why);
// Files read from disk since the program started (tests count them).
int Profile_file_reads();

// The exclusive lock of a settings file (a file named path + ".lock"), waited
// for at most a few seconds. The result is the lock's handle, or -1.
int Profile_file_lock(const std::string& path, std::string* why);
void Profile_file_unlock(int handle);

// Makes a directory and every missing one above it, each with mode 0700.
bool Profile_make_dirs(const std::string& dir);

// Replaces the file with text (creating its directories with mode 0700);
// a failure leaves the old file as it was.
bool Profile_file_replace(const std::string& path, const std::string& text, std::string* why);
