// Number parsers of typed tokens (console commands, command-line options).
#pragma once
#include <cstdint>

// Decimal with an optional sign; nothing may follow; a result of 0 only from
// a text of zeros ("0", "00"; not "", "-0", "+0"). Bad texts give 0 and set
// *bad; good ones clear it.
int32_t Parse_int_token(const char* text, bool* bad);
uint32_t Parse_uint_token(const char* text, bool* bad);
// Decimal real, or a fraction "a/b" with b not 0; 0 only from "0", "0.0", ".0".
float Parse_real_token(const char* text, bool* bad);
