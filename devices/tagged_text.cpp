// Reading device files and taking values out of their text.
#include "devices/tagged_text.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/charset.h"
#include "slib/files.h"
#include "slib/util.h"

tagged_text_rec tagged_text_state;

// Cleared in place: the record is half a megabyte.
void Tagged_text_reset() { memset(&tagged_text_state, 0, sizeof tagged_text_state); }

namespace {

uint8_t Byte(const char* p) { return static_cast<uint8_t>(*p); }
// A kind above 2 marks the first byte of a two-byte character. Scans step by two on it, so its
// second byte is not taken for a comma or a blank.
bool Lead(uint8_t c) { return charset_table[c][CS_KIND] > 2; }

const char* Dir() { return Device_dir(); }

// dir + name, or dir + the entry whose name differs only in case.
bool Device_path(char* out, size_t n, const char* name) {
  const char* dir = Dir();
  if (snprintf(out, n, "%s%s", dir, name) >= static_cast<int>(n)) return false;
  struct stat st;
  if (File_stat(out, &st) == 0) return true;
  struct search {
    char* out;
    size_t n;
    const char* dir;
    const char* name;
    bool found;
  } s{out, n, dir, name, false};
  File_list(
      dir,
      [](const char* entry, void* ctx) {
        auto* s = static_cast<search*>(ctx);
        // The callback cannot stop the listing, so once found is set later entries are passed over
        // and the first match stands.
        if (s->found || Str_icmp(entry, s->name) != 0) return;
        snprintf(s->out, s->n, "%s%s", s->dir, entry);
        s->found = true;
      },
      &s);
  // True even without a match: out still holds the exact path, and opening it is what fails in
  // Read_device_file.
  return true;
}

// The c that starts a character in [p, end) before any NUL, or none.
const char* Find_char(const char* p, const char* end, char c) {
  while (p < end && *p) {
    if (*p == c) return p;
    p += Lead(Byte(p)) ? 2 : 1;
  }
  return nullptr;
}

}  // namespace

const char* Find_tag_end(const char* start, const char* end, const char* tag) {
  // Each byte offset is tried as a start. When a partial match reaches end or a NUL the search is
  // over, since later starts have even less room: for tag "AB" in "xA", the start at A matches one
  // byte and gives none.
  for (const char* s = start;; ++s) {
    int j = 0;
    while (tag[j] && s + j < end && s[j] && s[j] == tag[j]) ++j;
    if (!tag[j]) return s + j;
    if (s + j >= end || !s[j]) return nullptr;
  }
}

namespace {

// Copies the token at p (ended at q) with its NUL when it fits max.
const char* Copy_token(char* out, const char* p, const char* q, int max) {
  // q is null when Skip_token reached the range end, so a token counts only if a blank follows it
  // within the range. A refused token leaves out untouched; one of exactly max bytes fits, its NUL
  // taking byte max + 1.
  if (!p || !q || q - p > max) return nullptr;
  memcpy(out, p, static_cast<size_t>(q - p));
  out[q - p] = '\0';
  return q;
}

}  // namespace

const char* Device_dir() {
  if (tagged_text_state.device_file_dir[0]) return tagged_text_state.device_file_dir;
  return flash_files_state.device_dir[0] ? flash_files_state.device_dir : szDbPath;
}

bool Device_file_name_plain(const char* name) {
  // Two dots are refused anywhere, so even "a..b.edf" fails; with separators refused as well, the
  // name cannot lead out of the directory.
  if (!name || !name[0] || strstr(name, "..")) return false;
  for (const char* p = name; *p; ++p) {
    const uint8_t c = Byte(p);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

bool Device_description_name_ok(const char* name) {
  if (!Device_file_name_plain(name)) return false;
  const size_t n = strlen(name);
  if (n > DEVICE_NAME_MAX || n < 5) return false;
  return Str_icmp(name + n - 4, ".edf") == 0 || Str_icmp(name + n - 4, ".gdf") == 0;
}

int Read_text_utf8(int handle, char* buf, int cap, int* bom) {
  int n = 0;
  while (n < cap) {
    const int got = File_read(handle, buf + n, cap - n);
    if (got <= 0) break;
    n += got;
  }
  // n is noted before conversion, so *bom is the raw byte count including the mark, while the
  // result is the converted length. Without a mark the bytes stay as read.
  if (n >= 3 && memcmp(buf, "\xEF\xBB\xBF", 3) == 0) {
    *bom = n;
    return Utf8_to_internal(buf, n, cap);
  }
  *bom = 0;
  return n;
}

int Read_device_file(const char* name, int* bom) {
  tagged_text_state.read_file_buffer[0] = '\0';
  if (bom) *bom = 0;
  char path[DEVICE_DIR_SIZE + 300];
  if (!Device_file_name_plain(name) || !Device_path(path, sizeof path, name)) return -1;
  const int h = File_open(path, FILE_RDONLY);
  if (h < 0) return -1;
  int n = 0;
  if (bom) {
    n = Read_text_utf8(h, tagged_text_state.read_file_buffer, READ_FILE_SIZE, bom);
  } else {
    while (n < READ_FILE_SIZE) {
      const int got = File_read(h, tagged_text_state.read_file_buffer + n, READ_FILE_SIZE - n);
      if (got <= 0) break;
      n += got;
    }
  }
  File_close(h);
  tagged_text_state.read_file_buffer[n > 0 ? n : 0] = '\0';
  return n;
}

int Utf8_to_internal(char* buf, int len, int cap) {
  if (len < 0) return -1;
  // Reading and writing share buf. No sequence yields more bytes than it takes in, so o stays at
  // or behind i and unread input is not overwritten.
  const uint8_t* in = reinterpret_cast<const uint8_t*>(buf);
  int i = 0, o = 0;
  if (len >= 3 && memcmp(buf, "\xEF\xBB\xBF", 3) == 0) i = 3;
  auto cont = [&](int k) { return in[k] >= 0x80 && in[k] <= 0xBF; };
  while (i < len && o < cap) {
    const uint8_t b = in[i];
    uint32_t ch;
    int used;
    if (b == '\r') {
      ++i;
      continue;
    }
    if (b < 0x80) {
      ch = b, used = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      // A sequence cut off by the end of the text is dropped, and conversion stops there.
      if (i + 2 > len) break;
      // A bad continuation consumes only the lead byte, so the next byte is read afresh: C3 41
      // becomes "~A".
      if (!cont(i + 1)) ch = '~', used = 1;
      else ch = (b & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu), used = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      if (i + 3 > len) break;
      if (!cont(i + 1) || !cont(i + 2)) ch = '~', used = 1;
      else ch = (b & 0x0Fu) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu), used = 3;
    } else if (b >= 0xF0 && b <= 0xFD) {
      used = b <= 0xF7 ? 4 : b <= 0xFB ? 5 : 6;
      if (i + used > len) break;
      ch = '~';
    } else {
      ch = '~', used = 1;  // 80..C1, FE, FF
    }
    i += used;
    if (ch <= 0xFF) {
      // A code up to FF that the display set uses as a lead byte would pair with the character
      // after it, so it becomes '~'.
      buf[o++] = static_cast<char>(Lead(static_cast<uint8_t>(ch)) ? '~' : ch);
      continue;
    }
    if (o + 2 > cap) continue;  // a two-byte result that does not fit is dropped
    const uint8_t hi = static_cast<uint8_t>(ch >> 8), lo = static_cast<uint8_t>(ch);
    const uint8_t lead = charset_table[hi][CS_LEAD];
    // A low byte of zero would end the text early, so the pair is FF and the high byte instead: E2
    // 94 80 is U+2500 and gives FF 25.
    if (lo == 0) {
      buf[o++] = static_cast<char>(0xFF), buf[o++] = static_cast<char>(hi);
    } else if (lead == 0) {
      buf[o++] = '~', buf[o++] = '~';
    } else {
      buf[o++] = static_cast<char>(lead), buf[o++] = static_cast<char>(lo);
    }
  }
  return o;
}

int Encode_utf8_char(uint16_t c, char* out) { return Put_utf8(out, 3, c); }

bool Is_text_blank(uint8_t c) { return c == ' ' || charset_table[c][CS_KIND] <= 1; }

const char* Skip_blanks(const char* p, const char* end) {
  while (p < end && *p && Is_text_blank(Byte(p))) ++p;
  return p < end && *p ? p : nullptr;
}

const char* Skip_token(const char* p, const char* end) {
  while (p < end && !Is_text_blank(Byte(p))) p += Lead(Byte(p)) ? 2 : 1;
  return p < end && *p ? p : nullptr;
}

const char* Get_next_token(char* out, const char* p, const char* end, int max) {
  p = Skip_blanks(p, end);
  return Copy_token(out, p, p ? Skip_token(p, end) : nullptr, max);
}

const char* Get_tag_text(char* out, const char* start, const char* end, int max, const char* tag) {
  const char* p = Find_tag_end(start, end, tag);
  if (p) p = Skip_blanks(p, end);
  return Copy_token(out, p, p ? Skip_token(p, end) : nullptr, max);
}

const char* Find_tag_value(const char* start, const char* end, const char* tag) {
  const char* p = Find_tag_end(start, end, tag);
  return p ? Skip_blanks(p, end) : nullptr;
}

const char* Get_tag_value_text(char* out, const char* p, const char* end, int max) {
  p = Skip_blanks(p, end);
  if (!p) return nullptr;
  // The last field needs its comma too, or it is not returned. A comma at p itself gives an empty
  // field.
  const char* comma = Find_char(p, end, ',');
  if (!comma) return nullptr;
  int n = static_cast<int>(comma - p);
  // Only the copy is cut; the returned position still follows the whole field's comma, so the next
  // call starts at the next field.
  if (n > max) {
    Log_printf("LONG TEXT!: %.*s%s\n", n < 40 ? n : 40, p, n > 40 ? "..." : "");
    n = max;
  }
  Str_copy_mb(out, p, n);
  return comma + 1;
}

const char* Find_char_after(const char* p, const char* end, char c) {
  if (Lead(static_cast<uint8_t>(c))) return nullptr;
  const char* f = Find_char(p, end, c);
  return f ? f + 1 : end;
}

char* Replace_char(char* start, char* end, char c, char r) {
  // A lead byte as r would join with the byte after it and shift the characters that follow.
  if (Lead(static_cast<uint8_t>(c)) || Lead(static_cast<uint8_t>(r))) return nullptr;
  for (char* p = start; p < end && *p; p += Lead(Byte(p)) ? 2 : 1)
    if (*p == c) *p = r;
  return end;
}
