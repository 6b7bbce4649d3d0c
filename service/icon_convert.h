// The icon converters of the console: ordinary bitmaps made into one icon
// bitmap of a display type (BMP2BMP), an icon's bitmap saved as a file of
// the icon folder, as it is or made from its small one-bit bitmap (ICON2BMP,
// S1ICON2BMP), and every icon file read back into the icon data source
// (BMP2ICODATA).
#pragma once
#include <string>

#include "slib/tok_reader.h"

// BMP2BMP dest w h source(s): reads its own arguments; one line printed.
bool Cmd_BMP2BMP(tok_reader* tok);

// The icon's bitmap of a type (1..4) written as its icon file; the result
// line (a failure begins "ERROR:").
std::string Cmd_ICON2BMP(int id, int type);
// The same file made from the icon's small one-bit bitmap.
std::string Cmd_S1ICON2BMP(int id, int type);
// ICON2BMP and S1ICON2BMP iconname ([s1|s4|l1|l8]_[icon]).
bool Cmd_ICON2BMP(tok_reader* tok);
bool Cmd_S1ICON2BMP(tok_reader* tok);

// The icon file of an icon and type read and its table appended to out; the
// result line (a failure begins "ERROR:", and nothing is appended).
std::string Bmp_to_icodata(std::string* out, int id, int type);
// BMP2ICODATA: the icon data source rebuilt from every icon file.
bool Cmd_BMP2ICODATA(tok_reader* tok);
