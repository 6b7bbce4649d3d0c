// Key input from a terminal (see terminal.h).
#include "platform/terminal.h"

#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int ESC_WAIT_MS = 40;  // what follows an Esc within this belongs to it

int term_fd = -1;
host_wnd term_target = 0;
termios saved{};
bool restore_registered = false;
key_decoder decoder;
void (*before_wait)() = nullptr;

// Neither switch flushes: keys typed ahead (before the prompt, or for the
// shell after the run) stay in the input queue.
void Restore() {
  if (term_fd >= 0) tcsetattr(term_fd, TCSADRAIN, &saved);
}

void Post_keys(const key_event* keys, int n) {
  for (int i = 0; i < n; i++) Post_message(term_target, keys[i].msg, keys[i].code, 0);
}

// Waits at most ms for input; false on a timeout.
bool Readable(int ms) {
  pollfd p{term_fd, POLLIN, 0};
  int r = poll(&p, 1, ms);
  return r > 0;
}

// Reads what is there and posts its keys; false once the input has ended.
bool Read_keys() {
  unsigned char buf[256];
  ssize_t n = read(term_fd, buf, sizeof buf);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  key_event keys[2];
  for (ssize_t i = 0; i < n; i++) Post_keys(keys, Key_decode(&decoder, buf[i], keys));
  return true;
}

void Wait_for_keys(uint32_t max_ms) {
  if (term_fd < 0) return;
  if (before_wait) before_wait();
  if (!Readable(static_cast<int>(max_ms))) return;
  bool more = Read_keys();
  // An Esc (or part of a sequence) at the end of what arrived: the rest of a
  // sequence comes at once, a lone Esc key does not.
  while (more && decoder.len > 0 && Readable(ESC_WAIT_MS)) more = Read_keys();
  key_event keys[2];
  if (decoder.len > 0) Post_keys(keys, Key_decode_timeout(&decoder, keys));
  if (!more) {
    Post_message(term_target, HM_INPUT_END, 0, 0);
    Terminal_detach();
  }
}

key_event Key(uint32_t code) { return key_event{HM_KEYDOWN, code}; }

}  // namespace

int Key_decode(key_decoder* d, unsigned char byte, key_event out[2]) {
  bool after_cr = d->after_cr;
  d->after_cr = false;
  if (d->len == 0) {
    switch (byte) {
      case 0x1B: d->seq[d->len++] = byte; return 0;
      case '\r':
        d->after_cr = true;
        out[0] = Key(KEY_RETURN);
        return 1;
      case '\n':
        if (after_cr) return 0;
        out[0] = Key(KEY_RETURN);
        return 1;
      case 0x7F:
      case 0x08: out[0] = Key(KEY_BACK); return 1;
      case '\t': out[0] = Key(KEY_TAB); return 1;
      default: out[0] = key_event{HM_CHAR, byte}; return 1;
    }
  }
  if (d->len == 1) {
    if (byte == '[' || byte == 'O') {
      d->seq[d->len++] = byte;
      return 0;
    }
    // Esc and then another key.
    d->len = 0;
    out[0] = Key(KEY_ESCAPE);
    return 1 + Key_decode(d, byte, out + 1);
  }
  // Inside "Esc [" or "Esc O": parameters, then a final byte.
  if (byte >= 0x40 && byte <= 0x7E) {
    bool ss3 = d->seq[1] == 'O';
    const unsigned char* params = d->seq + 2;
    int nparams = d->len - 2;
    d->len = 0;
    uint32_t code = 0;
    switch (byte) {
      case 'A': code = KEY_UP; break;
      case 'B': code = KEY_DOWN; break;
      case 'C': code = KEY_RIGHT; break;
      case 'D': code = KEY_LEFT; break;
      case '~':
        if (!ss3 && nparams == 1 && params[0] == '3') code = KEY_DELETE;
        break;
      default: break;
    }
    if (!code) return 0;
    out[0] = Key(code);
    return 1;
  }
  if (byte < 0x20 || byte > 0x3F || d->len >= static_cast<int>(sizeof d->seq)) {
    d->len = 0;  // not a sequence after all: dropped
    return 0;
  }
  d->seq[d->len++] = byte;
  return 0;
}

int Key_decode_timeout(key_decoder* d, key_event out[2]) {
  bool lone_esc = d->len == 1;
  d->len = 0;
  if (!lone_esc) return 0;
  out[0] = Key(KEY_ESCAPE);
  return 1;
}

bool Terminal_attach(int fd, host_wnd target) {
  if (term_fd >= 0 || !isatty(fd) || tcgetattr(fd, &saved) != 0) return false;
  // A program started in the background must not take the terminal (job
  // control would stop it at its first read).
  if (tcgetpgrp(fd) != getpgrp()) return false;
  termios raw = saved;
  // No echo, no line editing, no input translation; signals stay.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return false;
  term_fd = fd;
  term_target = target;
  decoder = key_decoder{};
  if (!restore_registered) {
    atexit(Restore);
    restore_registered = true;
  }
  Loop_set_idle_wait(Wait_for_keys);
  return true;
}

void Terminal_detach() {
  if (term_fd < 0) return;
  Restore();
  term_fd = -1;
  term_target = 0;
  Loop_set_idle_wait(nullptr);
}

bool Terminal_attached() { return term_fd >= 0; }

void Terminal_set_before_wait(void (*hook)()) { before_wait = hook; }

void Terminal_write(const char* text, size_t len) {
  // To the terminal itself, even when standard output goes elsewhere.
  int fd = term_fd >= 0 ? term_fd : STDOUT_FILENO;
  while (len > 0) {
    ssize_t n = write(fd, text, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    len -= static_cast<size_t>(n);
  }
}
