// Text that reaches a terminal: control characters (other than line feed and
// tab) and DEL are shown as "\xHH", so values, names and command words typed or
// stored by anyone can never move the cursor, recolour or retitle a terminal.
#pragma once
#include <cstddef>
#include <string>

// Appends text[0..len) to out with every control character escaped.
void Append_terminal_safe(std::string* out, const char* text, size_t len);
std::string Terminal_safe(const char* text);
// Whether a byte is shown escaped.
bool Is_unsafe_for_terminal(unsigned char c);
