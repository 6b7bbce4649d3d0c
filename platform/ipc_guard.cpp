// What a service can afford (see ipc.h): a reserve of descriptors for the
// process's own files, a cap on the conversations opened into it (and on
// those of one process), and the end of those that never poke anything. A
// conversation that has poked nothing is closed without telling the
// callback: nothing was said over it, so nothing above can hang on it; one
// that has poked is closed as its peer's going away would end it, told.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/ipc_conv.h"
#include "platform/log.h"

namespace ipc {

namespace {

constexpr uint32_t FLOOD_QUIET_MS = 60000;
constexpr int RESERVE_SHARE = 8;  // of the limit, when more than the minimum

uint32_t silent_close_ms = IPC_SILENT_CLOSE_MS;
flood_said reserve_flood, cap_flood, process_flood, silent_flood;

bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

// Descriptors open in this process, -1 when they cannot be counted.
int Descriptors_in_use() {
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n - 1;  // the listing's own
}

long Descriptor_limit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return 1L << 20;
  return static_cast<long>(r.rlim_cur);
}

// Whether the descriptors left keep the reserve.
bool Reserve_kept() {
  const long limit = Descriptor_limit();
  const long reserve =
      limit / RESERVE_SHARE > IPC_FD_RESERVE_MIN ? limit / RESERVE_SHARE : IPC_FD_RESERVE_MIN;
  const int used = Descriptors_in_use();
  return used >= 0 && limit - used >= reserve;
}

// A conversation opened into this process by another process this one has
// opened a conversation with: its front end, never capped or closed for
// silence.
bool Own_peer(const conv_rec* c) {
  if (c->client || c->pid == 0 || c->pid == static_cast<long>(getpid())) return false;
  for (auto& d : convs)
    if (d->client && d->pid == c->pid) return true;
  return false;
}

// Conversations opened into this process that have poked nothing yet (those
// still waiting for their CONNECT too when waiting counts).
bool Silent(const conv_rec* c, bool waiting_counts) {
  if (c->client || c->poked || Own_peer(c)) return false;
  return c->state == OPEN || (waiting_counts && c->state == AWAIT_CONNECT);
}

// Conversations opened into this process that a newcomer may make room
// for: every open one but the front end's.
bool Evictable(const conv_rec* c) { return !c->client && c->state == OPEN && !Own_peer(c); }

// The evictable one idle longest (since its last poke, or since it opened),
// other than c, of process pid when pid is not 0; null when none.
conv_rec* Idle_longest(const conv_rec* c, long pid) {
  conv_rec* oldest = nullptr;
  for (auto& d : convs)
    if (d.get() != c && Evictable(d.get()) && (pid == 0 || d->pid == pid) &&
        (!oldest || d->stirred < oldest->stirred))
      oldest = d.get();
  return oldest;
}

// Closes a conversation to make room: one that poked is ended as if its
// peer had gone (its end is told), one that did not is dropped.
void Evict(conv_rec* c) {
  if (c->poked) Gone(c);
  else Drop(c);
}

// The one silent longest, other than c; null when none.
conv_rec* Oldest_silent(const conv_rec* c, bool waiting_counts) {
  conv_rec* oldest = nullptr;
  for (auto& d : convs)
    if (d.get() != c && Silent(d.get(), waiting_counts) &&
        (!oldest || d->stirred < oldest->stirred))
      oldest = d.get();
  return oldest;
}

}  // namespace

void Stir(conv_rec* c, uint32_t now) {
  static uint64_t stirs = 0;
  c->since = now;
  c->stirred = ++stirs;
}

bool flood_said::Due(uint32_t now) {
  const bool due = !said || !Before(now, last + FLOOD_QUIET_MS);
  said = true;
  last = now;
  return due;
}

long Peer_pid(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 ? cred.pid : 0;
}

bool Room_for_accept(conv_rec* c, const char* service) {
  if (Reserve_kept()) return true;
  if (reserve_flood.Due(Tick_count_ms()))
    Log_printf(
        "IPC: few descriptors left for the program's own files: new conversations close the "
        "one silent longest, or are closed, on service %s\n",
        service);
  while (conv_rec* victim = Oldest_silent(c, true)) {
    Drop(victim);
    if (Reserve_kept()) return true;
  }
  return false;
}

bool Room_to_open(conv_rec* c, const char* service) {
  if (Own_peer(c)) return true;
  int open = 0, of_process = 0;
  for (auto& d : convs) {
    if (d.get() == c || !Evictable(d.get())) continue;
    ++open;
    of_process += c->pid != 0 && d->pid == c->pid;
  }
  // One process holds at most its share: its own idle longest makes room.
  if (of_process >= IPC_OPEN_PER_PROCESS) {
    if (process_flood.Due(Tick_count_ms()))
      Log_printf(
          "IPC: process %ld holds %d conversations: a new one of it closes its own idle "
          "longest, on service %s\n",
          c->pid, IPC_OPEN_PER_PROCESS, service);
    conv_rec* victim = Idle_longest(c, c->pid);
    if (!victim) return false;
    Evict(victim);
    return true;
  }
  if (open < IPC_OPEN_MAX) return true;
  conv_rec* victim = Idle_longest(c, 0);
  if (cap_flood.Due(Tick_count_ms()))
    Log_printf(
        "IPC: %d conversations are open: a new one closes the one idle longest, or is "
        "refused, on service %s\n",
        IPC_OPEN_MAX, service);
  if (!victim) return false;
  Evict(victim);
  return true;
}

void Check_silent(uint32_t now) {
  std::vector<int> ended;
  for (auto& c : convs)
    if (Silent(c.get(), false) && !Before(now, c->since + silent_close_ms)) ended.push_back(c->id);
  if (ended.empty()) return;
  if (silent_flood.Due(now)) {
    char span[24];
    if (silent_close_ms % 1000) snprintf(span, sizeof span, "%u ms", silent_close_ms);
    else snprintf(span, sizeof span, "%u s", silent_close_ms / 1000);
    Log_printf("IPC: conversations that poke nothing for %s after their CONNECT are closed\n",
               span);
  }
  for (int id : ended)
    if (conv_rec* c = Conv(id)) Drop(c);
}

bool Next_silent_check(uint32_t* due) {
  bool any = false;
  for (auto& c : convs) {
    if (!Silent(c.get(), false)) continue;
    const uint32_t t = c->since + silent_close_ms;
    if (!any || Before(t, *due)) *due = t;
    any = true;
  }
  return any;
}

void Guard_reset() { reserve_flood = cap_flood = process_flood = silent_flood = {}; }

}  // namespace ipc

void Ipc_set_silent_close_ms(uint32_t ms) {
  ipc::silent_close_ms = ms ? ms : IPC_SILENT_CLOSE_MS;
  ipc::Rearm();
}
