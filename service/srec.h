// Motorola S-records of the firmware image converters: one line decoded, a
// text stream loaded chunk by chunk into an image buffer, and bytes written
// back as records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a load makes: an application image from its compressed S-records, an
// application or a boot program from its S-records. A load that turns out
// not to be S-record text takes the input as an image in its binary form,
// and its kind becomes that image's tag.
enum : int { LOAD_KIND_CMOT = 1, LOAD_KIND_APP_MOT = 2, LOAD_KIND_BOOT_MOT = 3 };
constexpr uint32_t APP_IMAGE_TAG = 0xA774EADE;
constexpr uint32_t BOOT_IMAGE_TAG = 0xB004EADE;
constexpr uint32_t APP_HEADER_SIZE = 32;
constexpr uint32_t BOOT_HEADER_SIZE = 20;

// The longest line read; longer ones fail the load.
constexpr int SREC_LINE_MAX = 60;

// Srec_decode_line's results.
enum : int {
  SREC_ODD_LENGTH = -10001,
  SREC_TOO_SHORT = -10002,
  SREC_NO_S = -10003,
  SREC_BAD_COUNT = -10004,
  SREC_BAD_TYPE = -10005,
  SREC_BAD_DIGIT_OR_SUM = -10006,
};

struct srec_record {
  char type;         // '0'..'9'
  int length;        // data bytes, without address and checksum
  uint32_t address;  // 2, 3 or 4 bytes by type, big-endian in the line
  uint8_t data[SREC_LINE_MAX / 2];
};

// Decodes one line (characters before its first 'S' are skipped): 0, or
// one of the codes above. A record's count must cover its address and
// checksum.
int Srec_decode_line(const char* line, int length, srec_record* rec);
// The text of a decoding result, for messages.
const char* Srec_error_text(int code);

// The header fields of an image while it is built, in host order. A boot
// image uses the first five (its block length and checksum in text_len and
// text_sum).
struct fw_header {
  uint32_t tag, header_size, load_addr, text_len, text_sum, data_addr, data_len, data_sum;
};

// The state of one load: busy from Srec_load_start to Srec_load_finish.
struct srec_loader {
  bool busy;
  int kind;  // a load kind, or a tag once the input is raw
  uint32_t capacity;
  std::vector<uint8_t> buf;  // header area, then the loaded bytes; never past capacity
  fw_header hdr;
  bool mode_known, raw, stored, end_seen;
  bool trailer_seen;  // the compressed form's trailer, after the end record
  uint64_t cur_addr;  // next address of the loaded segment
  int64_t fill_off;   // buffer position minus address
  uint64_t limit;     // no byte may reach this address
  uint64_t fill_end;  // one past the last byte stored
  char line[SREC_LINE_MAX + 1];
  int line_len;
  int lines_decoded;
  int line_no;  // of the line being read, from 1 (CR LF counts once)
  bool last_cr;
  uint64_t bytes_fed;
  // Why the load failed ("" while it has not), and the line it failed on
  // (0: not tied to one).
  std::string error;
  int error_line;
};

// Starts a load of kind into a buffer of capacity bytes (header included);
// false when the loader is busy or the kind is not known.
bool Srec_load_start(srec_loader* l, int kind, uint32_t capacity);
// Feeds the next bytes of the stream: 0, or -1 with the error set (an
// undecodable, over-long or refused record, or raw bytes past the capacity).
// Exactly one end record ends the records: after it only blank lines, text
// outside records and, in a compressed load, its trailer may come; a record
// after it (a second end record too) refuses the load.
int Srec_load_feed(srec_loader* l, const uint8_t* bytes, size_t count);
// One decoded record: 0 go on, 1 the end record, -1 refused (error set).
int Srec_put_data(srec_loader* l, const srec_record& rec);
// Ends the load: a last line without its line end is read too. True when ok,
// something was stored and (for S-record text) the end record came; the
// header fields then hold the segments' lengths (and, for a compressed or
// boot load, their byte sums). Records without their end record (a text cut
// short) fail with the error set. The loader is free again in every case.
bool Srec_load_finish(srec_loader* l, bool ok);

// Appends data as S3 records of up to 20 bytes from address start to out,
// after the header record when asked, then the end record for end_addr (0:
// none) and the compressed form's trailer when asked. With skip_zero_runs a
// run of zero bytes at the start of a record is left out (but never the
// data's first or last byte). Nothing may start within 57 characters of
// capacity (counted from out's size on entry): then out is cut back and the
// result is 0; else the characters appended.
size_t Write_srecords(std::string* out, size_t capacity, const uint8_t* data, size_t len,
                      bool skip_zero_runs, uint32_t start, bool header, uint32_t end_addr,
                      bool trailer);
