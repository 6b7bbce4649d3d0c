// The channel's records and the tool's side of it (see ipc_tool.h).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/ipc_tool.h"
#include "platform/profile.h"

namespace {

// At 50 ms a wait of 2000 ms gives about 40 connects.
constexpr uint32_t RETRY_MS = 50;  // between connects while the program starts

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. The bytes 04 00 00 00 give 4.
uint32_t Get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A field filled to its last byte has no zero, so the length is bounded by n.
std::string Field_text(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len]) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

uint64_t Left_ms(uint64_t deadline) {
  const uint64_t now = Clock_monotonic_ms();
  return deadline > now ? deadline - now : 0;
}

// Waits for fd to be ready for events until the deadline: >0 ready (or hung
// up), 0 the time is up, -1 an error.
int Wait_fd(int fd, short events, uint64_t deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const uint64_t left = Left_ms(deadline);
    const int r = poll(&p, 1, static_cast<int>(left > 60000 ? 60000 : left));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0 && Left_ms(deadline) > 0) continue;
    return r;
  }
}

// Writes one record, waiting at most ms (0: TOOL_WAIT_MS) for room; false
// when the other end has gone or the time is up.
bool Send_record(int fd, uint32_t code, const uint8_t* data, size_t len, uint32_t ms) {
  uint8_t head[TOOL_HEAD_SIZE];
  Tool_write_head(head, code, static_cast<uint32_t>(len));
  const uint64_t deadline = Clock_monotonic_ms() + (ms ? ms : TOOL_WAIT_MS);
  const uint8_t* parts[2] = {head, data};
  const size_t sizes[2] = {sizeof head, len};
  for (int i = 0; i < 2; ++i) {
    size_t done = 0;
    while (done < sizes[i]) {
      const ssize_t n = send(fd, parts[i] + done, sizes[i] - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // Only a full socket buffer is waited out; on another error, or at the deadline, part of the
      // record may already be written.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Wait_fd(fd, POLLOUT, deadline) > 0)
        continue;
      return false;
    }
  }
  return true;
}

}  // namespace

// Outputs are set only for a whole record. With 12 bytes and a count of 4 the record is whole and
// *used is 12; with 11 bytes the result is TOOL_READ_MORE.
int Tool_read_record(const uint8_t* buf, size_t len, size_t max, tool_record* rec, size_t* used) {
  if (len < TOOL_HEAD_SIZE) return TOOL_READ_MORE;
  const uint32_t count = Get_u32(buf + 4);
  // Checked before the body is awaited, so an oversized record is refused on its header alone.
  if (count > max) return TOOL_READ_BAD;
  // len is at least 8 here, so the subtraction cannot wrap below zero.
  if (len - TOOL_HEAD_SIZE < count) return TOOL_READ_MORE;
  rec->code = Get_u32(buf);
  rec->count = count;
  rec->data = buf + TOOL_HEAD_SIZE;
  *used = TOOL_HEAD_SIZE + count;
  return TOOL_READ_RECORD;
}

// Low byte first: code 0xFFFF with count 4 is written as FF FF 00 00 04 00 00 00.
void Tool_write_head(uint8_t* out, uint32_t code, uint32_t count) {
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>(code >> (8 * i));
    out[4 + i] = static_cast<uint8_t>(count >> (8 * i));
  }
}

std::vector<uint8_t> Tool_hello(const char* window_class, const char* title) {
  std::vector<uint8_t> b(TOOL_HELLO_SIZE, 0);
  // strnlen stops at the field size, so a text that fills its field is stored without a closing
  // zero; Field_text allows for that.
  memcpy(b.data(), window_class, strnlen(window_class, TOOL_CLASS_SIZE));
  memcpy(b.data() + TOOL_CLASS_SIZE, title, strnlen(title, TOOL_TITLE_SIZE));
  return b;
}

bool Tool_read_hello(const tool_record& r, std::string* window_class, std::string* title) {
  // The size must be exactly 52, which keeps both field reads inside the record.
  if (Tool_kind(r.code) != TOOL_KIND_HELLO || r.count != TOOL_HELLO_SIZE) return false;
  *window_class = Field_text(r.data, TOOL_CLASS_SIZE);
  *title = Field_text(r.data + TOOL_CLASS_SIZE, TOOL_TITLE_SIZE);
  return true;
}

std::string Tool_link_dir() {
  // An empty result means there is no settings directory; Tool_link_open tests for it.
  const std::string dir = Profile_dir();
  return dir.empty() ? dir : dir + "/wren";
}

int Tool_client_open(tool_client* c, const char* name, uint32_t wait_ms, const char* window_class,
                     const char* title, std::string* why) {
  Tool_client_close(c);
  const std::string path = Tool_link_dir() + "/" + name;
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  if (path.size() >= sizeof sa.sun_path) {
    *why = "the socket path " + path + " is too long";
    return -1;
  }
  memcpy(sa.sun_path, path.c_str(), path.size() + 1);
  // Limits the connecting alone; the hello and its answer each get wait_ms anew, so with 2000 ms
  // the call can last about 6000.
  const uint64_t deadline = Clock_monotonic_ms() + wait_ms;
  for (;;) {
    c->fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c->fd < 0) {
      *why = strerror(errno);
      return -1;
    }
    if (connect(c->fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) break;
    // Kept before close, which may change errno.
    const int e = errno;
    close(c->fd);
    c->fd = -1;
    // ENOENT and ECONNREFUSED are what a program still starting looks like: no socket file yet, or
    // a file with no listener. Other errors fail at once, and a wait_ms of 0 allows one try.
    if ((e != ENOENT && e != ECONNREFUSED) || Left_ms(deadline) == 0) {
      *why = "no program at " + path + ": " + strerror(e);
      return -1;
    }
    usleep(RETRY_MS * 1000);
  }
  // Nothing goes to a program of another user.
  ucred cred{};
  socklen_t len = sizeof cred;
  // On the connecting side the kernel reports the user of the process that called listen.
  if (getsockopt(c->fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) {
    *why = "the program at " + path + " does not run as this user";
    Tool_client_close(c);
    return -1;
  }
  // A program that refuses may have answered and closed before the hello
  // is written: its answer is read all the same.
  const std::vector<uint8_t> hello = Tool_hello(window_class, title);
  Send_record(c->fd, Tool_code(TOOL_KIND_HELLO, 0), hello.data(), hello.size(), wait_ms);
  uint32_t code = 0;
  std::vector<uint8_t> answer;
  const int r = Tool_client_next(c, wait_ms ? wait_ms : TOOL_WAIT_MS, &code, &answer, why);
  if (r <= 0) {
    // Below 0, Tool_client_next has already set *why.
    if (r == 0) *why = "the program did not answer the hello";
    Tool_client_close(c);
    return -1;
  }
  if (Tool_kind(code) != TOOL_KIND_ANSWER || answer.size() != TOOL_ANSWER_SIZE) {
    *why = "the program answered the hello with another record";
    Tool_client_close(c);
    return -1;
  }
  if (Get_u32(answer.data()) == 0) {
    *why = "the program refused the link";
    Tool_client_close(c);
    return 0;
  }
  // Records that followed the answer stay in c->in for Tool_client_next.
  return 1;
}

void Tool_client_close(tool_client* c) {
  if (c->fd >= 0) close(c->fd);
  c->fd = -1;
  c->in.clear();
}

int Tool_client_next(tool_client* c, uint32_t ms, uint32_t* code, std::vector<uint8_t>* data,
                     std::string* why) {
  if (c->fd < 0) {
    *why = "not linked";
    return -1;
  }
  const uint64_t deadline = Clock_monotonic_ms() + ms;
  // Buffered bytes are looked at before the socket, so a record already received is returned even
  // with ms 0 or after the program has closed its end.
  for (;;) {
    tool_record r;
    size_t used = 0;
    const int got = Tool_read_record(c->in.data(), c->in.size(), TOOL_TO_TOOL_MAX, &r, &used);
    if (got == TOOL_READ_BAD) {
      *why = "the program sent a record over 16 MiB";
      Tool_client_close(c);
      return -1;
    }
    if (got == TOOL_READ_RECORD) {
      *code = r.code;
      data->assign(r.data, r.data + r.count);
      c->in.erase(c->in.begin(), c->in.begin() + static_cast<std::ptrdiff_t>(used));
      return 1;
    }
    const int w = Wait_fd(c->fd, POLLIN, deadline);
    // A partly received record stays in c->in, so a later call goes on from there.
    if (w == 0) return 0;
    uint8_t buf[65536];
    const ssize_t n = w < 0 ? -1 : read(c->fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      *why = n == 0 ? "the program closed the link" : strerror(errno);
      Tool_client_close(c);
      return -1;
    }
    c->in.insert(c->in.end(), buf, buf + n);
  }
}

bool Tool_client_write(tool_client* c, uint32_t code, const uint8_t* data, size_t len,
                       uint32_t ms) {
  if (c->fd < 0) return false;
  if (Send_record(c->fd, code, data, len, ms)) return true;
  // After a failed write the stream may end inside a record, and another one sent after it would
  // be misread, so the link is given up.
  Tool_client_close(c);
  return false;
}
