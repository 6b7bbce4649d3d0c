// Unpacking of the packed field lists (see screen_rec.h).
#include "Mmi/objects/screen_rec.h"

// Expands the packed field lists of a screen into full records. Each record starts as a copy of
// the one before it; a set flag bit keeps a member, and a clear bit takes a new value from the
// stream. The streams carry no lengths, so the read order and the record counts must match the
// packed data exactly.
const uint8_t is_tkn_icon[16] = {0, 0, 1, 1};

int32_t Screen_number(const screen_rec* s) { return s ? s->nn * 10000 + s->nnnn : 0; }

// For example, 0xF6 alone gives 9, while 0x01 0x2C gives 300.
uint16_t Unpack_u16(const uint8_t*& p) {
  const uint8_t b = *p++;
  if (b >= 0xF6) return static_cast<uint16_t>(0xFF - b);
  return static_cast<uint16_t>(b << 8 | *p++);
}

void Unpack_f_flds(f_fld* dst, const screen_rec* screen) {
  f_fld prev = {3, 0, 40, 0, 0, 0, 36};
  const uint8_t* p = screen->f_packed;
  for (int i = 0; i < screen->f_count; ++i) {
    const uint8_t flag = *p++;
    f_fld f = prev;
    uint8_t* bytes[6] = {&f.row, &f.col, &f.width, &f.justify, &f.attr, &f.spare};
    for (int b = 0; b < 6; ++b)
      if (!(flag & 1u << b)) *bytes[b] = *p++;
    if (!(flag & 0x40)) f.phrase = Unpack_u16(p);
    dst[i] = prev = f;
  }
}

void Unpack_v_flds(v_fld* dst, const screen_rec* screen) {
  v_fld prev = {};
  prev.row = 1, prev.col = 1, prev.width = 2, prev.attr = 1, prev.token = TKN_ICON, prev.N = 1;
  for (uint8_t& l : prev.links) l = 0xFF;
  const uint8_t* p = screen->v_packed;
  for (int i = 0; i < screen->v_count; ++i) {
    // The first header byte holds bits 16 to 23.
    const uint32_t h = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    p += 3;
    v_fld f = prev;
    uint8_t* bytes[6] = {&f.row, &f.col, &f.width, &f.justify, &f.attr, &f.token};
    for (int b = 0; b < 6; ++b)
      if (!(h & 1u << b)) *bytes[b] = *p++;
    // E and N have no bytes in the stream; a clear bit flips them between 0 and 1.
    if (!(h & 1u << 6)) f.E = f.E == 0 ? 1 : 0;
    if (!(h & 1u << 7)) f.N = f.N == 0 ? 1 : 0;
    uint16_t* words[4] = {&f.pnum, &f.bnum, &f.o, &f.fld_flags};
    for (int b = 0; b < 4; ++b)
      if (!(h & 1u << (8 + b))) *words[b] = Unpack_u16(p);
    for (int b = 0; b < 4; ++b)
      if (!(h & 1u << (12 + b))) f.links[b] = *p++;
    uint16_t* ids[6] = {&f.vif, &f.phrase, &f.gef, &f.puf, &f.arf, &f.enter};
    for (int b = 0; b < 6; ++b)
      if (!(h & 1u << (16 + b))) *ids[b] = Unpack_u16(p);
    // Comes after the link bytes, so it overrides them.
    if (h & 1u << 22)
      for (uint8_t& l : f.links) l = 0xFF;
    // Adds one after any new o was read, so consecutive offsets need no stream bytes.
    if (h & 1u << 23) ++f.o;
    dst[i] = prev = f;
  }
}
