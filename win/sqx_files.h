// Database image files: settings files "*.SQX" and the stored image
// "WINQX.RAM" in the database directory. A file is a description of at most
// 30 characters with its NUL, then a save stream in blocks of 1,000 bytes;
// quick-upload files end with the 16-byte identity of their unit, and
// WINQX.RAM written here ends with an 8-byte check trailer {"QXCK", CRC-32 of
// every byte before it, big-endian}.
#pragma once
#include <cstddef>
#include <cstdint>

struct db_version;

inline constexpr const char* RAM_FILE_NAME = "WINQX.RAM";
constexpr int SQX_DESC_MAX = 30;

// The settings files' record; Reset_sqx_files puts it back as at program
// start.
struct sqx_files_state_rec {
  // The last file saved or loaded (normalised, without extension).
  char sqx_last_name[10] = {};
};
extern sqx_files_state_rec sqx_files_state;
void Reset_sqx_files();

// Writes the database (save mode 2) into the file, through a temporary file
// so a failure keeps the previous one. A description longer than 30
// characters is cut in the caller's buffer. True when the whole file was
// written; every failure shows one message box.
bool Save_sqx_file(const char* name, char* description, bool with_ident);

// Loads a file with the given load mode (mode 5: both passes of an image
// restore). The whole file is checked first; only a sound file is loaded, and
// a load that fails all the same puts the database back as it was. header
// gets the stream's first 16 bytes; in mode 2 with version, a file of a newer
// database version is refused without a message. True when it was loaded.
bool Load_sqx_file(const char* name, uint8_t* header, db_version* version, int mode);

// The settings file of the current unit identity (load), the name for the
// next quick-upload save (save) and an obsolete file of the same unit (del),
// normalised without extension (each at least 13 bytes); returns the release
// word of the file found, 0 when none.
uint16_t Find_sqx_for_db(char* load, char* save, char* del);

// Records a name as the last file used: "Save and Load"/"LastFile" and, in
// the unit role, the window titles.
void Remember_sqx_file(const char* name);

// Whether the contents of a settings file (ram: of WINQX.RAM) are sound: a
// description of at most 30 characters, a whole stream, then nothing but a
// unit identity (settings files) or a valid check trailer (WINQX.RAM).
bool Sqx_file_sound(const uint8_t* data, size_t n, bool ram);

// The path of a file of the database directory: the exact spelling when it
// exists, else an entry whose name differs only in case, else the exact
// spelling. out holds at least 4096 bytes.
void Sqx_path(char* out, const char* name);
