// The log sink: one formatted piece of text goes to the session window (or
// standard output when headless, with control characters escaped), to the log
// file when one is open (as it is), and to the capture buffer of tests.
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/regular_file.h"
#include "platform/safe_text.h"

namespace {

bool to_stdout = false;
FILE* log_file = nullptr;
bool capturing = false;
std::string captured;
void (*session_sink)(const char* text) = nullptr;
void (*before_stdout)() = nullptr;

void Emit(const char* text, size_t len) {
  if (to_stdout) Stdout_write_safe(text, len);
  if (log_file) {
    // Flushed at once: the log must survive an abnormal end of the program.
    fwrite(text, 1, len, log_file);
    fflush(log_file);
  }
  if (capturing) captured.append(text, len);
  if (session_sink) session_sink(text);
}

}  // namespace

void Stdout_write_safe(const char* text, size_t len) {
  if (before_stdout) before_stdout();
  std::string safe;
  Append_terminal_safe(&safe, text, len);
  fwrite(safe.data(), 1, safe.size(), stdout);
  fflush(stdout);
}

void Log_set_before_stdout(void (*hook)()) { before_stdout = hook; }

int Pc_vprintf(const char* fmt, va_list ap) {
  char small[512];
  va_list again;
  va_copy(again, ap);
  int n = vsnprintf(small, sizeof small, fmt, ap);
  if (n < 0) {
    va_end(again);
    return n;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    Emit(small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(big.data(), big.size(), fmt, again);
    Emit(big.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return n;
}

int Pc_printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = Pc_vprintf(fmt, ap);
  va_end(ap);
  return n;
}

int Log_printf(const char* fmt, ...) {
  if (!fmt) return 0;
  va_list ap;
  va_start(ap, fmt);
  const char* text = fmt;
  char line[LOG_LINE_MAX + 1];
  if (strcmp(fmt, "%s") == 0) {
    // The argument is the line itself, whatever its length.
    text = va_arg(ap, const char*);
    if (!text) text = "";
  } else if (strchr(fmt, '%')) {
    vsnprintf(line, sizeof line, fmt, ap);  // longer lines are cut
    text = line;
  }
  va_end(ap);
  // Written as text: a '%' in the line is never read as a format again.
  size_t n = strlen(text);
  Emit(text, n);
  return static_cast<int>(n);
}

void Log_set_stdout(bool on) { to_stdout = on; }

bool Log_open_file(const char* path) {
  Log_close_file();
  if (!path) return false;
  // Only a regular file: a FIFO of that name would hold the run up until
  // something read it.
  const int fd = Regular_open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return false;
  log_file = fdopen(fd, "ab");
  if (!log_file) close(fd);
  return log_file != nullptr;
}

void Log_close_file() {
  if (log_file) fclose(log_file);
  log_file = nullptr;
}

void Log_capture(bool on) {
  capturing = on;
  if (!on) captured.clear();
}

std::string Log_capture_take() {
  std::string out;
  out.swap(captured);
  return out;
}

void Log_set_session_sink(void (*sink)(const char* text)) { session_sink = sink; }
