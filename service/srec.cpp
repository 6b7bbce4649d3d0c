// S-records: the line decoder, the loader that places records in an image
// buffer (an application's text and data segments, or a boot program), and
// the record writer.
#include "service/srec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/mmi_ids.h"
#include "slib/util.h"

namespace {

// Where an application's data segment may begin: a jump of at least
// DATA_JUMP_MIN bytes to one of these addresses starts it.
constexpr uint32_t data_segment_addrs[] = {0x310000, 0x410000, 0x510000, 0x610000};
constexpr uint64_t DATA_JUMP_MIN = 10000;
constexpr uint32_t APP_FIRST_ADDR_MIN = 0x10000;
// A full record is 55 characters with its line break: 4 for type and count, 8 for the address, 40
// for data, 2 for the checksum and 1 for the break.
constexpr int SREC_BYTES_PER_RECORD = 20;
constexpr size_t SREC_WRITE_MARGIN = 57;  // the longest record, trailer or end line
constexpr char SREC_HEADER[] = "S0030000FC\n";
constexpr char SREC_TRAILER[] = "S00000000000000000000000000000000000000000000000000000";

int Hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two hex digits; -1 when either is not one.
int Hex_byte(const char* p) {
  const int hi = Hex_digit(p[0]), lo = Hex_digit(p[1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// 0 marks a type the decoder refuses, such as '4' or '6'.
int Address_bytes(char type) {
  switch (type) {
    case '0':
    case '1':
    case '5':
    case '9': return 2;
    case '2':
    case '8': return 3;
    case '3':
    case '7': return 4;
    default: return 0;
  }
}

void Fail(srec_loader* l, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Fail(srec_loader* l, const char* fmt, ...) {
  if (!l->error.empty()) return;  // the first reason stands
  char text[160];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  l->error = text;
  l->error_line = l->raw ? 0 : l->line_no;
}

// A refused record: the reason, and the display's progress line says the
// upload failed.
int Refuse(srec_loader* l, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int Refuse(srec_loader* l, const char* fmt, ...) {
  char text[96];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  // The text is already formatted; passing it through "%s" keeps a percent sign in it from being
  // read as a format.
  Fail(l, "%s", text);
  Show_progress_phrase(FPH_Upload_failed_);
  return -1;
}

// Stores len bytes at buffer position pos, zero bytes filling any gap.
void Store(srec_loader* l, uint64_t pos, const uint8_t* data, int len) {
  // Callers check the limit first, since this grows the buffer as far as asked. With 100 bytes
  // held, 10 bytes at position 120 make it 130 long, and bytes 100 to 119 are zero.
  if (l->buf.size() < pos + static_cast<uint64_t>(len)) l->buf.resize(pos + len, 0);
  memcpy(l->buf.data() + pos, data, static_cast<size_t>(len));
  if (pos + len > l->fill_end) l->fill_end = pos + len;
}

// Places one data record of an application. The first record fixes the load address and the offset
// from addresses to buffer positions; later records must continue or go upward. cur_addr is the
// address after the last stored byte. Returns 0 when the record was stored or ignored, and -1 when
// it was refused.
int Put_app_data(srec_loader* l, const srec_record& r) {
  const uint64_t addr = r.address;
  if (!l->stored) {
    if (addr < APP_FIRST_ADDR_MIN) return Refuse(l, "SREC: Bad address (%08X)", r.address);
    l->hdr = fw_header{};
    l->hdr.load_addr = r.address;
    l->cur_addr = addr;
    l->fill_end = APP_HEADER_SIZE;
    // Makes the first record land right behind the header. The offset is signed because load
    // addresses are usually larger than the header.
    l->fill_off = static_cast<int64_t>(APP_HEADER_SIZE) - static_cast<int64_t>(addr);
    // The first address that would no longer fit in the buffer.
    l->limit = addr + l->capacity - APP_HEADER_SIZE;
    l->stored = true;
  }
  // 0 can serve as the marker because the first address is at least 0x10000 and accepted addresses
  // only rise.
  if (l->cur_addr == 0) return 0;  // past the compressed blocks: the rest is ignored
  if (addr > l->cur_addr) {
    bool data_start = false;
    for (uint32_t a : data_segment_addrs) data_start = data_start || addr == a;
    // Only the first such jump splits the image. With text from 0x10000 to 0x20000, a record at
    // 0x310000 sets text_len to 0x10000 and goes right behind the text. A jump to 0x30000 keeps
    // the old offset and leaves a gap that Store fills with zeros.
    if (l->hdr.data_addr == 0 && addr - l->cur_addr >= DATA_JUMP_MIN && data_start) {
      // The data segment follows the text directly in the buffer.
      l->hdr.text_len = static_cast<uint32_t>(l->cur_addr - l->hdr.load_addr);
      l->hdr.data_addr = r.address;
      const uint64_t pos = APP_HEADER_SIZE + l->hdr.text_len;
      l->fill_off = static_cast<int64_t>(pos) - static_cast<int64_t>(addr);
      // The offset has changed, so the limit must be worked out again from the room left behind
      // the text.
      l->limit = addr + (l->capacity - pos);
    }
    l->cur_addr = addr;
  } else if (addr < l->cur_addr) {
    // In this kind, a return to the load address before a data segment began ends the stored part:
    // the text length is fixed and this record is not stored.
    if (l->kind == LOAD_KIND_CMOT && l->hdr.data_addr == 0 && r.address == l->hdr.load_addr) {
      l->hdr.text_len = static_cast<uint32_t>(l->cur_addr - l->hdr.load_addr);
      l->cur_addr = 0;
      return 0;
    }
    return Refuse(l, "SREC: Bad sequence (%08x,%08X)", static_cast<uint32_t>(l->cur_addr),
                  r.address);
  }
  // Tested before storing, so the buffer stays within capacity. The second bound keeps the record
  // inside the 32-bit address range.
  if (l->cur_addr + r.length > l->limit || l->cur_addr + r.length > 0x100000000ull)
    return Refuse(l, "SREC: Bad addr,len (%08X,%08X)", static_cast<uint32_t>(l->cur_addr),
                  static_cast<uint32_t>(r.length));
  Store(l, static_cast<uint64_t>(static_cast<int64_t>(l->cur_addr) + l->fill_off), r.data,
        r.length);
  l->cur_addr += r.length;
  return 0;
}

// Boot programs have one segment: a position is the distance from the first address plus the
// header size. Returns as Put_app_data does.
int Put_boot_data(srec_loader* l, const srec_record& r) {
  if (!l->stored) {
    l->hdr = fw_header{};
    l->hdr.load_addr = r.address;
    l->fill_end = BOOT_HEADER_SIZE;
    l->limit = l->capacity;
    l->stored = true;
  }
  const int64_t pos =
      static_cast<int64_t>(r.address) - l->hdr.load_addr + static_cast<int64_t>(BOOT_HEADER_SIZE);
  // Going back or overlapping is refused, while gaps are allowed. After 16 bytes at 0x1000,
  // address 0x1010 fits exactly and 0x1008 is refused. A negative position fails the first test,
  // so the unsigned cast sees none.
  if (pos < static_cast<int64_t>(l->fill_end) || static_cast<uint64_t>(pos) + r.length > l->limit)
    return Refuse(l, "SREC: Bad addr,len (%08X,%08X)", r.address, static_cast<uint32_t>(r.length));
  Store(l, static_cast<uint64_t>(pos), r.data, r.length);
  return 0;
}

// A line after the end record: only the compressed form's trailer may
// follow it (once, as the text's last line); anything else refuses the
// load. 0, or -1.
int After_end(srec_loader* l) {
  const bool trailer = l->kind == LOAD_KIND_CMOT && !l->trailer_seen &&
                       l->line_len == static_cast<int>(sizeof SREC_TRAILER) - 1 &&
                       memcmp(l->line, SREC_TRAILER, sizeof SREC_TRAILER - 1) == 0;
  l->line_len = 0;
  if (trailer) {
    l->trailer_seen = true;
    return 0;
  }
  Fail(l, "a record after the end record");
  return -1;
}

// The line in the buffer, decoded and placed: 0, 1 at the end record, -1.
int Take_line(srec_loader* l) {
  if (l->end_seen || l->trailer_seen) return After_end(l);
  l->lines_decoded++;
  srec_record rec;
  const int len = l->line_len;
  const int rc = Srec_decode_line(l->line, len, &rec);
  // The buffer is released for the next line whatever the outcome; len keeps the length for the
  // digit check below.
  l->line_len = 0;
  // The decoder has one code for two causes, so the characters after the 'S' are checked again to
  // name the right one.
  if (rc == SREC_BAD_DIGIT_OR_SUM) {
    bool digits = true;
    for (int k = 1; k < len; ++k) digits = digits && Hex_digit(l->line[k]) >= 0;
    Fail(l, "%s", digits ? "checksum wrong" : "not a hex digit");
    return -1;
  }
  if (rc != 0) {
    Fail(l, "%s", Srec_error_text(rc));
    return -1;
  }
  return Srec_put_data(l, rec);
}

// Raw input: the bytes as they come, from the buffer's start.
int Feed_raw(srec_loader* l, const uint8_t* bytes, size_t count) {
  // Each chunk goes behind the last one, so fill_end is both the next position and the size so
  // far.
  if (l->fill_end + count > l->capacity) {
    Fail(l, "LOAD: Bad addr,len (%08X,%08X)", static_cast<uint32_t>(l->fill_end),
         static_cast<uint32_t>(count));
    return -1;
  }
  Store(l, l->fill_end, bytes, static_cast<int>(count));
  l->stored = l->fill_end > 0;
  return 0;
}

}  // namespace

const char* Srec_error_text(int code) {
  switch (code) {
    case SREC_ODD_LENGTH: return "odd number of characters";
    case SREC_TOO_SHORT: return "shorter than a record";
    case SREC_NO_S: return "no record";
    case SREC_BAD_COUNT: return "count does not fit the record";
    case SREC_BAD_TYPE: return "unknown record type";
    case SREC_BAD_DIGIT_OR_SUM: return "bad hex digit or checksum";
    default: return "bad record";
  }
}

// Decodes one record, skipping text before the 'S'. "S1051000ABCD72" has count 5: two address
// bytes (0x1000), two data bytes and the checksum. The sender's count must match the line's length
// exactly. type, length and address are set only on success, but data may be partly written on
// failure.
int Srec_decode_line(const char* line, int length, srec_record* rec) {
  // The guard keeps a negative length from becoming a huge size.
  const char* s = static_cast<const char*>(memchr(line, 'S', length > 0 ? length : 0));
  if (!s) return SREC_NO_S;
  length -= static_cast<int>(s - line);
  if (length % 2) return SREC_ODD_LENGTH;
  // The shortest record has 10 characters: type 2, count 2, address 4, checksum 2.
  if (length < 10) return SREC_TOO_SHORT;
  const char type = s[1];
  const int count = Hex_byte(s + 2);
  if (count < 0) return SREC_BAD_DIGIT_OR_SUM;
  if ((length - 2) / 2 - 1 != count) return SREC_BAD_COUNT;
  const int abytes = Address_bytes(type);
  if (!abytes) return SREC_BAD_TYPE;
  // Checked before the loops, which rely on it to stay inside rec->data.
  if (count < abytes + 1 || count - abytes - 1 > static_cast<int>(sizeof rec->data))
    return SREC_BAD_COUNT;
  unsigned sum = static_cast<unsigned>(count);
  uint32_t addr = 0;
  const char* p = s + 4;
  for (int k = 0; k < abytes; ++k, p += 2) {
    const int b = Hex_byte(p);
    if (b < 0) return SREC_BAD_DIGIT_OR_SUM;
    addr = addr << 8 | static_cast<uint32_t>(b);
    sum += static_cast<unsigned>(b);
  }
  const int n = count - abytes - 1;
  for (int k = 0; k <= n; ++k, p += 2) {  // the data, then the checksum
    const int b = Hex_byte(p);
    if (b < 0) return SREC_BAD_DIGIT_OR_SUM;
    if (k < n) rec->data[k] = static_cast<uint8_t>(b);
    sum += static_cast<unsigned>(b);
  }
  // The checksum is the complement of the other bytes' sum, so the total ends in FF: 0x18D + 0x72
  // = 0x1FF in the example above.
  if ((sum & 0xFF) != 0xFF) return SREC_BAD_DIGIT_OR_SUM;
  rec->type = type;
  rec->length = n;
  rec->address = addr;
  return 0;
}

// Refuses while a load is under way, so Srec_load_finish must come first. A successful start
// discards the earlier image and error; the capacity includes the header and must exceed it.
bool Srec_load_start(srec_loader* l, int kind, uint32_t capacity) {
  if (l->busy) return false;
  if (kind != LOAD_KIND_CMOT && kind != LOAD_KIND_APP_MOT && kind != LOAD_KIND_BOOT_MOT)
    return false;
  const uint32_t header = kind == LOAD_KIND_BOOT_MOT ? BOOT_HEADER_SIZE : APP_HEADER_SIZE;
  if (capacity <= header) return false;
  *l = srec_loader{};
  l->busy = true;
  l->kind = kind;
  l->capacity = capacity;
  l->line_no = 1;
  return true;
}

// Returns 1 at an end record, 0 to go on and -1 when refused. Header and count records ('0', '5')
// are accepted without effect.
int Srec_put_data(srec_loader* l, const srec_record& r) {
  switch (r.type) {
    case '1':
    case '2':
    case '3': return l->kind == LOAD_KIND_BOOT_MOT ? Put_boot_data(l, r) : Put_app_data(l, r);
    case '7':
    case '8':
    case '9':
      if (!l->stored) {
        return Refuse(l, "SREC ERROR: no data records");
      }
      l->end_seen = true;
      return 1;
    default: return 0;
  }
}

// Chunks may split the text at any point, because the partial line and the line-break state stay
// in the loader. Null bytes drop the partial line but keep what was stored. After an error,
// further input is refused.
int Srec_load_feed(srec_loader* l, const uint8_t* bytes, size_t count) {
  if (!l->busy) return -1;
  if (!bytes) {
    l->line_len = 0;
    return 0;
  }
  if (!l->error.empty()) return -1;
  if (!l->mode_known && count > 0) {
    // S-record text starts with a record or a line break; anything else is
    // an image in its binary form.
    const uint8_t c = bytes[0];
    l->mode_known = true;
    l->raw = !(c == 'S' || c == '\r' || c == '\n' || c == ' ' || c == '\t');
    // The kind becomes the image tag, so it differs from the one given to Srec_load_start.
    if (l->raw) l->kind = l->kind == LOAD_KIND_BOOT_MOT ? BOOT_IMAGE_TAG : APP_IMAGE_TAG;
  }
  l->bytes_fed += count;
  if (l->raw) return Feed_raw(l, bytes, count);
  for (size_t k = 0; k < count; ++k) {
    const char c = static_cast<char>(bytes[k]);
    if (c == '\r' || c == '\n') {
      if (l->line_len > 0 && Take_line(l) < 0) return -1;
      // CR LF counts as one line, even when split between two chunks. Counting after Take_line
      // makes an error name the line it came from.
      if (c == '\r' || !l->last_cr) l->line_no++;
      l->last_cr = c == '\r';
      continue;
    }
    l->last_cr = false;
    if (l->line_len == 0 && c != 'S') continue;  // text before a record
    if (l->line_len == SREC_LINE_MAX) {
      Fail(l, "longer than %d characters", SREC_LINE_MAX);
      return -1;
    }
    l->line[l->line_len++] = c;
  }
  return 0;
}

// Ends the load whatever the result. ok false abandons it; true is returned only for stored data
// without an error, and for text only once an end record was seen.
bool Srec_load_finish(srec_loader* l, bool ok) {
  if (!l->busy) return false;
  l->busy = false;
  // The last line may lack a line break, so it is still waiting in the buffer.
  if (ok && !l->raw && l->line_len > 0 && l->error.empty()) ok = Take_line(l) >= 0;
  if (!ok || !l->error.empty()) return false;
  if (!l->stored) return false;
  // A text cut short (at a record's end, so every record reads well) has
  // lost its end record: never taken as a whole program.
  if (!l->raw && !l->end_seen) {
    Fail(l, "no end record: the text ends before the program does");
    l->error_line = 0;
    return false;
  }
  if (l->raw) return true;  // the bytes are an image; its own header says the rest
  fw_header& h = l->hdr;
  h.tag = static_cast<uint32_t>(l->kind);
  const uint8_t* b = l->buf.data();
  if (l->kind == LOAD_KIND_BOOT_MOT) {
    h.header_size = BOOT_HEADER_SIZE;
    h.text_len = static_cast<uint32_t>(l->fill_end - BOOT_HEADER_SIZE);
    h.text_sum = static_cast<uint32_t>(Byte_sum(b + BOOT_HEADER_SIZE, h.text_len));
    return true;
  }
  h.header_size = APP_HEADER_SIZE;
  const uint32_t loaded = static_cast<uint32_t>(l->fill_end - APP_HEADER_SIZE);
  // Without a split the whole load is text. Otherwise the rest is data: 0x14000 loaded bytes with
  // a text_len of 0x10000 leave a data_len of 0x4000.
  if (h.text_len == 0) h.text_len = loaded;
  else if (h.data_addr) h.data_len = loaded - h.text_len;
  if (l->kind != LOAD_KIND_APP_MOT) {
    h.text_sum = static_cast<uint32_t>(Byte_sum(b + APP_HEADER_SIZE, h.text_len));
    h.data_sum = static_cast<uint32_t>(Byte_sum(b + APP_HEADER_SIZE + h.text_len, h.data_len));
  }
  return true;
}

// Appends data to out as S3 records and returns the number of characters added. On failure out is
// cut back to its old length and 0 is returned. capacity limits the added part, not what out
// already held.
size_t Write_srecords(std::string* out, size_t capacity, const uint8_t* data, size_t len,
                      bool skip_zero_runs, uint32_t start, bool header, uint32_t end_addr,
                      bool trailer) {
  const size_t base = out->size();
  // Asks for the full margin before each piece, whatever its real length. With a capacity of 100,
  // a second record after a full one is refused, since 55 + 57 is 112.
  auto room = [&] { return out->size() - base + SREC_WRITE_MARGIN <= capacity; };
  auto fail = [&] {
    out->resize(base);
    return static_cast<size_t>(0);
  };
  char rec[80];
  if (header) {
    if (!room()) return fail();
    *out += SREC_HEADER;
  }
  uint32_t addr = start;
  for (size_t i = 0; i < len;) {
    if (!room()) return fail();
    // Skips zeros only where a record would begin; zeros inside a record are written. The first
    // byte is kept so that the text begins at the start address.
    if (skip_zero_runs && data[i] == 0 && i > 0) {
      while (i < len && data[i] == 0) i++, addr++;
      // With 20 nonzero bytes and then 30 zeros, i reaches 50 and steps back to 49, giving a
      // one-byte record at start + 49.
      if (i == len) i--, addr--;  // the last byte is written: the length survives
    }
    const size_t n = len - i < SREC_BYTES_PER_RECORD ? len - i : SREC_BYTES_PER_RECORD;
    // The count covers four address bytes and the checksum besides the data: 25 for a full record.
    const unsigned count = static_cast<unsigned>(n) + 5;
    unsigned sum = count + (addr >> 24) + (addr >> 16 & 0xFF) + (addr >> 8 & 0xFF) + (addr & 0xFF);
    int at = snprintf(rec, sizeof rec, "S3%02X%08X", count, addr);
    for (size_t k = 0; k < n; ++k) {
      at += snprintf(rec + at, sizeof rec - at, "%02X", data[i + k]);
      sum += data[i + k];
    }
    snprintf(rec + at, sizeof rec - at, "%02X\n", ~sum & 0xFF);
    *out += rec;
    i += n;
    addr += static_cast<uint32_t>(n);
  }
  // An end address of 0 writes no end record, and Srec_load_finish refuses such a text.
  if (end_addr) {
    if (!room()) return fail();
    const unsigned sum =
        5 + (end_addr >> 24) + (end_addr >> 16 & 0xFF) + (end_addr >> 8 & 0xFF) + (end_addr & 0xFF);
    snprintf(rec, sizeof rec, "S705%08X%02X\n", end_addr, ~sum & 0xFF);
    *out += rec;
  }
  // The trailer has no line break, so nothing can follow it on a line of its own.
  if (trailer) {
    if (!room()) return fail();
    *out += SREC_TRAILER;
  }
  return out->size() - base;
}
