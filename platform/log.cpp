// The log sink: one formatted piece of text goes to the session window (or
// standard output when headless, with control characters escaped), to the log
// file when one is open (as it is), and to the capture buffer of tests.
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/log_flood.h"
#include "platform/regular_file.h"
#include "platform/safe_text.h"

namespace {

bool to_stdout = false;
FILE* log_file = nullptr;
bool capturing = false;
std::string captured;
void (*session_sink)(const char* text) = nullptr;
void (*before_stdout)() = nullptr;

// What was written before any output was chosen (start-up lines such as
// those of the settings that choose it): kept, up to EARLY_MAX bytes, and
// written to each output when it is set up.
constexpr size_t EARLY_MAX = 65536;
std::string early;
bool set_up = false;
bool early_to_stdout = false, early_to_file = false, early_to_sink = false;  // written there

// The floods of lines while requests from outside are served (log_flood.h),
// by format; the least recent makes room for a new format.
struct flood {
  const char* fmt = nullptr;
  uint32_t last = 0;
  int said = 0;
  uint32_t unsaid = 0;
};
constexpr int FLOODS = 64;
flood floods[FLOODS];
int flood_depth = 0;

void Emit(const char* text, size_t len);

// Whether a line of fmt is written now; *note: the flood's last written
// line, which the note after it follows.
bool Flood_pass(const char* fmt, bool* note) {
  *note = false;
  const uint32_t now = Tick_count_ms();
  flood* f = nullptr;
  for (flood& e : floods)
    if (e.fmt == fmt) f = &e;
  if (!f) {
    f = &floods[0];
    for (flood& e : floods)
      if (!e.fmt || now - e.last > now - f->last) f = &e;
    *f = flood{fmt, now, 0, 0};
  } else if (now - f->last >= LOG_FLOOD_QUIET_MS) {
    if (f->unsaid) {
      char line[96];
      const int n =
          snprintf(line, sizeof line, "(%u more lines like the next went unsaid)\n", f->unsaid);
      Emit(line, static_cast<size_t>(n));
    }
    f->said = 0;
    f->unsaid = 0;
  }
  f->last = now;
  if (f->said >= LOG_FLOOD_LINES) {
    ++f->unsaid;
    return false;
  }
  *note = ++f->said == LOG_FLOOD_LINES;
  return true;
}

void Emit(const char* text, size_t len) {
  if (!set_up && early.size() + len <= EARLY_MAX) early.append(text, len);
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

namespace {

int Pc_vprintf_all(const char* fmt, va_list ap) {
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

// The line that follows a flood's last written line.
void Say_unsaid_from_now() {
  char line[96];
  const int k =
      snprintf(line, sizeof line, "(more lines like the last go unsaid until they stop for %u s)\n",
               LOG_FLOOD_QUIET_MS / 1000);
  Emit(line, static_cast<size_t>(k));
}

}  // namespace

int Pc_vprintf(const char* fmt, va_list ap) {
  bool note = false;
  if (flood_depth > 0 && !Flood_pass(fmt, &note)) return 0;
  const int n = Pc_vprintf_all(fmt, ap);
  if (note) Say_unsaid_from_now();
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
  bool note = false;
  if (flood_depth > 0 && !Flood_pass(fmt, &note)) return 0;
  size_t n = strlen(text);
  Emit(text, n);
  if (note) Say_unsaid_from_now();
  return static_cast<int>(n);
}

Log_flood_scope::Log_flood_scope() { ++flood_depth; }
Log_flood_scope::~Log_flood_scope() { --flood_depth; }

void Log_flood_reset() {
  for (flood& e : floods) e = flood{};
}

void Log_set_stdout(bool on) {
  set_up = true;
  if (on && !early_to_stdout && !early.empty()) Stdout_write_safe(early.data(), early.size());
  early_to_stdout = early_to_stdout || on;
  to_stdout = on;
}

bool Log_open_file(const char* path) {
  Log_close_file();
  if (!path) return false;
  // Only a regular file: a FIFO of that name would hold the run up until
  // something read it.
  const int fd = Regular_open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return false;
  log_file = fdopen(fd, "ab");
  if (!log_file) {
    close(fd);
    return false;
  }
  set_up = true;
  if (!early_to_file && !early.empty()) {
    fwrite(early.data(), 1, early.size(), log_file);
    fflush(log_file);
  }
  early_to_file = true;
  return true;
}

void Log_close_file() {
  if (log_file) fclose(log_file);
  log_file = nullptr;
}

void Log_capture(bool on) {
  capturing = on;
  if (!on) captured.clear();
  // Whoever captures chose the output: nothing earlier is written again.
  if (on) {
    set_up = true;
    early.clear();
  }
}

std::string Log_capture_take() {
  std::string out;
  out.swap(captured);
  return out;
}

void Log_set_session_sink(void (*sink)(const char* text)) {
  if (sink && !early_to_sink && !early.empty()) sink(early.c_str());
  if (sink) set_up = early_to_sink = true;
  session_sink = sink;
}
