// Names of database settings files (".SQX"): at most 8 characters, upper case,
// no directory, with or without the extension.
#pragma once

constexpr int SQX_NAME_SIZE = 13;  // "NNNNNNNN.SQX" and the terminator

// Writes the normalised name of `in` into out (SQX_NAME_SIZE bytes): leading
// blanks and any directory up to the last '\' or '/' are skipped; the name runs
// to '.', a blank or the end; more than 8 characters, or an extension other
// than exactly ".SQX" or ".sqx", give the empty text. With with_ext and a
// non-empty name ".SQX" is appended.
void Normalise_sqx_name(char* out, const char* in, bool with_ext);
