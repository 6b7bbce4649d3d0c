// Display text (the program's 8-bit character set with double-byte codes)
// to and from UTF-16. A byte of class 0, 1 or 2 stands for the character with
// its own code; a lead byte (class above 2) and the byte after it for
// U+(class * 256 + byte), the lead 0xFF for U+(byte * 256). Carriage return
// and line feed become a single line feed both ways.
#pragma once
#include <cstdint>
#include <string>

// Converts at most n bytes of text into wide (room for n + 1 characters) and
// terminates it; the number of wide characters. A lead byte that ends the
// text becomes a carriage return.
int To_wide_text(uint16_t* wide, const char* text, int n);
// Converts until the end or until capacity - 1 bytes and terminates; the
// number of bytes. A character the display cannot show (a single byte of a
// lead class, a page without lead byte, a surrogate) becomes a carriage
// return; a two-byte character that no longer fits ends the conversion.
int From_wide_text(char* buf, const uint16_t* wide, int capacity);
// UTF-8 of display text (titles and texts handed to the host).
std::string Display_text_utf8(const char* text, int n);

// The clipboard's text in the display's character set (installed with a
// display).
void Install_clipboard_charset();
