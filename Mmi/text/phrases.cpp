// The phrase table (see phrases.h).
#include "Mmi/text/phrases.h"

#include <cstring>
#include <memory>

#include "Database/engine/db.h"
#include "Mmi/objects/moi_tables.h"
#include "devices/text_utf8.h"
#include "slib/charset.h"

// Builds and serves a table of text pointers, one per language and phrase id. The first lookup
// creates it if nothing did so before: English texts without bytes above 127 are used in place,
// others are converted into the store, and the other languages start with the English pointers.
// Converted texts are appended at mo_bufloc, which moves only forward here, so pointers handed out
// earlier stay valid. Lookups replace an id or language out of range by 0 before they read the
// table.
const char* const all_langs[NUM_LANGS] = {"Eng", "Spa", "Por", "Ger", "Fre", "Dut", "Chi", "Jap"};
const char* mo_phrase[NUM_LANGS * NUM_PHRASES];
const char* mo_phorig[NUM_LANGS * NUM_PHRASES];
phrase_store_rec phrase_store;

namespace {

// Whole reloads the store keeps room for beyond the built-in texts, each
// replacing every text of every language.
constexpr size_t STORE_RELOADS = 4;
std::unique_ptr<char[]> store;

size_t builtin_bytes() {
  size_t n = 0;
  for (const char* block : ph_eng) {
    const char* p = block;
    // The first block holds ids 0 to 3717 and the second the rest, so the counts are 3718 and 302.
    const int count = block == ph_eng[0] ? LAST_FPH + 1 : NUM_PHRASES - LAST_FPH - 1;
    for (int i = 0; i < count; ++i) {
      p += strlen(p) + 1;
      // A text may be followed, behind its NUL, by a width mark of two bytes: '|' and one
      // character.
      if (*p == '|') p += 2;
    }
    n += static_cast<size_t>(p - block);
  }
  return n;
}

void make_store() {
  if (store) return;
  const size_t b = builtin_bytes();
  // With b = 100000 this is 100000 + 4 * 8 * 100000 + 4096 = 3304096 bytes.
  const size_t size = b + STORE_RELOADS * NUM_LANGS * b + 4096;
  store = std::make_unique<char[]>(size);
  phrase_store.mo_buffer = phrase_store.mo_bufloc = store.get();
  // Two spare bytes stay zero, so a width-mark look past the last text's NUL
  // stays inside the store.
  phrase_store.mo_bufend = phrase_store.mo_buffer + size - 2;
}

// Decodes one character at p (never past its NUL); returns the code point or
// '?' for a malformed sequence, and advances p.
uint32_t decode(const unsigned char*& p) {
  const unsigned char b = *p;
  auto cont = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
  if (b < 0x80) {
    ++p;
    return b;
  }
  if (b >= 0xC2 && b <= 0xDF && cont(p[1])) {
    const uint32_t cp = (b & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    p += 2;
    return cp;
  }
  // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. p[2] is looked at after p[1] has proved to be a
  // continuation byte, so a sequence cut short is not read past the NUL.
  if (b >= 0xE0 && b <= 0xEF && cont(p[1]) && cont(p[2])) {
    const uint32_t cp = (b & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    p += 3;
    return cp;
  }
  // A longer sequence becomes a single '?' and is skipped as a whole, but the loop stops at a NUL
  // inside it.
  int skip = 1;
  if (b >= 0xF0 && b <= 0xF7) skip = 4;
  else if (b >= 0xF8 && b <= 0xFB) skip = 5;
  else if (b >= 0xFC && b <= 0xFD) skip = 6;
  for (int i = 0; i < skip && *p; ++i) ++p;
  return '?';
}

}  // namespace

int Current_language() { return sram_language < NUM_LANGS ? sram_language : 0; }

void Utf8_to_display_text(const char* text, int lang, char* out, size_t* out_len, size_t room) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t n = 0;
  bool full = false;
  while (*p) {
    const uint32_t cp = decode(p);
    uint8_t code[2];
    int len = Display_code_of(cp, lang, code);
    if (len == 0) {
      code[0] = code[1] = '?';
      len = cp > 0xFF ? 2 : 1;
    }
    // The extra 1 keeps a place for the NUL, so room must be at least 1. A two-byte code is
    // written whole or not at all.
    if (n + len + 1 > room) {
      full = true;
      break;
    }
    for (int i = 0; i < len; ++i) out[n++] = static_cast<char>(code[i]);
  }
  out[n] = '\0';
  *out_len = full ? static_cast<size_t>(-1) : n;
}

const char* Utf8_to_display(const char* text, int lang) {
  const char* p = text;
  while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
  if (*p == '\0') return text;
  make_store();
  size_t len;
  const size_t room = static_cast<size_t>(phrase_store.mo_bufend - phrase_store.mo_bufloc);
  if (room == 0) return Get_phrase_in_lang(0, 0);
  Utf8_to_display_text(text, lang, phrase_store.mo_bufloc, &len, room);
  if (len == static_cast<size_t>(-1)) {
    // Uses up the rest, so later texts that need converting get phrase 0 too, even short ones.
    phrase_store.mo_bufloc = phrase_store.mo_bufend;
    return Get_phrase_in_lang(0, 0);
  }
  char* start = phrase_store.mo_bufloc;
  phrase_store.mo_bufloc += len + 1;
  // Phrase_width_mark looks right behind the NUL, so the mark has to move along with the converted
  // text.
  const char* mark = text + strlen(text) + 1;
  if (mark[0] == '|' && phrase_store.mo_bufend - phrase_store.mo_bufloc >= 2) {
    *phrase_store.mo_bufloc++ = '|';
    *phrase_store.mo_bufloc++ = mark[1];
  }
  return start;
}

void Build_phrase_table() {
  make_store();
  for (int lang = 0; lang < NUM_LANGS; ++lang) {
    if (lang > 0) {
      // Only English is built in; the other languages show it.
      for (int id = 0; id < NUM_PHRASES; ++id) mo_phrase[lang * NUM_PHRASES + id] = mo_phrase[id];
      continue;
    }
    const char* p = ph_eng[0];
    for (int id = 0; id < NUM_PHRASES; ++id) {
      if (id == LAST_FPH + 1) p = ph_eng[1];
      mo_phrase[id] = Utf8_to_display(p, 0);
      p += strlen(p) + 1;
      if (*p == '|') p += 2;
    }
  }
  // Copies the pointers, not the texts, and has to follow the loop that fills them.
  memcpy(mo_phorig, mo_phrase, sizeof mo_phrase);
}

const char* Get_phrase_in_lang(int id, int lang) {
  if (id < 0 || id >= NUM_PHRASES) id = 0;
  if (lang < 0 || lang >= NUM_LANGS) lang = 0;
  if (mo_phrase[0] == nullptr) Build_phrase_table();
  return mo_phrase[lang * NUM_PHRASES + id];
}

const char* Phrase_text_current(int id) { return Get_phrase_in_lang(id, Current_language()); }

int Get_phrase_utf8(char* dst, int id, int lang, int max) {
  if (dst == nullptr || max <= 0) return 0;
  const char* t = Get_phrase_in_lang(id, lang);
  int n = 0;
  bool convert = false;
  // The cut counts display bytes, before the conversion: max = 10 takes at most 9 of them.
  while (n < max - 1 && t[n]) {
    const uint8_t b = static_cast<uint8_t>(t[n]);
    if (b > 127 || Is_lead_byte(b)) convert = true;
    dst[n] = t[n];
    ++n;
  }
  dst[n] = '\0';
  return convert ? Convert_text_to_utf8(dst, n, max) : n;
}

char Phrase_width_mark(int id) {
  if (id < 1 || id > LAST_FPH) return 0;
  const char* t = Get_phrase_in_lang(id, 0);
  const char* m = t + strlen(t) + 1;
  return m[0] == '|' ? m[1] : 0;
}

size_t Phrase_store_free() {
  make_store();
  return static_cast<size_t>(phrase_store.mo_bufend - phrase_store.mo_bufloc);
}
