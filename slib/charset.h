// The display character set: single bytes and double-byte codes (lead byte,
// trail byte) for the Chinese and Japanese pages. Kept low so that every layer
// that converts display text (device descriptions, the clipboard, phrases)
// shares one table.
#pragma once
#include <cstddef>
#include <cstdint>

// Row per byte value: {language mask, kind, page lead}. Kind 0 not displayable,
// 1 special glyph, 2 printable single byte, 3 and more: a lead byte whose kind
// is the Unicode page of its codes (0xFF for the lead 0xFF). The page lead of
// row k is the lead byte that stands for Unicode page k (0: page not shown).
extern const uint8_t (&charset_table)[256][3];

enum { CS_MASK = 0, CS_KIND = 1, CS_LEAD = 2 };

// The special glyph of the plus-minus sign (U+00B1, whose Latin-1 byte is a
// lead byte) takes the byte of the multiplication sign, which the display does
// not show; the arrows left, up, right, down are the special glyphs 127..130.
constexpr uint8_t CS_PLUS_MINUS = 0xD7;

inline bool Is_lead_byte(uint8_t b) { return charset_table[b][CS_KIND] > 2; }

// Display bytes of a Unicode code point for a language: 1 or 2 bytes in out,
// or 0 when the language cannot show it.
int Display_code_of(uint32_t cp, int lang, uint8_t out[2]);
// Code point of a single display byte: a special glyph's, else the byte's.
uint32_t Special_code_point(uint8_t b);
// Code point of a double-byte display code, 0 for a byte that is no lead.
uint32_t Code_point_of(uint8_t lead, uint8_t trail);
// Appends the UTF-8 form of a code point; returns the bytes written (0: no room).
int Put_utf8(char* dst, size_t room, uint32_t cp);
