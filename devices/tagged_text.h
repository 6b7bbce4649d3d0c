// Tagged text files: device files are read whole into one buffer, converted
// from UTF-8 to the display set, then searched for tags. Positions are
// addresses in the text, end exclusive; every reader stops at a NUL, and a
// null result means "none" (tag missing, no comma, token too long, range end).
#pragma once
#include <cstdint>

enum { READ_FILE_SIZE = 512000, DEVICE_DIR_SIZE = 280, DEVICE_NAME_MAX = 17 };

// The device file reader's record; Tagged_text_reset empties it.
struct tagged_text_rec {
  // The whole text of the last read plus its NUL; valid until the next read.
  char read_file_buffer[READ_FILE_SIZE + 1];
  // Put in front of every device file name; empty: the device-file folder of
  // the database directory (the database directory itself before the flash
  // files are named).
  char device_file_dir[DEVICE_DIR_SIZE];
};
extern tagged_text_rec tagged_text_state;
void Tagged_text_reset();

// The directory device files are read from (ends in '/' or is empty).
const char* Device_dir();
// A plain file name: no '/', '\\', ':', "..", control characters, and not empty.
bool Device_file_name_plain(const char* name);
// A description file name: plain, at most 17 characters, ending .edf or .gdf
// (any case).
bool Device_description_name_ok(const char* name);

// Reads the file (looked up without regard to case) into read_file_buffer and
// NUL-terminates it. With bom, the text goes through Read_text_utf8 and *bom
// notes the bytes read when they began with a byte-order mark (else 0).
// Returns the text length, or -1 (empty buffer) when the name is not plain or
// the file cannot be opened. A longer file is cut at READ_FILE_SIZE.
int Read_device_file(const char* name, int* bom);
int Read_text_utf8(int handle, char* buf, int cap, int* bom);

// UTF-8 to display text in place; returns the new length, -1 for len < 0.
int Utf8_to_internal(char* buf, int len, int cap);
// 1 to 3 UTF-8 bytes of a 16-bit character; returns their count.
int Encode_utf8_char(uint16_t c, char* out);

bool Is_text_blank(uint8_t c);
const char* Skip_blanks(const char* p, const char* end);
const char* Skip_token(const char* p, const char* end);
// The next token, copied with its NUL into out (max + 1 bytes).
const char* Get_next_token(char* out, const char* p, const char* end, int max);
// The token after tag, copied with its NUL into out (max + 1 bytes).
const char* Get_tag_text(char* out, const char* start, const char* end, int max, const char* tag);
// Right after tag's first whole match in [start, end), or none.
const char* Find_tag_end(const char* start, const char* end, const char* tag);
// The first non-blank after tag.
const char* Find_tag_value(const char* start, const char* end, const char* tag);
// The comma-ended field from the first non-blank, copied into out (max + 1
// bytes; a longer field is logged and cut); the position after the comma.
const char* Get_tag_value_text(char* out, const char* p, const char* end, int max);
// After the next c, else end; none when c is a lead byte.
const char* Find_char_after(const char* p, const char* end, char c);
// Replaces each c that starts a character by r; end, or none for lead bytes.
char* Replace_char(char* start, char* end, char c, char r);
