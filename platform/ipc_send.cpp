// The link service's sending side (see ipc_conv.h): records wait in a queue
// of their conversation and are written as the peer's socket takes them, so
// a peer that stops reading never stops this process; its pokes' answers are
// watched, and a peer that does not answer in time is said to be stalled.
#include <cerrno>
#include <cstring>

#include <sys/socket.h>

#include "platform/clock.h"
#include "platform/ipc_conv.h"
#include "platform/loop.h"

namespace ipc {

namespace {

void Unwatch_output(conv_rec* c) {
  if (!c->out_watched) return;
  Loop_unwatch_fd_out(c->fd);
  c->out_watched = false;
}

// The socket takes data again: served from the loop's dispatch.
void Fd_writable(int fd) {
  Loop_unwatch_fd_out(fd);
  for (auto& c : convs) {
    if (c->fd != fd) continue;
    c->out_watched = false;
    Post(HM_IPC_WRITE, c->id);
    return;
  }
}

// Writes what the socket takes now: false when the peer has gone.
bool Write_out(conv_rec* c) {
  while (!c->out.empty()) {
    const std::string& r = c->out.front();
    const ssize_t w =
        send(c->fd, r.data() + c->out_off, r.size() - c->out_off, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (w <= 0) return false;
    c->out_off += static_cast<size_t>(w);
    c->out_bytes -= static_cast<size_t>(w);
    if (c->out_off < r.size()) continue;
    c->out.pop_front();
    c->out_off = 0;
  }
  if (c->out.empty()) {
    Unwatch_output(c);
  } else if (!c->out_watched) {
    Loop_watch_fd_out(c->fd, Fd_writable);
    c->out_watched = true;
  }
  return true;
}

}  // namespace

bool Queue(conv_rec* c, const uint8_t* p, size_t n) {
  c->out.emplace_back(reinterpret_cast<const char*>(p), n);
  c->out_bytes += n;
  return Write_out(c);
}

void Flush_now(conv_rec* c) {
  if (!Write_out(c)) Unwatch_output(c);
}

void Write_ready(conv_rec* c) {
  if (!Write_out(c)) {
    Gone(c);
    return;
  }
  // Input held back while the peer read nothing is read again.
  if (c->in_held && Peer_reads(c)) {
    c->in_held = false;
    Watch_input(c);
  }
}

bool Peer_reads(const conv_rec* c) { return c->out_bytes < IPC_QUEUE_MAX; }

void Answered(conv_rec* c, uint16_t error) {
  const int id = c->id;
  std::string item;
  if (!c->sent.empty()) {
    item = std::move(c->sent.front().item);
    c->sent.pop_front();
  }
  // Answering again once it has caught up, not at each answer of a peer that
  // only keeps up now and then (which would say so over and over).
  if ((c->stalled || c->full) && c->out_bytes <= IPC_QUEUE_MAX / 2) {
    const ipc_stall s{0, c->dropped};
    c->stalled = c->full = false;
    c->dropped = 0;
    Call(IPC_XTYP_STALLED, IPC_ANSWERING, id, c->peer.c_str(), "",
         reinterpret_cast<const uint8_t*>(&s), sizeof s);
    if (!(c = Conv(id))) return;
  }
  Call(IPC_XTYP_XACT_DONE, error, id, item.c_str(), "", nullptr, 0);
}

void Check_stalls(uint32_t now) {
  for (size_t i = 0; i < convs.size(); ++i) {
    conv_rec* c = convs[i].get();
    if (c->stalled || c->sent.empty() || !c->sent.front().wait_ms) continue;
    const sent_poke& p = c->sent.front();
    const uint32_t waited = now - p.at;
    if (waited < p.wait_ms) continue;
    c->stalled = true;
    const ipc_stall s{waited, c->dropped};
    Call(IPC_XTYP_STALLED, IPC_STALL_SILENT, c->id, c->peer.c_str(), "",
         reinterpret_cast<const uint8_t*>(&s), sizeof s);
  }
}

bool Next_stall(uint32_t* due) {
  bool any = false;
  const uint32_t now = Tick_count_ms();
  for (auto& c : convs) {
    if (c->stalled || c->sent.empty() || !c->sent.front().wait_ms) continue;
    const uint32_t at = c->sent.front().at + c->sent.front().wait_ms;
    if (!any || static_cast<int32_t>(at - now) < static_cast<int32_t>(*due - now)) *due = at;
    any = true;
  }
  return any;
}

}  // namespace ipc

using namespace ipc;

bool Ipc_poke(int hconv, const char* item, uint16_t format, const uint8_t* data, size_t len,
              uint32_t timeout_ms) {
  conv_rec* c = Conv(hconv);
  if (!c || !c->client || c->state != OPEN) {
    Set_last_error(IPC_E_NO_CONV_ESTABLISHED);
    return false;
  }
  uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
  const size_t n = Ipc_write_poke(buf, item, format, data, len);
  if (n == 0) {
    Set_last_error(IPC_E_INVALIDPARAMETER);
    return false;
  }
  if (c->out_bytes + n > IPC_QUEUE_MAX) {
    // The peer has not read what it was sent: this one is dropped, and the
    // first drop is said once.
    ++c->dropped;
    Set_last_error(IPC_E_BUSY);
    if (!c->full) {
      c->full = true;
      const ipc_stall s{c->sent.empty() ? 0 : Tick_count_ms() - c->sent.front().at, c->dropped};
      Call(IPC_XTYP_STALLED, IPC_STALL_FULL, hconv, c->peer.c_str(), "",
           reinterpret_cast<const uint8_t*>(&s), sizeof s);
    }
    return false;
  }
  const uint32_t wait = timeout_ms == IPC_TIMEOUT_ASYNC ? 0 : timeout_ms ? timeout_ms : 1;
  c->sent.push_back(sent_poke{Tick_count_ms(), wait, item});
  if (!Queue(c, buf, n)) {
    Set_last_error(IPC_E_POSTMSG_FAILED);
    Gone_later(c);
    return false;
  }
  Rearm();
  return true;
}
