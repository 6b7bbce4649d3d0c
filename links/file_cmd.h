// File commands over the PC link: a remote window copies files to and from
// the unit, lists the unit's device-file directory, deletes and renames files
// there. The window's client (File_cmd_client) and the unit's server
// (File_cmd_server) exchange steps, 862 towards the unit and 863 back, each
// with the request's reply code (0 writing steps, 1 reading steps). Each
// side runs one command at a time; deadline 3 of the database-interface task
// ends a command whose other side fell silent for 20 s.
//
// Step body: {u8 step, u8 error, u16 length n big-endian, n data bytes}. The
// first block of a copy starts with the source's modification time (u32
// big-endian, local seconds) and up to 508 file bytes; later blocks carry up
// to 512. A block shorter than 512 (time included) ends the copy.
//
// Names from the link are one plain component of the device-file directory
// (Fcmd_name_ok) and name plain files: a symbolic link there is never
// followed, and anything but a regular file is refused. The device-file
// directory is a folder of its own (flash_files.h); the unit's own files are
// never read, written, deleted or renamed through here, neither by the names
// of its temporaries there nor by another name of a file of the database
// directory or of a settings file (Fcmd_unit_file). A copy
// is written to a temporary file that replaces the target only when the last
// block arrived; an error or a time-out deletes only the temporary.
#pragma once
#include <cstdint>

#include "slib/files.h"

struct msg_buf;
struct dir_rec;
struct stat;

// Step codes.
enum : uint8_t {
  FS_NONE = 1,  // client: nothing (also the error step)
  FS_IDLE = 2,  // server: nothing (also the error step)
  FS_FWRITE_JX = 3,
  FS_FWRITE_START = 4,
  FS_WRITE_NEXT = 5,
  FS_FWRITE_DATA = 6,
  FS_WRITE_DONE = 7,
  FS_FREAD_JX = 8,
  FS_FREAD_START = 9,
  FS_READ_NEXT = 10,
  FS_READ_BLOCK = 11,
  FS_READ_LAST = 12,
  FS_FDIR_JX = 13,
  FS_FDIR_START = 14,
  FS_DIR_NEXT = 15,
  FS_FDIR_READY = 16,
  FS_DIR_LAST = 17,
  FS_FDELETE_JX = 18,
  FS_FDELETE_START = 19,
  FS_DELETE_DONE = 20,
  FS_FRENAME_JX = 21,
  FS_FRENAME_START = 22,
  FS_RENAME_DONE = 23,
};

// Error codes.
enum : uint8_t {
  FE_NONE = 0,
  FE_TIMEOUT = 2,  // the step time-out (local only)
  FE_BUSY = 3,
  FE_CREATE = 5,
  FE_LENGTH = 6,
  FE_DELETE = 7,
  FE_STEP = 8,
  FE_READ = 9,
  FE_OPEN = 10,
  FE_RENAME = 11,
  FE_REFUSED = 12,  // the unit refuses the command: the step's data is why (text)
  FE_PC_READ = 13,
};

constexpr int FCMD_HEAD = 4;
constexpr int FCMD_DATA_MAX = 512;
constexpr int FCMD_TIME_BYTES = 4;
constexpr int FCMD_NAME_MAX = 64;  // a name from the link
constexpr int FCMD_PATH_MAX = 1024;
constexpr int FCMD_DIR_NAME_MAX = 260;

struct fcmd_state {
  bool in_progress;
  int handle;           // the source being read, -1 none
  replace_file target;  // the copy being written (handle -1 none)
  char path[2][FCMD_PATH_MAX];
  dir_rec* dir;
  bool delete_on_error;  // the copy is abandoned at an error
  bool set_time;         // the copy gets file_time at its end
  uint32_t file_time;
  bool name_pending;
  char pending[FCMD_DIR_NAME_MAX + 1];
  int blocks;     // blocks moved, 0 before the first
  uint16_t peer;  // server: the requester that began the command
};
extern fcmd_state fcmd;

// Common to both sides.
uint8_t Fcmd_begin(const char* name, uint8_t step, uint8_t* body, bool* out);
void Fcmd_end(int code);
void Fcmd_reset();
// Whether name is one plain component the link may name: 1..64 characters,
// no '/', '\\', ':', "..", control characters, and not the name of a
// temporary the unit writes (Fcmd_temporary).
bool Fcmd_name_ok(const char* name);
// Whether name is that of a temporary beside its target, ".name.XXXXXX":
// the unit's own while it writes, never listed nor named by the link.
bool Fcmd_temporary(const char* name);
// Whether a file (its device and inode) is one of the unit's own stored
// files, by whatever name it is reached: any file of the database directory
// itself, whatever its name, and the settings files.
bool Fcmd_unit_file(const struct stat& st);
// The NUL-ended name at data[at] within n bytes, or null.
const char* Fcmd_name_at(const uint8_t* data, int n, int at);
// The copy being written replaces its target (with the kept time when the
// set-time flag is set): FE_NONE, or FE_CREATE when it cannot.
uint8_t Fcmd_commit();
uint16_t Fcmd_length(const uint8_t* body);
void Fcmd_set_length(uint8_t* body, int n);

// Server (unit role): 1 when the message, now 863, goes back to its sender.
int File_cmd_server(msg_buf* msg);
// A step the unit refuses as a whole: 1 when the message, now the 863 that
// ends its command (the final step of the command, error FE_REFUSED, the text
// as data), goes back to its sender; 0 for a step that ends nothing.
int File_cmd_refused(msg_buf* msg, const char* text);
// Client (remote-window role): 1 when the message, now 862 addressed to the
// unit's database-interface task, is to be routed.
int File_cmd_client(msg_buf* msg);

// A copy is written beside its target as ".name.XXXXXX"; a unit killed
// meanwhile leaves it behind. At the task's start no copy runs, so every such
// file of the device-file directory is one of those: removed, with one line
// naming them.
void Fcmd_remove_stale_temps();

// The directory reader: names of a directory one by one, "." and ".."
// included; names longer than 260 characters are skipped.
dir_rec* Dir_open(const char* name);
const char* Dir_read(dir_rec* dir);
void Dir_close(dir_rec* dir);
