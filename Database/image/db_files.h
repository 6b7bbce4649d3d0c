// Block streams in files and memory: the filter that turns a stream file into
// a new stream of what a load mode takes, the backup image in memory, the
// loaded-file fields of the image header, the settings-file name, the unit
// descriptor and the engineering-unit names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int UNIT_DESC_MAX = 30;  // characters of a unit descriptor or file description
constexpr int SQX_FILE_NAME_SIZE = 13;

// Reads the stream at the file's position and writes into out a stream of
// the parameters that load mode takes, re-encoded; *len is the capacity on
// entry and the new stream's length after DB_AOK. Failure: *len 0 and the
// result (DB_BUFLEN out of room, DB_LDFMT malformed or cut short, or a
// prepare result).
int Db_load_file(int handle, uint8_t* out, int32_t* len, int load_mode);

// A backup image in memory: the description (the unit descriptor when it is
// empty) with its NUL, then the backup-set stream in 528-byte blocks. Returns
// its length; 0 when the capacity is 30 bytes or less, the image does not
// fit, *cancel became non-zero, or the stream did not start. A progress
// phrase other than 0 shows "block n" lines (1 stands for 3225).
int32_t Db_save_to_memory(uint8_t* out, int32_t capacity, const volatile int* cancel,
                          int progress_phrase, const char* description);

// Copies a file name (8 characters) and a description (30) into the image
// header's loaded-file fields.
void Db_set_load_info(const char* name, const char* description);

// "%02d%c%c%04d.SQX" from the clock parameters (year % 100, month and day as
// name characters, hhmm); out holds SQX_FILE_NAME_SIZE bytes.
char* Sqx_file_name(char* out);
// '0'..'9' for 0..9, 'A'..'Z' for 10..35, '_' above.
char Sqx_name_char(int n);
// Name of an engineering unit 0..22; other codes give the empty name.
const char* Unit_name_text(int code);

// The unit descriptor: store and unit name (from the stored image before the
// database is ready), at most 30 characters; out holds UNIT_DESC_MAX + 1.
char* Db_unit_desc(char* out);

// A copy of the whole database (image and the homes of every value), so a
// load that fails half-way can be undone.
size_t Db_snapshot_size();
void Db_snapshot_take(uint8_t* out);
void Db_snapshot_restore(const uint8_t* in);

// Set when an edited value is stored on a screen; cleared by a whole save.
extern uint8_t bDbDirty;

// What the files need of the screen engine, installed by it: the progress
// line of a long operation. Null: nothing is shown.
struct db_files_links {
  void (*show_progress)(const char* text);
};
extern db_files_links db_files_link;
