// Headless host message loop: window records, a posted-message queue, window
// timers and the quit request, driven by the host clock (real or virtual).
#include "platform/loop.h"

#include <csignal>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <poll.h>

#include "platform/clock.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "platform/ui_menu.h"
#include "platform/ui_window.h"

namespace {

struct window_rec {
  host_wnd_proc proc;
  void* user;
  bool alive;
  bool destroying;
  std::string text;
};

struct timer_rec {
  host_wnd wnd;
  uintptr_t id;
  uint32_t period;
  uint32_t due;  // tick-count time of the next expiry
  uint64_t seq;  // set order: ties between equally due timers go first-set first
};

std::vector<window_rec> windows;  // handle = index + 1
std::deque<host_msg> posted;
std::vector<timer_rec> timers;
uint64_t timer_seq = 0;
bool quit_requested = false;
int quit_code = 0;
volatile sig_atomic_t stop_signal = 0;
int modal_depth = 0;
void (*idle_wait)(uint32_t max_ms) = nullptr;
void (*idle_watch)(loop_watch* fds, size_t n, uint32_t max_ms) = nullptr;

struct watch_rec {
  int fd;
  void (*ready)(int fd);     // null: input not watched
  void (*writable)(int fd);  // null: output not watched
};
std::vector<watch_rec> watched;

// Longest wait on the watched descriptors while the idle-wait hook (the
// terminal) also waits for input: it is looked at between such slices.
constexpr uint32_t SHARED_WAIT_SLICE_MS = 20;
// Longest plain sleep of the real clock between looks at a stop signal.
constexpr int64_t SLEEP_SLICE_MS = 250;

watch_rec* Watched(int fd) {
  for (watch_rec& w : watched)
    if (w.fd == fd) return &w;
  return nullptr;
}

// Calls the ready and writable functions of each descriptor marked so.
void Dispatch_ready(const std::vector<loop_watch>& ws) {
  for (const loop_watch& p : ws) {
    // The list may change inside a function: look the fd up again each time.
    if (p.writable)
      if (watch_rec* w = Watched(p.fd); w && w->writable) w->writable(p.fd);
    if (p.ready)
      if (watch_rec* w = Watched(p.fd); w && w->ready) w->ready(p.fd);
  }
}

std::vector<loop_watch> Watch_list() {
  std::vector<loop_watch> ws;
  ws.reserve(watched.size());
  for (const watch_rec& w : watched)
    ws.push_back(loop_watch{w.fd, w.ready != nullptr, w.writable != nullptr, false, false});
  return ws;
}

// Waits for the outside sources at most max_ms of real time (0: one look):
// the watched descriptors and the idle-wait hook; a plain sleep without
// either.
void Wait_sources(uint32_t max_ms) {
  if (watched.empty()) {
    if (idle_wait) idle_wait(max_ms);
    else if (max_ms) poll(nullptr, 0, static_cast<int>(max_ms));
    return;
  }
  std::vector<loop_watch> ws = Watch_list();
  if (idle_watch) {
    idle_watch(ws.data(), ws.size(), max_ms);
    Dispatch_ready(ws);
    return;
  }
  std::vector<pollfd> fds;
  fds.reserve(watched.size());
  for (const watch_rec& w : watched)
    fds.push_back(
        pollfd{w.fd, static_cast<short>((w.ready ? POLLIN : 0) | (w.writable ? POLLOUT : 0)), 0});
  uint32_t slice = max_ms;
  if (idle_wait && slice > SHARED_WAIT_SLICE_MS) slice = SHARED_WAIT_SLICE_MS;
  if (poll(fds.data(), fds.size(), static_cast<int>(slice)) > 0) {
    for (size_t i = 0; i < fds.size(); ++i) {
      const short ended = POLLHUP | POLLERR | POLLNVAL;
      ws[i].ready = (fds[i].revents & (POLLIN | ended)) != 0;
      ws[i].writable = (fds[i].revents & (POLLOUT | ended)) != 0;
    }
    Dispatch_ready(ws);
  }
  if (idle_wait) idle_wait(0);
}

bool Has_sources() { return idle_wait || !watched.empty(); }

window_rec* Find(host_wnd wnd) {
  if (wnd == 0 || wnd > windows.size()) return nullptr;
  window_rec* w = &windows[wnd - 1];
  return w->alive ? w : nullptr;
}

// Signed distance from now to a tick-count time; correct across wrap-around.
int32_t Until(uint32_t when, uint32_t now) { return static_cast<int32_t>(when - now); }

// The earliest timer (index), or -1.
int Earliest_timer(uint32_t now) {
  int best = -1;
  for (size_t i = 0; i < timers.size(); ++i) {
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    int32_t a = Until(timers[i].due, now), b = Until(timers[best].due, now);
    if (a < b || (a == b && timers[i].seq < timers[best].seq)) best = static_cast<int>(i);
  }
  return best;
}

// Turns a due timer into its message and schedules the next expiry. A late
// timer does not catch up with a burst: it waits a full period from now.
void Fire_timer(int i, uint32_t now, host_msg* msg) {
  timer_rec& t = timers[static_cast<size_t>(i)];
  msg->wnd = t.wnd;
  msg->msg = HM_TIMER;
  msg->wparam = t.id;
  msg->lparam = 0;
  uint32_t next = t.due + t.period;
  if (Until(next, now) <= 0) next = now + t.period;
  t.due = next;
}

constexpr int GM_NOTHING = 3;  // internal: nothing ready now

bool Take_posted(host_msg* msg) {
  if (posted.empty()) return false;
  *msg = posted.front();
  posted.pop_front();
  return true;
}

// One step of getting a message that does not wait: a posted message, the
// quit request, or a due timer.
int Take_ready(host_msg* msg, uint32_t now) {
  if (Take_posted(msg)) return GM_MESSAGE;
  if (quit_requested) {
    *msg = host_msg{0, HM_QUIT, static_cast<uintptr_t>(quit_code), 0};
    return GM_QUIT;
  }
  int i = Earliest_timer(now);
  if (i >= 0 && Until(timers[static_cast<size_t>(i)].due, now) <= 0) {
    Fire_timer(i, now, msg);
    return GM_MESSAGE;
  }
  return GM_NOTHING;
}

int Get_message_impl(host_msg* msg, bool has_deadline, uint32_t deadline) {
  for (;;) {
    if (stop_signal && !quit_requested) Post_quit_message(128 + stop_signal);
    uint32_t now = Tick_count_ms();
    if (Take_posted(msg)) return GM_MESSAGE;
    if (quit_requested) {
      *msg = host_msg{0, HM_QUIT, static_cast<uintptr_t>(quit_code), 0};
      return GM_QUIT;
    }
    int i = Earliest_timer(now);
    int64_t wait = -1;  // ms until something can happen; -1 never
    if (i >= 0) {
      int32_t d = Until(timers[static_cast<size_t>(i)].due, now);
      if (d <= 0) {
        Fire_timer(i, now, msg);
        return GM_MESSAGE;
      }
      wait = d;
    }
    if (has_deadline) {
      int32_t d = Until(deadline, now);
      if (d <= 0) {
        *msg = host_msg{0, HM_NULL, 0, 0};
        return GM_DEADLINE;
      }
      if (wait < 0 || d < wait) wait = d;
    }
    if (Clock_is_virtual() && Clock_follows_wall()) {
      // A peer is talking to this program: its time passes as it does for
      // the peer, while the sources are watched.
      uint64_t t0 = Clock_monotonic_ms();
      Wait_sources(wait < 0 ? 1000u : static_cast<uint32_t>(wait));
      Clock_advance_ms(static_cast<uint32_t>(Clock_monotonic_ms() - t0));
      continue;
    }
    if (Clock_is_virtual()) {
      // Outside sources get one look (without waiting) before time jumps.
      if (Has_sources()) {
        size_t before = posted.size();
        Wait_sources(0);
        if (posted.size() != before) continue;
      }
      if (wait < 0) return GM_IDLE;
      Clock_advance_ms(static_cast<uint32_t>(wait));
      continue;
    }
    if (Has_sources()) {
      Wait_sources(wait < 0 ? 1000u : static_cast<uint32_t>(wait));
      continue;
    }
    if (wait < 0) return GM_IDLE;
    // A signal ends the sleep (and is looked at above); a slice bounds the
    // time one that came just before it could be missed.
    poll(nullptr, 0, static_cast<int>(wait < SLEEP_SLICE_MS ? wait : SLEEP_SLICE_MS));
  }
}

}  // namespace

host_wnd Window_create(host_wnd_proc proc, intptr_t create_arg, void* user) {
  if (!proc) return 0;
  windows.push_back(window_rec{proc, user, true, false, {}});
  host_wnd wnd = static_cast<host_wnd>(windows.size());
  Send_message(wnd, HM_CREATE, 0, create_arg);
  return wnd;
}

bool Window_destroy(host_wnd wnd) {
  window_rec* w = Find(wnd);
  if (!w || w->destroying) return false;
  w->destroying = true;
  Send_message(wnd, HM_DESTROY, 0, 0);
  Ui_window_gone(wnd);
  windows[wnd - 1].alive = false;  // the vector may have grown during HM_DESTROY
  for (size_t i = timers.size(); i-- > 0;)
    if (timers[i].wnd == wnd) timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
  for (auto it = posted.begin(); it != posted.end();)
    it = it->wnd == wnd ? posted.erase(it) : it + 1;
  Menu_window_gone(wnd);
  Controls_window_gone(wnd);
  return true;
}

bool Window_exists(host_wnd wnd) { return Find(wnd) != nullptr; }

void* Window_user(host_wnd wnd) {
  window_rec* w = Find(wnd);
  return w ? w->user : nullptr;
}

bool Window_set_text(host_wnd wnd, const char* text) {
  window_rec* w = Find(wnd);
  if (!w) return false;
  w->text = text ? text : "";
  Ui_text_changed(wnd);
  return true;
}

const char* Window_text(host_wnd wnd) {
  window_rec* w = Find(wnd);
  return w ? w->text.c_str() : "";
}

void Window_set_user(host_wnd wnd, void* user) {
  if (window_rec* w = Find(wnd)) w->user = user;
}

intptr_t Send_message(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  window_rec* w = Find(wnd);
  if (!w) return 0;
  host_wnd_proc proc = w->proc;
  return proc(wnd, msg, wparam, lparam);
}

bool Posted_waiting() { return !posted.empty(); }

bool Post_message(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (wnd != 0 && !Find(wnd)) return false;
  posted.push_back(host_msg{wnd, msg, wparam, lparam});
  return true;
}

bool Set_timer(host_wnd wnd, uintptr_t id, uint32_t period_ms) {
  if (!Find(wnd)) return false;
  if (period_ms == 0) period_ms = 1;
  uint32_t now = Tick_count_ms();
  for (timer_rec& t : timers) {
    if (t.wnd == wnd && t.id == id) {
      t.period = period_ms;
      t.due = now + period_ms;
      t.seq = ++timer_seq;
      return true;
    }
  }
  timers.push_back(timer_rec{wnd, id, period_ms, now + period_ms, ++timer_seq});
  return true;
}

bool Kill_timer(host_wnd wnd, uintptr_t id) {
  for (size_t i = 0; i < timers.size(); ++i) {
    if (timers[i].wnd == wnd && timers[i].id == id) {
      timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

int Window_timer_count() { return static_cast<int>(timers.size()); }

int64_t Next_timer_due_ms() {
  uint32_t now = Tick_count_ms();
  int i = Earliest_timer(now);
  if (i < 0) return -1;
  int32_t d = Until(timers[static_cast<size_t>(i)].due, now);
  return d < 0 ? 0 : d;
}

void Post_quit_message(int code) {
  if (!quit_requested) quit_code = code;
  quit_requested = true;
}

bool Quit_requested() { return quit_requested; }
int Quit_code() { return quit_code; }

void Loop_stop_from_signal(int sig) { stop_signal = sig; }
int Loop_stop_signal() { return stop_signal; }

void Modal_enter() { ++modal_depth; }
void Modal_leave() {
  if (modal_depth > 0) --modal_depth;
}
int Modal_depth() { return modal_depth; }

int Get_message(host_msg* msg) { return Get_message_impl(msg, false, 0); }

int Get_message_until(host_msg* msg, uint32_t deadline_ms) {
  return Get_message_impl(msg, true, deadline_ms);
}

bool Peek_message(host_msg* msg) {
  int r = Take_ready(msg, Tick_count_ms());
  return r == GM_MESSAGE || r == GM_QUIT;
}

void Translate_message(const host_msg*) {
  // Key input arrives already translated (the host posts HM_CHAR itself).
}

intptr_t Dispatch_message(const host_msg* msg) {
  if (!msg || msg->wnd == 0) return 0;
  return Send_message(msg->wnd, msg->msg, msg->wparam, msg->lparam);
}

bool Pump_messages() {
  host_msg m;
  if (Has_sources()) Wait_sources(0);  // let outside sources post what they have
  while (!quit_requested) {
    int r = Take_ready(&m, Tick_count_ms());
    if (r != GM_MESSAGE) break;
    Translate_message(&m);
    Dispatch_message(&m);
  }
  return !quit_requested;
}

uint32_t Register_window_message(const char* name) {
  static std::vector<std::string> names;
  if (!name || !*name) return 0;
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (size_t i = 0; i < names.size(); i++)
    if (names[i] == key) return static_cast<uint32_t>(0xC000 + i);
  if (names.size() >= 0x3FFF) return 0;
  names.push_back(key);
  return static_cast<uint32_t>(0xC000 + names.size() - 1);
}

void Loop_set_idle_wait(void (*wait)(uint32_t max_ms)) { idle_wait = wait; }
void Loop_set_idle_watch(void (*wait)(loop_watch* fds, size_t n, uint32_t max_ms)) {
  idle_watch = wait;
}

namespace {

// Sets one interest of fd (null drops it); a descriptor without either is
// no longer watched.
void Set_interest(int fd, void (*fn)(int fd), bool out) {
  if (fd < 0) return;
  watch_rec* w = Watched(fd);
  if (!w) {
    if (!fn) return;
    watched.push_back(watch_rec{fd, nullptr, nullptr});
    w = &watched.back();
  }
  (out ? w->writable : w->ready) = fn;
  if (w->ready || w->writable) return;
  watched.erase(watched.begin() + (w - watched.data()));
}

}  // namespace

void Loop_watch_fd(int fd, void (*ready)(int fd)) {
  if (ready) Set_interest(fd, ready, false);
}

void Loop_unwatch_fd(int fd) { Set_interest(fd, nullptr, false); }

void Loop_watch_fd_out(int fd, void (*writable)(int fd)) {
  if (writable) Set_interest(fd, writable, true);
}

void Loop_unwatch_fd_out(int fd) { Set_interest(fd, nullptr, true); }

int Loop_watched_fd_count() { return static_cast<int>(watched.size()); }

void Loop_reset() {
  windows.clear();
  posted.clear();
  timers.clear();
  quit_requested = false;
  quit_code = 0;
  stop_signal = 0;
  modal_depth = 0;
  idle_wait = nullptr;
  idle_watch = nullptr;
  Menu_reset();
  Controls_reset();
  Ui_script_reset();
  Set_key_modifiers(0);
  watched.clear();
}
