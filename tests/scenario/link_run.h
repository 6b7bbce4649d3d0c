// Black-box runs of the link on the real clock: a unit (or a remote window)
// in the background, the front-end stand-in pcfront, and a second process of
// the same user speaking the link's socket records as any program could.
#pragma once
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc.h"
#include "platform/ipc_record.h"
#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

// Lines of text holding part.
inline int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A process of the same user that opens its own conversation with a service
// (the unit's "Velkor", a window's "Zud AD") and pokes items, as any program
// could; with a key it gives one in its CONNECT.
class Intruder {
 public:
  explicit Intruder(const std::string& socket_path, const char* service = "Velkor",
                    const char* key = nullptr) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    snprintf(a.sun_path, sizeof a.sun_path, "%s", socket_path.c_str());
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    uint8_t rec[IPC_LEN_SIZE + IPC_RECORD_MAX];
    Send(rec, Ipc_write_connect(rec, "Intruder", service, "MsgTopic", key));
    accepted_ = Answer() == IPC_REC_ACCEPT;
  }
  ~Intruder() {
    if (fd_ >= 0) close(fd_);
  }
  bool accepted() const { return accepted_; }
  // Pokes one frame as "Corda" (or data as another item): the answer's
  // record type (ACK, NACK), 0 none.
  int Poke(const std::vector<uint8_t>& frame, const char* item = "Corda") {
    uint8_t rec[IPC_LEN_SIZE + IPC_RECORD_MAX];
    Send(rec, Ipc_write_poke(rec, item, IPC_CF_TEXT, frame.data(), frame.size()));
    return Answer();
  }

 private:
  void Send(const uint8_t* p, size_t n) {
    if (n) (void)!write(fd_, p, n);
  }
  int Answer() {
    uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
    size_t have = 0;
    for (int waited = 0; waited < 5000; waited += 50) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = read(fd_, buf + have, sizeof buf - have);
      if (n <= 0) return -1;
      have += static_cast<size_t>(n);
      ipc_record r;
      size_t used = 0;
      if (Ipc_read_record(buf, have, &r, &used) == IPC_READ_RECORD) return r.type;
    }
    return 0;
  }
  int fd_ = -1;
  bool accepted_ = false;
};

// A frame as it travels: header little-endian, body as given (wire order);
// the sender is a whole address (node * 256 + task), the receiver task
// rcvr_task of node rcvr_node.
inline std::vector<uint8_t> Frame_as(int fc, int sndr, int rcvr_task, int rc,
                                     const std::vector<uint8_t>& body, int rcvr_node = 0) {
  const int rcvr = rcvr_node * 256 + rcvr_task;
  const uint8_t head[14] = {0,
                            0,
                            uint8_t(fc),
                            uint8_t(fc >> 8),
                            uint8_t(sndr),
                            uint8_t(sndr >> 8),
                            uint8_t(rcvr),
                            uint8_t(rcvr >> 8),
                            0,
                            0,
                            0x41,
                            uint8_t(rc),
                            uint8_t(body.size()),
                            uint8_t(body.size() >> 8)};
  std::vector<uint8_t> f(sizeof head + body.size());
  std::copy(head, head + sizeof head, f.begin());
  std::copy(body.begin(), body.end(), f.begin() + sizeof head);
  return f;
}

// A frame from task 200 of sndr_node.
inline std::vector<uint8_t> Frame(int fc, int sndr_node, int rcvr_task, int rc,
                                  const std::vector<uint8_t>& body) {
  return Frame_as(fc, sndr_node * 256 + 200, rcvr_task, rc, body);
}

inline std::string Hex(const std::vector<uint8_t>& b) {
  std::string s;
  char h[4];
  for (uint8_t c : b) snprintf(h, sizeof h, "%02X", c), s += h;
  return s;
}

// A remote put of a 32-bit value into pnum[i1][i2] (wire order).
inline std::vector<uint8_t> Put_body(int pnum, int i1, int i2, uint32_t v) {
  return {4,
          0,
          uint8_t(pnum >> 8),
          uint8_t(pnum),
          0,
          0,
          0,
          uint8_t(i1),
          0,
          uint8_t(i2),
          0,
          1,
          uint8_t(v >> 24),
          uint8_t(v >> 16),
          uint8_t(v >> 8),
          uint8_t(v)};
}

// The set-time body of 1 January 2001, 12:00.
inline const char* const CLOCK_2001 = "00000C010101011400000000";

class Link_run : public Winqx_run {
 protected:
  // Waits until path exists (text empty) or holds text.
  static bool Wait_for(const std::string& path, const std::string& text, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
      struct stat st;
      if (text.empty() ? stat(path.c_str(), &st) == 0
                       : Read_file(path).find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string Env() const {
    return "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' ";
  }
  // Account 1 of level code 1 (Supervisor) has code 13579, account 9 of
  // level code 4 (Refrig Set) code 4321; nobody is logged in at the keypad.
  static std::string Accounts() {
    return "PUT 4814 1 = 13579; PUT 4827 1 1 = 1; PUT 4814 4 = 4321; PUT 4827 4 1 = 9; "
           "PUT 4828 1 = 7; ";
  }
  // The unit in the background until its front end goes (or LOGOFF); its
  // process id in unit.pid, its exit code in unit.rc once it has ended.
  void Start_unit(const std::string& commands) {
    int code = -1;
    Shell_output(Env() + "sh -c \"'" WINQX_PATH "' --headless --db '" + dir + "' '" + commands +
                     "' </dev/null >unit.out 2>&1 & echo \\$! >unit.pid; wait \\$!; "
                     "echo \\$? >unit.rc.part; mv unit.rc.part unit.rc\" >/dev/null 2>&1 &",
                 &code);
    ASSERT_TRUE(Wait_for(dir + "/ipc/Velkor", "", 60000)) << Read_file(dir + "/unit.out");
  }
  // pcfront in the foreground; its output.
  std::string Front(const std::string& options, const std::string& script) {
    int code = -1;
    return Shell_output(Env() + "'" PCFRONT_PATH "' " + options + " -e '" + script + "' 2>&1",
                        &code);
  }
  // pcfront in the background, its output in file (of the directory).
  void Front_behind(const std::string& options, const std::string& script,
                    const std::string& file) {
    int code = -1;
    Shell_output(
        Env() + "'" PCFRONT_PATH "' " + options + " -e '" + script + "' >" + file + " 2>&1 &",
        &code);
  }
  // Ends the unit (its front end may not end it).
  void Stop_unit() {
    int code = -1;
    const std::string pid = Read_file(dir + "/unit.pid");
    Shell_output("kill " + pid.substr(0, pid.find('\n')) + " 2>/dev/null", &code);
  }
  // The unit's output once it has ended.
  std::string Unit_log() {
    EXPECT_TRUE(Wait_for(dir + "/unit.rc", "", 60000));
    return Read_file(dir + "/unit.out");
  }
};
