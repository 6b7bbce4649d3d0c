// Display text of a calculated point, as alarm and screen texts show it.
#pragma once

constexpr int CAL_DESC_SIZE = 64;  // room for the text, terminator included

// Calculated point n (1..96); with_source: name the board point it reads.
char* Cal_formula_desc_text(char* out, int n, bool with_source);
