// The link service's listening side (see ipc_conv.h): connections are
// accepted only as far as they can be afforded, silent ones are closed, and
// each service's socket file is looked at now and then, made again when it
// has gone and removed at the end only while it is still this process's.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/ipc_conv.h"
#include "platform/log.h"

namespace ipc {

namespace {

constexpr uint32_t PAUSE_MS = 1000;  // out of descriptors: accepting rests this long
constexpr int LISTEN_BACKLOG = 16;

uint32_t connect_silence_ms = IPC_CONNECT_SILENCE_MS;
uint32_t check_every_ms = 0;  // the socket files' check; 0 none
uint32_t next_check = 0;
uint32_t resume_at = 0;
flood_said connect_flood;  // one line for each flood of connections
flood_said process_flood;  // the same for the connections of one process
long peer_uid = -1;

bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

// Connections waiting for their CONNECT, of process pid when not 0.
int Awaiting_connect(long pid = 0) {
  int n = 0;
  for (auto& c : convs) n += !c->client && c->state == AWAIT_CONNECT && (!pid || c->pid == pid);
  return n;
}

bool Any_paused() {
  for (const listen_rec& l : listens)
    if (l.paused) return true;
  return false;
}

void Say_flood(const char* what, const listen_rec* l, flood_said* flood = &connect_flood) {
  if (flood->Due(Tick_count_ms())) Log_printf("IPC: %s on service %s\n", what, l->name.c_str());
}

bool Peer_allowed(int fd, const char* service) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
    Log_printf("IPC: no peer credentials on service %s: closed\n", service);
    return false;
  }
  const long want = peer_uid >= 0 ? peer_uid : static_cast<long>(geteuid());
  if (static_cast<long>(cred.uid) == want) return true;
  Log_printf("IPC: peer of user %u refused on service %s: closed\n",
             static_cast<unsigned>(cred.uid), service);
  return false;
}

bool Address_of(const std::string& path, sockaddr_un* sa) {
  memset(sa, 0, sizeof *sa);
  sa->sun_family = AF_UNIX;
  if (path.size() >= sizeof sa->sun_path) return false;
  memcpy(sa->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Whether a process listens on the socket file at sa. The probe never
// waits: a listener whose backlog is full is live too.
bool Live(const sockaddr_un& sa) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool live = connect(probe, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ||
                    errno == EAGAIN || errno == EINPROGRESS;
  close(probe);
  return live;
}

// The socket file of l is not its own: made again when nobody holds the
// name, else said once.
void Take_back(listen_rec* l) {
  sockaddr_un sa;
  if (!Address_of(l->path, &sa)) return;
  struct stat st;
  const bool there = lstat(l->path.c_str(), &st) == 0;
  if (there && (!S_ISSOCK(st.st_mode) || Live(sa))) {
    if (!l->lost)
      Log_printf(
          "IPC: the socket of service %s is another's now: this process cannot be "
          "reached under it\n",
          l->name.c_str());
    l->lost = true;
    return;
  }
  if (there) unlink(l->path.c_str());  // left behind by a process that has ended
  listen_rec fresh = *l;
  if (!Bind_service(&fresh, sa)) {
    if (!l->lost)
      Log_printf("IPC: service %s cannot be registered again: %s\n", l->name.c_str(),
                 strerror(errno));
    l->lost = true;
    return;
  }
  Loop_unwatch_fd(l->fd);
  close(l->fd);
  l->fd = fresh.fd;
  l->dev = fresh.dev;
  l->ino = fresh.ino;
  l->paused = l->lost = false;
  Watch_listen(l);
  Log_printf("IPC: the socket of service %s had %s: registered again\n", l->name.c_str(),
             there ? "been replaced" : "gone");
}

void Check_files() {
  for (listen_rec& l : listens) {
    struct stat st;
    if (lstat(l.path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == l.dev &&
        st.st_ino == l.ino)
      continue;
    Take_back(&l);
  }
}

}  // namespace

bool Bind_service(listen_rec* l, const sockaddr_un& sa) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  struct stat st;
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 ||
      listen(fd, LISTEN_BACKLOG) != 0 || lstat(l->path.c_str(), &st) != 0) {
    const int e = errno;
    if (fd >= 0) close(fd);
    errno = e;
    return false;
  }
  l->fd = fd;
  l->dev = st.st_dev;
  l->ino = st.st_ino;
  return true;
}

bool Service_file_free(const std::string& path, const char* service) {
  sockaddr_un sa;
  struct stat st;
  if (!Address_of(path, &sa) || lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISSOCK(st.st_mode)) {
    Log_printf("IPC: %s is not a socket: service %s not registered\n", path.c_str(), service);
    return false;
  }
  if (Live(sa)) {
    Log_printf("IPC: service %s is held by a running process: no link\n", service);
    return false;
  }
  unlink(path.c_str());  // left behind by a process that has ended
  return true;
}

void Unlink_own(const listen_rec& l) {
  struct stat st;
  if (lstat(l.path.c_str(), &st) == 0 && st.st_dev == l.dev && st.st_ino == l.ino)
    unlink(l.path.c_str());
}

void Serve_listen(listen_rec* l) {
  for (;;) {
    const int fd = accept4(l->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The socket stays readable: watching it now would only spin.
        l->paused = true;
        resume_at = Tick_count_ms() + PAUSE_MS;
        Say_flood("no descriptor left to accept with: accepting rests for 1 s at a time", l);
        Rearm();
        return;
      }
      break;
    }
    if (!Peer_allowed(fd, l->name.c_str())) {
      close(fd);
      continue;
    }
    if (Awaiting_connect() >= IPC_CONNECTING_MAX) {
      close(fd);
      Say_flood("32 connections wait for their CONNECT: further ones are closed", l);
      continue;
    }
    const long pid = Peer_pid(fd);
    if (pid && Awaiting_connect(pid) >= IPC_CONNECTING_PER_PROCESS) {
      close(fd);
      const std::string what =
          "a process has " + std::to_string(IPC_CONNECTING_PER_PROCESS) +
          " connections waiting for their CONNECT: further ones of it are closed";
      Say_flood(what.c_str(), l, &process_flood);
      continue;
    }
    auto c = std::make_unique<conv_rec>();
    c->id = next_id++;
    c->fd = fd;
    c->client = false;
    c->state = AWAIT_CONNECT;
    Stir(c.get(), Tick_count_ms());
    c->connect_by = c->since + connect_silence_ms;
    c->pid = pid;
    conv_rec* p = c.get();
    convs.push_back(std::move(c));
    // The program's own files come first.
    if (!Room_for_accept(p, l->name.c_str())) {
      Drop(p);
      continue;
    }
    // Its time runs as the peer's does, however fast this process's runs.
    Hold(p, true);
    Watch_input(p);
  }
  Watch_listen(l);
  Rearm();
}

void Check_listens(uint32_t now) {
  for (size_t i = convs.size(); i-- > 0;) {
    conv_rec* c = convs[i].get();
    if (!c->client && c->state == AWAIT_CONNECT && !Before(now, c->connect_by)) Drop(c);
  }
  if (Any_paused() && !Before(now, resume_at)) {
    for (listen_rec& l : listens) {
      if (!l.paused) continue;
      l.paused = false;
      Watch_listen(&l);
    }
  }
  if (check_every_ms && !listens.empty() && !Before(now, next_check)) {
    next_check = now + check_every_ms;
    Check_files();
  }
}

bool Next_listen_check(uint32_t* due) {
  bool any = false;
  auto take = [&](uint32_t t) {
    if (!any || Before(t, *due)) *due = t;
    any = true;
  };
  for (auto& c : convs)
    if (!c->client && c->state == AWAIT_CONNECT) take(c->connect_by);
  if (Any_paused()) take(resume_at);
  if (check_every_ms && !listens.empty()) take(next_check);
  return any;
}

void Listen_reset() {
  check_every_ms = 0;
  connect_flood = process_flood = {};
}

}  // namespace ipc

using namespace ipc;

void Ipc_check_services_every(uint32_t ms) {
  check_every_ms = ms;
  next_check = Tick_count_ms() + ms;
  Rearm();
}

void Ipc_set_connect_silence_for_test(uint32_t ms) {
  connect_silence_ms = ms ? ms : IPC_CONNECT_SILENCE_MS;
}

void Ipc_set_peer_uid_for_test(long uid) { peer_uid = uid; }
