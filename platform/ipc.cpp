// The link service over Unix-domain sockets (see ipc.h).
#include "platform/ipc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/ipc_conv.h"
#include "platform/ipc_record.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "platform/profile.h"
#include "platform/safe_text.h"

namespace ipc {

// Keeps the conversations and listening sockets and moves records between them and one callback. A
// readable descriptor is unwatched and its id posted to the service's window; from there the
// conversation's buffer is filled, whole records are taken out and acted on, and the descriptor is
// watched again. Opening a conversation either leaves the answer to that path or polls the one
// socket for it. The callback may end a conversation, so code that goes on after it looks the
// record up again by id. Ipc_initialize must succeed before services are registered or
// conversations opened.
ipc_callback callback = nullptr;
// Conversations and listening sockets draw from this one counter, so an id names one or the other;
// it starts at 1, leaving 0 for failure or no match.
int next_id = 1;
// Held by pointer so that a conv_rec stays put while the vector grows: Open_client goes on using
// its pointer after push_back.
std::vector<std::unique_ptr<conv_rec>> convs;
std::vector<listen_rec> listens;

namespace {

constexpr uint32_t HOUSEKEEPING_TIMER = 1;

bool initialized = false;
int last_error = 0;
const char* connect_key = "";      // the key of the CONNECT being answered
std::string key_service, own_key;  // what this process's CONNECTs to key_service carry
host_wnd ipc_wnd = 0;

listen_rec* Listen(int id) {
  for (auto& l : listens)
    if (l.id == id) return &l;
  return nullptr;
}

// Service names become file names: letters, digits, '_', '-' and '.' (not
// first) as they are, every other byte as %XX.
std::string Escape(const char* name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // A leading dot is escaped, so no service can become "." or "..", or a dot file, which
    // Ipc_list_services skips.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || (c == '.' && p != name);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // '/' is 0x2F: the high half gives '2' and the low half 'F', so it becomes %2F and a name
      // cannot reach into another directory.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// False for a file name that no service name escapes to.
bool Unescape(const char* file, std::string* out) {
  out->clear();
  for (const char* p = file; *p; ++p) {
    if (*p != '%') {
      *out += *p;
      continue;
    }
    // p[2] is read only when p[1] was a hex digit, so a name ending in '%' is refused without
    // reading past its terminator. For %2F, hi is 2 and lo 15, giving 0x2F.
    const int hi = Hex(p[1]), lo = hi < 0 ? -1 : Hex(p[2]);
    if (lo < 0) return false;
    const char c = static_cast<char>(hi << 4 | lo);
    if (c == '\0') return false;
    *out += c;
    p += 2;
  }
  return !out->empty() && out->size() <= IPC_NAME_MAX;
}

// The socket address of a service; false when the path is too long.
bool Address(const char* service, sockaddr_un* sa, std::string* path) {
  *path = Ipc_dir() + "/" + Escape(service);
  memset(sa, 0, sizeof *sa);
  sa->sun_family = AF_UNIX;
  // The terminator must fit as well, hence >= and the size() + 1 copied below. Escaping can triple
  // a name's length, so one within IPC_NAME_MAX may still be too long here.
  if (path->size() >= sizeof sa->sun_path) return false;
  memcpy(sa->sun_path, path->c_str(), path->size() + 1);
  return true;
}

// A readable socket is served from the loop's dispatch: it is looked at
// again only after that.
void Fd_ready(int fd) {
  // Left watched, the descriptor would stay readable and report again before the posted message is
  // served.
  Loop_unwatch_fd(fd);
  int id = 0;
  for (auto& c : convs)
    if (c->fd == fd) id = c->id;
  for (auto& l : listens)
    if (l.fd == fd) id = l.id;
  if (id) Post(HM_IPC_READY, id);
}

bool Send_empty(conv_rec* c, uint8_t type) {
  uint8_t buf[IPC_LEN_SIZE + 1];
  return Queue(c, buf, Ipc_write_empty(buf, type));
}

// Reads what has arrived into the conversation's buffer: >0 bytes read, 0
// the peer has gone, -1 nothing now.
int Fill(conv_rec* c) {
  for (;;) {
    // A full buffer would ask for zero bytes and get 0, which reads as the peer having gone, so
    // there must be room on entry.
    const ssize_t n = read(c->fd, c->in + c->in_len, IN_SIZE - c->in_len);
    if (n > 0) {
      c->in_len += static_cast<size_t>(n);
      return static_cast<int>(n);
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
  }
}

// Takes the next whole record out of the buffer: IPC_READ_*.
int Next(conv_rec* c, ipc_record* rec) {
  size_t used = 0;
  const int r = Ipc_read_record(c->in, c->in_len, rec, &used);
  if (r == IPC_READ_RECORD) {
    memmove(c->in, c->in + used, c->in_len - used);
    c->in_len -= used;
  }
  return r;
}

void Bad_record(conv_rec* c) {
  Log_printf("IPC: bad record from %s (conversation %d): closed\n",
             c->peer.empty() ? "a peer" : Log_safe_name(c->peer.c_str()).c_str(), c->id);
}

// Takes an id, not a pointer, because the callback may have ended the conversation. Any result but
// IPC_FACK becomes a NACK.
void Answer_poke(int id, intptr_t result) {
  conv_rec* c = Conv(id);
  if (!c) return;
  uint8_t buf[IPC_LEN_SIZE + 3];
  const size_t n = result == IPC_FACK ? Ipc_write_empty(buf, IPC_REC_ACK)
                                      : Ipc_write_nack(buf, IPC_E_NOTPROCESSED);
  if (!Queue(c, buf, n)) Gone(c);
}

// One record of a conversation, outside any wait. False when the
// conversation has gone.
bool Handle(conv_rec* c, const ipc_record& rec) {
  const int id = c->id;
  if (!c->client && c->state == AWAIT_CONNECT) {
    // An accepted connection must begin with CONNECT; anything else closes it untold, as the
    // callback has not heard of it yet.
    if (rec.type != IPC_REC_CONNECT) {
      Bad_record(c);
      Drop(c);
      return false;
    }
    c->peer = rec.caller;
    connect_key = rec.key;
    const bool accept = Call(IPC_XTYP_CONNECT, 0, id, rec.topic, rec.service,
                             reinterpret_cast<const uint8_t*>(rec.caller), strlen(rec.caller)) != 0;
    connect_key = "";
    // The callback may have ended this conversation, which frees c; only the id can be relied on.
    if (!(c = Conv(id))) return false;
    // Making room may end another conversation, whose end is heard at once.
    const bool room = accept && Room_to_open(c, rec.service);
    if (!(c = Conv(id))) return false;
    if (!room) {
      Send_empty(c, IPC_REC_REFUSE);
      Drop(c);
      return false;
    }
    c->state = OPEN;
    Stir(c, Tick_count_ms());
    if (!Send_empty(c, IPC_REC_ACCEPT)) {
      Gone(c);
      return false;
    }
    return true;
  }
  if (rec.type == IPC_REC_DISCONNECT) {
    Gone(c);
    return false;
  }
  if (!c->client && rec.type == IPC_REC_POKE) {
    c->poked = true;
    Stir(c, Tick_count_ms());  // idle from now on
    const intptr_t r =
        Call(IPC_XTYP_POKE, rec.format, id, rec.topic, c->peer.c_str(), rec.data, rec.data_len);
    Answer_poke(id, r);
    return Conv(id) != nullptr;
  }
  if (c->client && c->state == CONNECTING &&
      (rec.type == IPC_REC_ACCEPT || rec.type == IPC_REC_REFUSE)) {
    if (rec.type == IPC_REC_REFUSE) {
      Gone(c);
      return false;
    }
    c->state = OPEN;
    Hold(c, true);
    Call(IPC_XTYP_CONNECTED, 0, id, "", c->peer.c_str(), nullptr, 0);
    return Conv(id) != nullptr;
  }
  if (c->client && c->state == OPEN && (rec.type == IPC_REC_ACK || rec.type == IPC_REC_NACK)) {
    Answered(c, rec.type == IPC_REC_ACK ? 0 : rec.error);
    return Conv(id) != nullptr;
  }
  // Whatever fits neither the side nor the state ends up here, such as a second CONNECT or a POKE
  // sent to a client.
  Bad_record(c);
  Drop(c);
  return false;
}

// The conversation ends; one that never began (a connection still waiting
// for its CONNECT) is closed without telling anyone.
void End(conv_rec* c) {
  if (!c->client && c->state == AWAIT_CONNECT) Drop(c);
  else Gone(c);
}

void Serve_conv(conv_rec* c) {
  const int id = c->id;
  const int got = Fill(c);
  // Records already buffered are handled even when the read found the end or nothing new; the end
  // is acted on after the loop.
  for (;;) {
    ipc_record rec;
    const int r = Next(c, &rec);
    if (r == IPC_READ_BAD) {
      Bad_record(c);
      End(c);
      return;
    }
    if (r == IPC_READ_MORE) break;
    if (!Handle(c, rec) || !(c = Conv(id))) return;
  }
  if (got == 0) {
    End(c);
    return;
  }
  Watch_input(c);
  Rearm();
}

void Housekeeping() {
  const uint32_t now = Tick_count_ms();
  Check_listens(now);
  Check_stalls(now);
  Check_silent(now);
  Rearm();
}

intptr_t Ipc_wnd_proc(host_wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  const int id = static_cast<int>(wparam);
  if (msg == HM_IPC_READY) {
    // Messages carry ids rather than pointers, so one still waiting for a conversation that has
    // since been dropped finds nothing and is ignored.
    if (conv_rec* c = Conv(id)) Serve_conv(c);
    else if (listen_rec* l = Listen(id)) Serve_listen(l);
  } else if (msg == HM_IPC_WRITE) {
    if (conv_rec* c = Conv(id)) Write_ready(c);
  } else if (msg == HM_IPC_GONE) {
    Call(IPC_XTYP_DISCONNECT, 0, id, "", "", nullptr, 0);
  } else if (msg == HM_TIMER && wparam == HOUSEKEEPING_TIMER) {
    Housekeeping();
  }
  return 0;
}

// Waits on one conversation only until its connect is answered or the time
// is up: the answering record type, 0 on time-out, -1 when the conversation
// has gone.
int Wait_connect_answer(conv_rec* c, uint32_t wait_ms) {
  // The end is fixed once, so an interrupted poll does not lengthen the wait: of 1000 ms, a signal
  // after 300 leaves 700 for the next poll.
  const uint64_t end = Clock_monotonic_ms() + wait_ms;
  bool eof = false;
  for (;;) {
    ipc_record rec;
    const int r = Next(c, &rec);
    if (r == IPC_READ_BAD) {
      Bad_record(c);
      Gone_later(c);
      return -1;
    }
    if (r == IPC_READ_RECORD) {
      if (rec.type == IPC_REC_ACCEPT || rec.type == IPC_REC_REFUSE) return rec.type;
      Gone_later(c);
      return -1;
    }
    // Checked after Next, so an ACCEPT that came just before the peer closed still counts.
    if (eof) {
      Gone_later(c);
      return -1;
    }
    const uint64_t now = Clock_monotonic_ms();
    if (now >= end) return 0;
    pollfd pf{c->fd, POLLIN, 0};
    const int p = poll(&pf, 1, static_cast<int>(end - now));
    if (p < 0 && errno == EINTR) continue;
    if (p <= 0) return 0;
    // Whatever arrived before the end still counts.
    if (Fill(c) == 0) eof = true;
  }
}

// Records a wait left in the buffer are served from the loop.
void Serve_rest_later(int id) {
  conv_rec* c = Conv(id);
  // Bytes already taken from the socket do not make it readable, so without this post they would
  // wait for the peer's next record.
  if (!c || c->in_len == 0) return;
  Loop_unwatch_fd(c->fd);
  Post(HM_IPC_READY, id);
}

int Open_client(const char* service, const char* topic, bool wait) {
  sockaddr_un sa;
  std::string path;
  if (!service || !topic || !Address(service, &sa, &path)) {
    last_error = IPC_E_INVALIDPARAMETER;
    return 0;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    last_error = IPC_E_SYS_ERROR;
    return 0;
  }
  // On a Unix-domain socket a non-blocking connect succeeds or fails at once, so no failure here
  // is a connect still under way.
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(fd);
    last_error = IPC_E_NO_CONV_ESTABLISHED;
    return 0;
  }
  uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
  const char* caller = listens.empty() ? "" : listens.front().name.c_str();
  const size_t n = Ipc_write_connect(buf, caller, service, topic,
                                     key_service == service ? own_key.c_str() : nullptr);
  if (n == 0) {
    close(fd);
    last_error = IPC_E_INVALIDPARAMETER;
    return 0;
  }
  auto owned = std::make_unique<conv_rec>();
  conv_rec* c = owned.get();
  c->id = next_id++;
  c->fd = fd;
  c->client = true;
  c->state = CONNECTING;
  c->peer = service;
  c->pid = Peer_pid(fd);
  convs.push_back(std::move(owned));
  const int id = c->id;
  if (!Queue(c, buf, n)) {
    Drop(c);
    last_error = IPC_E_NO_CONV_ESTABLISHED;
    return 0;
  }
  if (!wait) {
    Watch_input(c);
    return id;
  }
  const int r = Wait_connect_answer(c, IPC_CONNECT_WAIT_MS);
  if (r == IPC_REC_ACCEPT && (c = Conv(id))) {
    c->state = OPEN;
    Hold(c, true);
    Watch_input(c);
    Serve_rest_later(id);
    return id;
  }
  // Refused, silent or gone: no conversation, and nobody is told of one.
  if ((c = Conv(id))) Drop(c);
  last_error = IPC_E_NO_CONV_ESTABLISHED;
  return 0;
}

}  // namespace

conv_rec* Conv(int id) {
  for (auto& c : convs)
    if (c->id == id) return c.get();
  return nullptr;
}

intptr_t Call(int type, int format, int hconv, const char* s1, const char* s2, const uint8_t* data,
              size_t len) {
  return callback ? callback(type, format, hconv, s1, s2, data, len) : 0;
}

bool Ensure_window() {
  if (!Window_exists(ipc_wnd)) ipc_wnd = Window_create(Ipc_wnd_proc);
  return ipc_wnd != 0;
}

bool Post(uint32_t msg, int id) {
  return Ensure_window() && Post_message(ipc_wnd, msg, static_cast<uintptr_t>(id), 0);
}

void Set_last_error(int e) { last_error = e; }

void Hold(conv_rec* c, bool on) {
  // Clock_hold_wall is called on a change only, so a conversation has at most one hold and Drop,
  // which passes false, gives back just what was taken.
  if (c->held == on) return;
  c->held = on;
  Clock_hold_wall(on);
}

void Watch_input(conv_rec* c) {
  // A client that reads no answers is not read either: its pokes would only
  // pile up more. (Our own clients always read: the answers are what their
  // peer waits to be taken.)
  if (!c->client && !Peer_reads(c)) {
    c->in_held = true;
    return;
  }
  Loop_watch_fd(c->fd, Fd_ready);
}

void Watch_listen(listen_rec* l) {
  // A waiting connection keeps the socket readable, so watching a paused one would wake the loop
  // over and over.
  if (!l->paused) Loop_watch_fd(l->fd, Fd_ready);
}

void Drop(conv_rec* c) {
  // Both watches go before close: the system may give the same number to the next descriptor
  // opened, which would then be served as this one.
  Loop_unwatch_fd(c->fd);
  Loop_unwatch_fd_out(c->fd);
  close(c->fd);
  Hold(c, false);
  for (size_t i = 0; i < convs.size(); ++i) {
    if (convs[i].get() == c) {
      convs.erase(convs.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void Gone(conv_rec* c) {
  // Copied first, since Drop frees c. By the time the callback runs, Conv finds nothing for this
  // id, so Ipc_peer_name gives "" there.
  const int id = c->id;
  Drop(c);
  Call(IPC_XTYP_DISCONNECT, 0, id, "", "", nullptr, 0);
}

void Gone_later(conv_rec* c) {
  const int id = c->id;
  Drop(c);
  if (!Post(HM_IPC_GONE, id)) Call(IPC_XTYP_DISCONNECT, 0, id, "", "", nullptr, 0);
}

void Rearm() {
  if (!Window_exists(ipc_wnd)) return;
  uint32_t due = 0, t = 0;
  bool any = Next_listen_check(&due);
  // The signed difference keeps the order right when the tick count wraps: with due 0xFFFFFFF0 and
  // t 5 the difference is 21, so due stays the earlier.
  if (Next_stall(&t) && (!any || static_cast<int32_t>(t - due) < 0)) due = t, any = true;
  if (Next_silent_check(&t) && (!any || static_cast<int32_t>(t - due) < 0)) due = t, any = true;
  if (!any) {
    Kill_timer(ipc_wnd, HOUSEKEEPING_TIMER);
    return;
  }
  // Something overdue gets 1 ms: due 1000 at tick 1200 gives -200.
  const int32_t in = static_cast<int32_t>(due - Tick_count_ms());
  Set_timer(ipc_wnd, HOUSEKEEPING_TIMER, in > 0 ? static_cast<uint32_t>(in) : 1);
}

}  // namespace ipc

using namespace ipc;

std::string Ipc_dir() {
  const char* own = getenv("WINQX_IPC_DIR");
  std::string dir;
  // An empty variable counts as unset. Trailing slashes go below, so "/a/ipc/" becomes "/a/ipc"
  // and Ipc_initialize finds the parent "/a" by its last slash.
  if (own && *own) {
    dir = own;
  } else {
    dir = Profile_dir();
    if (dir.empty()) return dir;
    dir += "/ipc";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

int Ipc_initialize(ipc_callback cb) {
  const std::string dir = Ipc_dir();
  if (dir.empty()) {
    Log_printf("IPC: no settings directory for the link sockets\n");
    return IPC_E_SYS_ERROR;
  }
  struct stat st;
  // lstat does not follow a link, so a symbolic link in this place is seen as such and refused
  // below as not a directory.
  if (lstat(dir.c_str(), &st) != 0 && errno == ENOENT) {
    // The settings directory itself may not exist yet: one level is made.
    const std::string parent = dir.substr(0, dir.rfind('/'));
    if (!parent.empty()) mkdir(parent.c_str(), 0700);
    mkdir(dir.c_str(), 0700);
  }
  // Checked again whether found or just made, which is also how a failed mkdir comes out. The mode
  // test takes the group and other bits: 0750 & 077 is 050, refused; 0700 gives 0.
  const char* why = nullptr;
  if (lstat(dir.c_str(), &st) != 0) why = strerror(errno);
  else if (!S_ISDIR(st.st_mode)) why = "not a directory";
  else if (st.st_uid != geteuid()) why = "not owned by this user";
  else if (st.st_mode & 077) why = "open to group or other (must be mode 0700)";
  if (why) {
    Log_printf("IPC: link directory %s refused: %s\n", dir.c_str(), why);
    return IPC_E_SYS_ERROR;
  }
  callback = cb;
  initialized = true;
  Ensure_window();
  return 0;
}

void Ipc_uninitialize() {
  while (!convs.empty()) {
    // What the socket takes now still goes: a last answer, a disconnect.
    Flush_now(convs.back().get());
    Drop(convs.back().get());
  }
  for (auto& l : listens) {
    Loop_unwatch_fd(l.fd);
    close(l.fd);
    Unlink_own(l);
  }
  listens.clear();
  Listen_reset();
  Guard_reset();
  if (Window_exists(ipc_wnd)) Window_destroy(ipc_wnd);
  ipc_wnd = 0;
  // next_id keeps counting, so a handle kept from before matches no conversation opened after a
  // new start.
  callback = nullptr;
  initialized = false;
  last_error = 0;
}

bool Ipc_initialized() { return initialized; }

int Ipc_name_service(const char* service) {
  if (!initialized) return last_error = IPC_E_DLL_NOT_INITIALIZED;
  sockaddr_un sa;
  std::string path;
  if (!service || !*service || strlen(service) > IPC_NAME_MAX || !Address(service, &sa, &path)) {
    Log_printf("IPC: service name %s cannot be registered\n", service ? service : "");
    return last_error = IPC_E_INVALIDPARAMETER;
  }
  if (!Service_file_free(path, service)) return last_error = IPC_E_DLL_USAGE;
  listen_rec l{next_id++, -1, service, path, 0, 0};
  if (!Bind_service(&l, sa)) {
    Log_printf("IPC: service %s cannot be registered: %s\n", service, strerror(errno));
    return last_error = IPC_E_SYS_ERROR;
  }
  listens.push_back(l);
  // The stored copy is passed, not l, and its address holds only until listens grows again.
  Watch_listen(&listens.back());
  Rearm();
  return 0;
}

int Ipc_connect(const char* service, const char* topic) {
  if (!initialized) {
    last_error = IPC_E_DLL_NOT_INITIALIZED;
    return 0;
  }
  return Open_client(service, topic, true);
}

int Ipc_connect_async(const char* service, const char* topic) {
  if (!initialized) {
    last_error = IPC_E_DLL_NOT_INITIALIZED;
    return 0;
  }
  return Open_client(service, topic, false);
}

bool Ipc_disconnect(int hconv) {
  conv_rec* c = Conv(hconv);
  if (!c) {
    last_error = IPC_E_NO_CONV_ESTABLISHED;
    return false;
  }
  // What is queued goes first, as far as the socket takes it now.
  Send_empty(c, IPC_REC_DISCONNECT);
  // Drop is silent: the side that disconnects gets no IPC_XTYP_DISCONNECT of its own.
  Drop(c);
  Rearm();
  return true;
}

int Ipc_last_error() {
  const int e = last_error;
  last_error = 0;
  return e;
}

int Ipc_peek_error() { return last_error; }

int Ipc_open_conversations() {
  int n = 0;
  for (auto& c : convs) n += c->state == OPEN;
  return n;
}

void Ipc_list_services(void (*fn)(const char* name, void* ctx), void* ctx) {
  DIR* d = opendir(Ipc_dir().c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name;
    if (e->d_name[0] == '.' || !Unescape(e->d_name, &name)) continue;
    struct stat st;
    const std::string path = Ipc_dir() + "/" + e->d_name;
    // Only the file type is looked at, so a socket left by a process that has ended is listed too.
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) names.push_back(name);
  }
  closedir(d);
  // Called after closedir, on a finished list, so fn may change the directory without upsetting
  // the walk.
  for (const std::string& n : names) fn(n.c_str(), ctx);
}

const char* Ipc_peer_name(int hconv) {
  conv_rec* c = Conv(hconv);
  // The text belongs to the conversation and is gone once that is dropped.
  return c ? c->peer.c_str() : "";
}

bool Ipc_conv_open(int hconv) { return Conv(hconv) != nullptr; }

long Ipc_peer_pid(int hconv) {
  conv_rec* c = Conv(hconv);
  if (!c || c->fd < 0) return 0;
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel recorded these credentials when the peer connected or began listening, so the pid
  // may be of a process that has ended since.
  if (getsockopt(c->fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return 0;
  return cred.pid;
}

const char* Ipc_connect_key() { return connect_key; }

void Ipc_set_connect_key(const char* service, const char* key) {
  // A missing or empty service or key clears both strings, and later CONNECTs to a named service
  // go without a key.
  key_service = service && key && key[0] ? service : "";
  own_key = key_service.empty() ? "" : key;
}
