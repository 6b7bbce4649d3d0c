// The code-to-glyph map (see code_map.h).
#include "Mmi/draw/code_map.h"

#include "Mmi/objects/moi.h"
#include "Mmi/objects/moi_tables.h"
#include "slib/charset.h"

// Gives each display code its glyph index or icon id through one flat table, so a lookup is a
// single array read. Until Build_code_map has run, the zero-initialised map gives 0, a valid glyph
// index, instead of NO_GLYPH.
uint16_t mmicode_map[65536];
uint8_t sb_glyph_codes[NUM_SB_GLYPHS];
const uint16_t* const db_glyph_code_points = dbcs_code_points;
uint16_t db_glyph_codes[NUM_DB_GLYPHS];

void Build_code_map() {
  for (uint16_t& g : mmicode_map) g = NO_GLYPH;
  int n = 0;
  for (int b = 0; b < 256 && n < NUM_SB_GLYPHS; ++b) {
    const uint8_t kind = charset_table[b][CS_KIND];
    if (kind != 1 && kind != 2) continue;
    sb_glyph_codes[n] = static_cast<uint8_t>(b);
    // Double-byte glyphs are numbered from 0 as well, so only the code tells which glyph table an
    // index belongs to.
    mmicode_map[b] = static_cast<uint16_t>(n++);
  }
  for (int i = 0; i < NUM_DB_GLYPHS; ++i) {
    uint8_t code[2];
    // Every listed code point lies in a page the Japanese set shows (the generator checks).
    Display_code_of(dbcs_code_points[i], 7, code);
    db_glyph_codes[i] = static_cast<uint16_t>(code[0] << 8 | code[1]);
    mmicode_map[db_glyph_codes[i]] = static_cast<uint16_t>(i);
  }
  for (int id = FIRST_ICO; id < FIRST_SCN; ++id) {
    const icon_rec* ic = Get_icon_rec(id);
    for (int k = 0; k < ic->images; ++k) mmicode_map[ic->code + k] = static_cast<uint16_t>(id);
  }
}
