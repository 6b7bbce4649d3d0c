// Text that reaches a terminal: control characters (other than line feed and
// tab) and DEL are shown as "\xHH", so values, names and command words typed or
// stored by anyone can never move the cursor, recolour or retitle a terminal.
// Names from outside are also escaped and cut for the log.
#pragma once
#include <cstddef>
#include <string>

// Appends text[0..len) to out with every control character escaped.
void Append_terminal_safe(std::string* out, const char* text, size_t len);
std::string Terminal_safe(const char* text);
// Whether a byte is shown escaped.
bool Is_unsafe_for_terminal(unsigned char c);

// A name from outside (a peer's item, service or topic) for a log line or a
// box: cut to at most max characters ("..." marks the cut), then every
// control character, line feed and tab included, and DEL as "\xHH", so a
// name can neither start a line of its own nor fill the log.
constexpr size_t LOG_NAME_MAX = 32;
std::string Log_safe_name(const char* text, size_t max = LOG_NAME_MAX);
