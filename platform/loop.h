// The host's message loop: windows are records with a procedure, messages are
// posted (queued) or sent (called at once), and each window owns timers keyed
// by an identifier. One thread runs all of it.
//
// Quit never ends the process from inside: Post_quit_message sets a sticky
// request that Get_message, Pump_messages and the loops above them report, so
// control unwinds to the program entry, which decides how to end.
#pragma once
#include <cstddef>
#include <cstdint>

typedef uint32_t host_wnd;  // 0 = no window; handles are never reused

// Message numbers of the host (the values of the classic window system, so
// code written against it reads naturally).
enum : uint32_t {
  HM_NULL = 0x0000,
  HM_CREATE = 0x0001,
  HM_DESTROY = 0x0002,
  HM_MOVE = 0x0003,
  HM_SIZE = 0x0005,
  HM_SETFOCUS = 0x0007,
  HM_KILLFOCUS = 0x0008,
  HM_PAINT = 0x000F,
  HM_CLOSE = 0x0010,
  HM_QUIT = 0x0012,
  HM_SHOWWINDOW = 0x0018,
  HM_COPYDATA = 0x004A,
  HM_NCPAINT = 0x0085,
  HM_KEYDOWN = 0x0100,
  HM_KEYUP = 0x0101,
  HM_CHAR = 0x0102,
  HM_INITDIALOG = 0x0110,
  HM_COMMAND = 0x0111,
  HM_SYSCOMMAND = 0x0112,
  HM_TIMER = 0x0113,
  HM_VSCROLL = 0x0115,
  HM_MENUSELECT = 0x011F,
  HM_MOUSEMOVE = 0x0200,
  HM_LBUTTONDOWN = 0x0201,
  HM_LBUTTONUP = 0x0202,
  HM_LBUTTONDBLCLK = 0x0203,
  HM_RBUTTONDOWN = 0x0204,
  HM_MBUTTONDOWN = 0x0207,
  HM_MOUSEWHEEL = 0x020A,
  HM_IME_CHAR = 0x0286,
  HM_USER = 0x0400,
};

// Mouse messages: lparam holds x in the low and y in the high 16 bits (signed,
// client pixels); wparam the buttons and keys held (HM_MOUSEWHEEL: the signed
// wheel delta in its high word, positive away from the user).
enum : uintptr_t { MK_SHIFT = 0x0004, MK_CONTROL = 0x0008 };
constexpr int WHEEL_DELTA = 120;
inline intptr_t Make_point_param(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
inline int Point_x(intptr_t lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
inline int Point_y(intptr_t lparam) { return static_cast<int16_t>((lparam >> 16) & 0xFFFF); }

// Messages registered by name get numbers from 0xC000 on, the same number for
// the same name (compared without regard to case); 0 for an empty name.
uint32_t Register_window_message(const char* name);

struct host_msg {
  host_wnd wnd;  // 0 for a message to the thread (quit, application)
  uint32_t msg;
  uintptr_t wparam;  // timer id for HM_TIMER
  intptr_t lparam;
};

typedef intptr_t (*host_wnd_proc)(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// Windows. Create sends HM_CREATE (lparam = the create argument) before it
// returns; destroy sends HM_DESTROY, kills the window's timers and drops its
// posted messages. Create returns 0 when proc is null.
host_wnd Window_create(host_wnd_proc proc, intptr_t create_arg = 0, void* user = nullptr);
bool Window_destroy(host_wnd wnd);
bool Window_exists(host_wnd wnd);
void* Window_user(host_wnd wnd);
// The window's title or text ("" for a missing window).
bool Window_set_text(host_wnd wnd, const char* text);
const char* Window_text(host_wnd wnd);
void Window_set_user(host_wnd wnd, void* user);

// Sent messages call the procedure at once and return its result (0 for a
// window that does not exist). Posted messages wait in the queue; posting to a
// missing window (other than 0) fails.
intptr_t Send_message(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
bool Post_message(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// Window timers: every period_ms (at least 1) the window gets HM_TIMER with
// wparam = id, until killed. Setting an existing (window, id) replaces its
// period and restarts it. Timers rank below posted messages, and a timer never
// has more than one expiry waiting. Set_timer returns false for a missing
// window; Kill_timer returns false when there is no such timer.
bool Set_timer(host_wnd wnd, uintptr_t id, uint32_t period_ms);
bool Kill_timer(host_wnd wnd, uintptr_t id);
int Window_timer_count();
// Milliseconds until the earliest timer is due (0 when one is due now);
// -1 when no timer runs.
int64_t Next_timer_due_ms();

// Quit.
void Post_quit_message(int code);
bool Quit_requested();
int Quit_code();

// A stop signal (SIGINT, SIGTERM) the program caught; safe to call from its
// handler. The loop's next look asks to quit (code 128 + the signal), so
// every wait, nested ones included, ends at once, not when its time is up.
void Loop_stop_from_signal(int sig);
// The stop signal noted, 0 none.
int Loop_stop_signal();

// Modal depth: message boxes and dialogs run nested loops; code that must not
// act while one is open checks the depth.
void Modal_enter();
void Modal_leave();
int Modal_depth();

// Results of Get_message.
enum : int {
  GM_QUIT = 0,      // the quit request (msg->msg is HM_QUIT)
  GM_MESSAGE = 1,   // a message to dispatch
  GM_DEADLINE = 2,  // Get_message_until: the deadline came first
  GM_IDLE = -1,     // nothing is pending and nothing can ever arrive
};

// Takes the next message, waiting for it. Order: posted messages first, then
// the quit request, then the earliest due timer. When nothing is due, the real
// clock sleeps (or calls the idle-wait hook) until the next timer; the virtual
// clock jumps straight to it. With neither a message nor a timer, and no
// idle-wait hook, the result is GM_IDLE.
int Get_message(host_msg* msg);
// The same, but never waits past the tick-count time deadline_ms: GM_DEADLINE
// once the clock has reached it (the virtual clock is moved to it exactly).
int Get_message_until(host_msg* msg, uint32_t deadline_ms);
// Takes a message only if one is pending now; never waits or moves the clock.
bool Peek_message(host_msg* msg);
// Whether a posted message waits (taking none).
bool Posted_waiting();
void Translate_message(const host_msg* msg);
intptr_t Dispatch_message(const host_msg* msg);

// Dispatches every message pending now (posted ones and due timers), without
// waiting and without running tasks. Returns false once quit is requested.
bool Pump_messages();

// Interactive hosts and transports wait on their own sources while the loop is
// idle: the hook waits at most max_ms (may return early after posting); 0 asks
// for a look without waiting (Pump_messages, and the virtual clock before it
// jumps). Null restores plain sleeping.
void Loop_set_idle_wait(void (*wait)(uint32_t max_ms));

// A host whose wait can also watch descriptors (the toolkit's main loop)
// takes them over: it waits at most max_ms on its own sources and on the
// descriptors together and marks those that became readable or hung up, so
// the loop wakes at once for either. Set, it is used instead of the idle
// wait while descriptors are watched; null restores the shared wait.
struct loop_watch {
  int fd;
  bool want_in;   // in: wait for data (or a hang-up)
  bool want_out;  // in: wait for room to write
  bool ready;     // out: readable or hung up
  bool writable;  // out: room to write, or hung up
};
void Loop_set_idle_watch(void (*wait)(loop_watch* fds, size_t n, uint32_t max_ms));

// Descriptors the loop watches while it waits (the link's sockets): when one
// is readable (or hung up) its function is called, from inside the wait, and
// should post a message rather than act. Watching an fd again replaces its
// function. Watched descriptors keep the loop waiting (it never reports
// GM_IDLE while any is watched on the real clock).
void Loop_watch_fd(int fd, void (*ready)(int fd));
void Loop_unwatch_fd(int fd);
// The same for room to write (a socket whose peer has not read what was
// sent): writable is called once the descriptor takes data again, or has
// hung up. Both interests of one descriptor are independent.
void Loop_watch_fd_out(int fd, void (*writable)(int fd));
void Loop_unwatch_fd_out(int fd);
int Loop_watched_fd_count();

// Drops every window, timer, message, the quit request and the modal depth.
// For tests and for a clean second start in one process.
void Loop_reset();
