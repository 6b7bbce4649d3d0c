// Display code to glyph: the map the drawing primitives read.
#pragma once
#include <cstdint>

constexpr int NUM_SB_GLYPHS = 146;
constexpr int NUM_DB_GLYPHS = 1019;
constexpr uint16_t NO_GLYPH = 0xFFFF;

// Single-byte codes give their index among the single-byte glyphs, double-byte
// codes (lead * 256 + trail) their index among the double-byte glyphs, and every
// code an icon owns gives the icon's id. NO_GLYPH elsewhere.
extern uint16_t mmicode_map[65536];
// The single-byte glyphs' display codes, in glyph order (every byte of kind 1 or 2).
extern uint8_t sb_glyph_codes[NUM_SB_GLYPHS];
// The double-byte glyphs: Unicode code points and display codes, in glyph order.
extern const uint16_t* const db_glyph_code_points;
extern uint16_t db_glyph_codes[NUM_DB_GLYPHS];

void Build_code_map();
