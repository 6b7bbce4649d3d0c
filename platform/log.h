// The log sink. Pc_printf writes one formatted piece of session output: to the
// session window (standard output when headless) and, when enabled, the log
// file. Log_printf is the same sink for log lines of the kernel and tasks.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>

int Pc_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Log_printf: a format of exactly "%s" logs its argument as it is; any other
// format with a '%' is formatted and cut at LOG_LINE_MAX characters; a format
// without '%' is logged as it is.
constexpr int LOG_LINE_MAX = 2000;
int Log_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int Pc_vprintf(const char* fmt, va_list ap);

// Where the output goes. Standard output is off unless headless asks for it;
// there, control characters and escape sequences are shown escaped ("\x1b").
void Log_set_stdout(bool on);
// Writes to standard output as the log does (message boxes print this way).
void Stdout_write_safe(const char* text, size_t len);
// Called before anything is written to standard output (a typed console
// takes its input line off the screen); null for none.
void Log_set_before_stdout(void (*hook)());
bool Log_open_file(const char* path);  // append; false when it cannot be opened
void Log_close_file();

// Tests and scripts: everything written since the last Log_capture_take().
void Log_capture(bool on);
std::string Log_capture_take();

// The session window of an interactive host receives every piece of output;
// null detaches it.
void Log_set_session_sink(void (*sink)(const char* text));
