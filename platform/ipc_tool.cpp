// The program's side of the copy-data channel (see ipc_tool.h): the
// listening socket, the one linked tool, sends that wait for their answers,
// and the tool's records delivered from the message loop.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/clock.h"
#include "platform/ipc_tool.h"
#include "platform/log.h"
#include "platform/profile.h"

namespace {

// Messages of the channel's own window.
constexpr uint32_t HM_TOOL_READY = HM_USER + 0x7E20;  // wparam: the socket to serve
constexpr uintptr_t HELLO_TIMER = 1;
constexpr int LISTEN_BACKLOG = 4;
constexpr size_t READ_CHUNK = 65536;

// Owns a copy of the record's bytes, because the buffer they were parsed from is shifted or
// cleared before the record is delivered.
struct queued {
  uint32_t code;
  std::vector<uint8_t> data;
};

// One connection: saying hello, then linked.
struct peer_rec {
  int fd = -1;
  // Tells this connection from a later one that got the same descriptor number; Deliver_waiting
  // relies on it.
  int id = 0;
  bool linked = false;
  long pid = 0;
  std::vector<uint8_t> in;
  std::deque<queued> waiting;  // the tool's records not delivered yet
};

struct link_rec {
  int listen_fd = -1;
  std::string path;
  // Device and inode of the socket file this program bound, so that Tool_link_close removes that
  // file and not one put at the path later.
  dev_t dev = 0;
  ino_t ino = 0;
  host_wnd target = 0;
  host_wnd own = 0;
  std::string window_class, title;
  peer_rec peer;
  // Carried over by Tool_link_close, so a link opened later does not repeat an id.
  int next_id = 1;
  bool holding = false;  // the virtual clock follows the wall clock
  // Set while Deliver_waiting runs, so a nested call cannot deliver a later record before the
  // current one is answered.
  bool delivering = false;
  // Set while Tool_link_send waits; a second send then gets TOOL_NO_PEER, since the two could not
  // tell their answers apart.
  bool sending = false;
};

link_rec tl;
uint32_t wait_ms = TOOL_WAIT_MS;
long peer_uid = -1;

intptr_t Own_proc(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);

bool Ensure_window() {
  if (!Window_exists(tl.own)) tl.own = Window_create(Own_proc);
  return tl.own != 0;
}

// A watched socket is served from the loop's dispatch.
void Fd_ready(int fd) {
  // The descriptor stays unwatched until its message has been handled, so one arrival posts one
  // message. Own_proc and Serve_peer put the watch back.
  Loop_unwatch_fd(fd);
  if (Ensure_window()) Post_message(tl.own, HM_TOOL_READY, static_cast<uintptr_t>(fd), 0);
}

void Hold(bool on) {
  if (tl.holding == on) return;
  tl.holding = on;
  Clock_hold_wall(on);
}

// Works with no peer too. Records still waiting for delivery are discarded, and code holding a
// reference to tl.peer then sees fd -1 and linked false.
void Drop_peer() {
  peer_rec& p = tl.peer;
  if (p.fd >= 0) {
    Loop_unwatch_fd(p.fd);
    close(p.fd);
  }
  if (Window_exists(tl.own)) Kill_timer(tl.own, HELLO_TIMER);
  p = peer_rec{};
  Hold(false);
}

// Ends the link, with the one line that says why.
void End_link(const char* why) {
  Log_printf("Wren: %s: link closed\n", why);
  Drop_peer();
}

bool Is_own_uid(int fd, unsigned* uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  *uid = cred.uid;
  const long want = peer_uid >= 0 ? peer_uid : static_cast<long>(geteuid());
  return static_cast<long>(cred.uid) == want;
}

long Pid_of(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 ? cred.pid : 0;
}

uint64_t Left_ms(uint64_t deadline) {
  const uint64_t now = Clock_monotonic_ms();
  return deadline > now ? deadline - now : 0;
}

// Above 0 when the descriptor is ready or hung up, 0 when the deadline has passed, below 0 on a
// poll error. A deadline already past still polls once without waiting.
int Wait_fd(int fd, short events, uint64_t deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const uint64_t left = Left_ms(deadline);
    // poll takes an int, so a long wait is cut into slices: with 150000 ms left they are 60000,
    // 60000 and 30000, and the loop goes on after each slice that ends early.
    const int r = poll(&p, 1, static_cast<int>(left > 60000 ? 60000 : left));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0 && Left_ms(deadline) > 0) continue;
    return r;
  }
}

// Results of the socket helpers.
enum { IO_OK, IO_LATE, IO_GONE };

// IO_OK means all n bytes were handed to the socket. After IO_LATE or IO_GONE part of them may
// have gone out, so the stream is no longer at a record boundary and the callers drop the
// connection.
int Write_all(int fd, const uint8_t* p, size_t n, uint64_t deadline) {
  while (n > 0) {
    // MSG_NOSIGNAL turns a closed far end into an error return instead of SIGPIPE. MSG_DONTWAIT
    // leaves the waiting to Wait_fd, which knows the deadline.
    const ssize_t w = send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int r = Wait_fd(fd, POLLOUT, deadline);
      if (r == 0) return IO_LATE;
      if (r < 0) return IO_GONE;
      continue;
    }
    return IO_GONE;
  }
  return IO_OK;
}

// Header and body share one deadline. With len 0 just the header goes out and data is not touched.
int Write_record(int fd, uint32_t code, const uint8_t* data, size_t len, uint64_t deadline) {
  uint8_t head[TOOL_HEAD_SIZE];
  Tool_write_head(head, code, static_cast<uint32_t>(len));
  const int r = Write_all(fd, head, sizeof head, deadline);
  return r == IO_OK && len ? Write_all(fd, data, len, deadline) : r;
}

int Write_answer(int fd, uint32_t value, uint64_t deadline) {
  uint8_t b[TOOL_ANSWER_SIZE];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  return Write_record(fd, Tool_code(TOOL_KIND_ANSWER, 0), b, sizeof b, deadline);
}

// Reads what the socket has now (without waiting): IO_OK (maybe nothing),
// IO_GONE when the tool closed its end.
int Read_now(peer_rec* p) {
  uint8_t buf[READ_CHUNK];
  for (;;) {
    const ssize_t n = recv(p->fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      p->in.insert(p->in.end(), buf, buf + n);
      // Bounds one call: a buffer of 65535 bytes can grow by one more recv to at most 131071.
      if (p->in.size() >= READ_CHUNK) return IO_OK;  // the rest on the next look
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return IO_OK;
    return IO_GONE;
  }
}

// Waits until the deadline for more bytes: IO_OK, IO_LATE or IO_GONE (the
// tool closed its end and nothing more came).
int Read_wait(peer_rec* p, uint64_t deadline) {
  const int r = Wait_fd(p->fd, POLLIN, deadline);
  if (r == 0) return IO_LATE;
  if (r < 0) return IO_GONE;
  const size_t before = p->in.size();
  // Bytes that came just before the close count as success; the next call, finding nothing new,
  // reports IO_GONE.
  if (Read_now(p) == IO_GONE && p->in.size() == before) return IO_GONE;
  return IO_OK;
}

// The next whole record of the tool into *r (its bytes copied out): 1, 0
// none yet, -1 a record over the limit (the link is ended).
int Take_record(peer_rec* p, queued* r) {
  tool_record rec;
  size_t used = 0;
  const int got = Tool_read_record(p->in.data(), p->in.size(), TOOL_FROM_TOOL_MAX, &rec, &used);
  if (got == TOOL_READ_MORE) return 0;
  if (got == TOOL_READ_BAD) {
    char why[96];
    // The count is there to be read: Tool_read_record returns TOOL_READ_BAD only once all 8 header
    // bytes have arrived. The text is built before End_link, which clears the buffer.
    const uint32_t count = static_cast<uint32_t>(p->in[4]) | p->in[5] << 8 | p->in[6] << 16 |
                           static_cast<uint32_t>(p->in[7]) << 24;
    snprintf(why, sizeof why, "a record of %u bytes from the tool (at most %zu)", count,
             TOOL_FROM_TOOL_MAX);
    End_link(why);
    return -1;
  }
  r->code = rec.code;
  r->data.assign(rec.data, rec.data + rec.count);
  p->in.erase(p->in.begin(), p->in.begin() + static_cast<std::ptrdiff_t>(used));
  return 1;
}

// A record of the tool that is not an answer waits for delivery; false
// (the link ended) when it is a hello or too many wait.
bool Queue_record(queued&& r) {
  if (Tool_kind(r.code) == TOOL_KIND_HELLO) {
    End_link("a second hello from the tool");
    return false;
  }
  if (tl.peer.waiting.size() >= TOOL_QUEUE_MAX) {
    End_link("more than 64 records of the tool wait for delivery");
    return false;
  }
  tl.peer.waiting.push_back(std::move(r));
  return true;
}

// The hello of a connection that has not said it yet, from what has
// arrived: 1 linked, 0 not there yet, -1 refused (the connection is gone).
int Check_hello() {
  // Works on the buffered bytes and writes the 1 or 0 the tool waits for. Records behind the hello
  // are queued, not delivered, so that a caller such as Tool_link_peer does not enter the window
  // procedure.
  peer_rec& p = tl.peer;
  queued r;
  const int got = Take_record(&p, &r);
  if (got <= 0) return got;
  const tool_record rec{r.code, static_cast<uint32_t>(r.data.size()), r.data.data()};
  std::string cls, title;
  const uint64_t by = Clock_monotonic_ms() + wait_ms;
  // Both strings are compared whole, while a hello carries at most 12 and 40 bytes of them, so a
  // longer class or title given to Tool_link_open finds no match.
  if (!Tool_read_hello(rec, &cls, &title) || cls != tl.window_class || title != tl.title) {
    if (Tool_kind(r.code) == TOOL_KIND_HELLO)
      Log_printf(
          "Wren: a program whose window is \"%.40s\" of class \"%.12s\" is not the tool: "
          "refused\n",
          title.c_str(), cls.c_str());
    else Log_printf("Wren: a program that did not begin with its hello refused\n");
    Write_answer(p.fd, 0, by);
    Drop_peer();
    return -1;
  }
  // Answered before linked is set, so a tool that does not take the answer never counts as linked.
  if (Write_answer(p.fd, 1, by) != IO_OK) {
    End_link("the tool did not take the answer to its hello");
    return -1;
  }
  p.linked = true;
  if (Window_exists(tl.own)) Kill_timer(tl.own, HELLO_TIMER);
  // What came with the hello waits for delivery.
  while (p.fd >= 0) {
    queued more;
    const int m = Take_record(&p, &more);
    if (m < 0) return -1;
    if (m == 0) break;
    if (Tool_kind(more.code) == TOOL_KIND_ANSWER) {
      End_link("an answer from the tool that nothing asked for");
      return -1;
    }
    if (!Queue_record(std::move(more))) return -1;
  }
  return 1;
}

void Refuse(int fd, const char* why) {
  Log_printf("Wren: %s: refused\n", why);
  Write_answer(fd, 0, Clock_monotonic_ms() + 100);
  close(fd);
}

// Takes the connections waiting on the socket.
void Accept_all() {
  for (;;) {
    const int fd = accept4(tl.listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // A connection given up before it was accepted must not hide those behind it; other errors,
      // such as EAGAIN on an empty queue, end the pass.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    unsigned uid = 0;
    if (!Is_own_uid(fd, &uid)) {
      char why[64];
      snprintf(why, sizeof why, "a program of user %u", uid);
      Refuse(fd, why);
      continue;
    }
    if (tl.peer.fd >= 0) {
      Refuse(fd, tl.peer.linked ? "a second tool while one is linked"
                                : "a second tool while one says hello");
      continue;
    }
    peer_rec& p = tl.peer;
    p.fd = fd;
    p.id = tl.next_id++;
    p.pid = Pid_of(fd);
    // The clock is held from the connect on, before the hello is known; Drop_peer releases it if
    // the hello fails.
    Hold(true);
    if (Ensure_window()) Set_timer(tl.own, HELLO_TIMER, wait_ms);
    Loop_watch_fd(fd, Fd_ready);
  }
}

// Hands records to the window one at a time, in order of arrival, and writes each result back
// before the next. The window procedure may end the link, so tl.peer is looked at afresh on each
// pass.
void Deliver_waiting() {
  if (tl.delivering) return;
  tl.delivering = true;
  while (tl.peer.linked && !tl.peer.waiting.empty()) {
    const int id = tl.peer.id;
    // Moved out of the queue first: rec points into r, which stays valid even if the handler drops
    // the peer and its queue.
    queued r = std::move(tl.peer.waiting.front());
    tl.peer.waiting.pop_front();
    const tool_record rec{r.code, static_cast<uint32_t>(r.data.size()), r.data.data()};
    const intptr_t answer = Send_message(tl.target, HM_COPYDATA, static_cast<uintptr_t>(id),
                                         reinterpret_cast<intptr_t>(&rec));
    // The record's handling may have ended the tl.
    if (!tl.peer.linked || tl.peer.id != id) break;
    // The low 32 bits of the result are the answer: -1 goes out as 0xFFFFFFFF.
    const int w =
        Write_answer(tl.peer.fd, static_cast<uint32_t>(answer), Clock_monotonic_ms() + wait_ms);
    if (w == IO_LATE) End_link("the tool took no answer in time");
    else if (w == IO_GONE) End_link("the tool has gone");
  }
  tl.delivering = false;
}

// What the tool has sent since the last look.
void Serve_peer() {
  peer_rec& p = tl.peer;
  if (p.fd < 0) return;
  const int fd = p.fd;
  // A close is noted here but acted on last, so records sent just before it still reach the
  // window.
  const bool gone = Read_now(&p) == IO_GONE;
  if (!p.linked) {
    const int h = Check_hello();
    if (h < 0) return;
    if (h == 0) {
      if (gone) Drop_peer();  // it never said hello
      else Loop_watch_fd(fd, Fd_ready);
      return;
    }
  } else {
    for (;;) {
      queued r;
      const int got = Take_record(&p, &r);
      if (got < 0) return;
      if (got == 0) break;
      if (Tool_kind(r.code) == TOOL_KIND_ANSWER) {
        End_link("an answer from the tool that nothing asked for");
        return;
      }
      if (!Queue_record(std::move(r))) return;
    }
  }
  Deliver_waiting();
  // Delivery may have ended the link, and a descriptor that is closed must not be watched again.
  if (tl.peer.fd != fd) return;
  if (gone) {
    End_link("the tool has gone");
    return;
  }
  Loop_watch_fd(fd, Fd_ready);
}

intptr_t Own_proc(host_wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_TOOL_READY) {
    const int fd = static_cast<int>(wparam);
    // The message may be older than a close, so its descriptor is matched against the current
    // ones; the test against 0 keeps -1 from matching an empty slot.
    if (fd == tl.listen_fd && fd >= 0) {
      Accept_all();
      Loop_watch_fd(fd, Fd_ready);
    } else if (fd == tl.peer.fd && fd >= 0) {
      Serve_peer();
    }
  } else if (msg == HM_TIMER && wparam == HELLO_TIMER) {
    Kill_timer(tl.own, HELLO_TIMER);
    if (tl.peer.fd >= 0 && !tl.peer.linked) {
      Log_printf("Wren: a program that said no hello in %u ms: refused\n", wait_ms);
      Drop_peer();
    }
  }
  return 0;
}

// Whether a process is listening at sa, found by connecting without waiting. EAGAIN means its
// queue of pending connections is full, so someone is there; a refused connect means the file has
// no listener.
bool Live_socket(const sockaddr_un& sa) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool live = connect(probe, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ||
                    errno == EAGAIN || errno == EINPROGRESS;
  close(probe);
  return live;
}

// The directory of the sockets, made when missing; why it cannot be used,
// null when it can.
const char* Dir_problem(const std::string& dir) {
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 && errno == ENOENT) {
    Profile_make_dir();
    mkdir(dir.c_str(), 0700);
  }
  if (lstat(dir.c_str(), &st) != 0) return strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  if (st.st_uid != geteuid()) return "not owned by this user";
  // One group or other bit is enough to refuse: 0750 & 077 is 050, while 0700 & 077 is 0.
  if (st.st_mode & 077) return "open to group or other (must be mode 0700)";
  return nullptr;
}

}  // namespace

bool Tool_link_open(const char* name, host_wnd wnd, const char* window_class, const char* title) {
  Tool_link_close();
  const std::string dir = Tool_link_dir();
  if (dir.empty()) {
    Log_printf("Wren: no settings directory for the tool's socket: no tool link\n");
    return false;
  }
  if (const char* why = Dir_problem(dir)) {
    Log_printf("Wren: socket directory %s refused: %s: no tool link\n", dir.c_str(), why);
    return false;
  }
  const std::string path = dir + "/" + name;
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  // An equal size is refused too, since the copy below needs room for the final zero byte.
  if (path.size() >= sizeof sa.sun_path) {
    Log_printf("Wren: socket path %s too long: no tool link\n", path.c_str());
    return false;
  }
  memcpy(sa.sun_path, path.c_str(), path.size() + 1);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      Log_printf("Wren: %s is not a socket: no tool link\n", path.c_str());
      return false;
    }
    if (Live_socket(sa)) {
      Log_printf("Wren: %s is held by another running program: no tool link\n", path.c_str());
      return false;
    }
    unlink(path.c_str());  // left behind by a program that has ended
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // The order matters: until listen, connects are refused, so the mode is 0600 before anyone can
  // get in. The last lstat fetches the identity that Tool_link_close compares.
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(fd, LISTEN_BACKLOG) != 0 ||
      lstat(path.c_str(), &st) != 0) {
    Log_printf("Wren: socket %s cannot be made: %s: no tool link\n", path.c_str(), strerror(errno));
    if (fd >= 0) close(fd);
    return false;
  }
  tl.listen_fd = fd;
  tl.path = path;
  tl.dev = st.st_dev;
  tl.ino = st.st_ino;
  tl.target = wnd;
  tl.window_class = window_class;
  tl.title = title;
  Ensure_window();
  Loop_watch_fd(fd, Fd_ready);
  return true;
}

void Tool_link_close() {
  Drop_peer();
  if (tl.listen_fd >= 0) {
    Loop_unwatch_fd(tl.listen_fd);
    close(tl.listen_fd);
    struct stat st;
    // A file with another identity at this path was put there by someone else and stays.
    if (lstat(tl.path.c_str(), &st) == 0 && st.st_dev == tl.dev && st.st_ino == tl.ino)
      unlink(tl.path.c_str());
  }
  const host_wnd own = tl.own;
  const int next_id = tl.next_id;
  tl = link_rec{};
  tl.own = own;
  tl.next_id = next_id;
}

bool Tool_link_listening() { return tl.listen_fd >= 0; }

int Tool_link_peer() {
  if (tl.listen_fd >= 0 && !tl.sending) Accept_all();
  peer_rec& p = tl.peer;
  // A hello that has arrived is taken now; one still on its way is not
  // waited for (the loop takes it when it comes).
  if (p.fd >= 0 && !p.linked) {
    const bool gone = Read_now(&p) == IO_GONE;
    if (Check_hello() == 0 && gone) Drop_peer();
  }
  // These records have already left the socket, so its watch may stay silent; the posted message
  // makes Serve_peer deliver them.
  if (p.linked && !p.waiting.empty() && Ensure_window())
    Post_message(tl.own, HM_TOOL_READY, static_cast<uintptr_t>(p.fd), 0);
  return p.linked ? p.id : 0;
}

long Tool_link_peer_pid() { return tl.peer.linked ? tl.peer.pid : 0; }

// Writes the record, then reads until an answer comes, queueing other records found before it.
// Those are delivered later from the loop, not inside this call.
int Tool_link_send(uint32_t code, const uint8_t* data, size_t len, uint32_t* answer) {
  peer_rec& p = tl.peer;
  if (!p.linked || tl.sending) return TOOL_NO_PEER;
  tl.sending = true;
  char why[96];
  // One deadline covers the write and the whole wait, and records that arrive meanwhile do not
  // extend it. With a limit of 2000 ms, a write of 500 ms leaves 1500 for the answer.
  const uint64_t deadline = Clock_monotonic_ms() + wait_ms;
  int r = Write_record(p.fd, code, data, len, deadline);
  while (r == IO_OK) {
    queued rec;
    const int got = Take_record(&p, &rec);
    if (got < 0) {
      tl.sending = false;
      return TOOL_FAILED;
    }
    if (got == 0) {
      r = Read_wait(&p, deadline);
      continue;
    }
    if (Tool_kind(rec.code) != TOOL_KIND_ANSWER) {
      // Answered once this send is over.
      if (!Queue_record(std::move(rec))) {
        tl.sending = false;
        return TOOL_FAILED;
      }
      continue;
    }
    tl.sending = false;
    if (rec.data.size() != TOOL_ANSWER_SIZE) {
      End_link("an answer from the tool that is not 4 bytes");
      return TOOL_FAILED;
    }
    *answer = static_cast<uint32_t>(rec.data[0]) | rec.data[1] << 8 | rec.data[2] << 16 |
              static_cast<uint32_t>(rec.data[3]) << 24;
    // The bytes of records queued during this send are already out of the socket, so a message has
    // to ask for their delivery.
    if (!p.waiting.empty() && Ensure_window())
      Post_message(tl.own, HM_TOOL_READY, static_cast<uintptr_t>(p.fd), 0);
    return TOOL_SENT;
  }
  tl.sending = false;
  if (r == IO_LATE)
    snprintf(why, sizeof why, "no answer from the tool in %u ms (kind %u)", wait_ms,
             Tool_kind(code));
  else snprintf(why, sizeof why, "the tool has gone (kind %u unanswered)", Tool_kind(code));
  End_link(why);
  return TOOL_FAILED;
}

void Tool_link_set_wait_ms(uint32_t ms) { wait_ms = ms ? ms : TOOL_WAIT_MS; }
uint32_t Tool_link_wait_ms() { return wait_ms; }
void Tool_link_set_peer_uid_for_test(long uid) { peer_uid = uid; }
