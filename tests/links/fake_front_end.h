// A PC front end for tests, on a thread of its own: it listens on sockets of
// the link directory under the names given, accepts every conversation,
// acknowledges every poke and keeps what was poked. It can also play a
// client of a service of the process under test (raw records, read back by
// the test while it runs the loop).
#pragma once
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/ipc.h"
#include "platform/ipc_record.h"
#include "platform/loop.h"

struct fake_poke {
  std::string service;  // the listening name it came in on
  std::string item;
  std::string data;
};

class Fake_front_end {
 public:
  explicit Fake_front_end(std::vector<std::string> names) {
    for (const std::string& n : names) {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un sa = Address(n);
      unlink(sa.sun_path);
      bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
      listen(fd, 8);
      listens_.push_back({fd, n});
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~Fake_front_end() { Stop(); }

  // Ends every conversation and stops listening: the front end goes away.
  void Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
    for (auto& c : conns_) close(c.fd);
    for (auto& l : listens_) {
      close(l.fd);
      unlink(Address(l.name).sun_path);
    }
    conns_.clear();
  }

  // A front end that stops reading (as one stopped by a signal) and goes on.
  void Pause(bool on) { paused_ = on; }
  // Pokes of this item are answered as not processed.
  void Refuse_item(const std::string& item) {
    std::lock_guard<std::mutex> g(mu_);
    refused_item_ = item;
  }

  std::vector<fake_poke> Pokes() {
    std::lock_guard<std::mutex> g(mu_);
    return pokes_;
  }
  // Waits (running the loop of the process under test) for n pokes.
  bool Wait_pokes(size_t n, int ms = 30000) {
    return Pump_until([&] { return Pokes().size() >= n; }, ms);
  }

  // Runs the loop of the process under test until pred holds.
  template <class P>
  static bool Pump_until(P pred, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      host_msg m;
      if (Peek_message(&m)) Dispatch_message(&m);
      else Pump_messages(), std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  static sockaddr_un Address(const std::string& name) {
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::string file;
    for (char c : name) {
      if (isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') file += c;
      else {
        char hex[4];
        snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        file += hex;
      }
    }
    snprintf(sa.sun_path, sizeof sa.sun_path, "%s/%s", Ipc_dir().c_str(), file.c_str());
    return sa;
  }

 private:
  struct listen_rec {
    int fd;
    std::string name;
  };
  struct conn {
    int fd;
    std::string name;
    std::string in;
  };

  void Run() {
    while (!stop_) {
      if (paused_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      std::vector<pollfd> fds;
      for (auto& l : listens_) fds.push_back({l.fd, POLLIN, 0});
      for (auto& c : conns_) fds.push_back({c.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      size_t k = 0;
      for (size_t i = 0; i < listens_.size(); ++i, ++k) {
        if (!fds[k].revents) continue;
        const int fd = accept(listens_[i].fd, nullptr, nullptr);
        if (fd >= 0) conns_.push_back({fd, listens_[i].name, ""});
      }
      const size_t n = conns_.size();
      for (size_t i = 0; i < n && k < fds.size(); ++i, ++k)
        if (fds[k].revents) Serve(conns_[i]);
    }
  }

  void Serve(conn& c) {
    char buf[4096];
    const ssize_t n = read(c.fd, buf, sizeof buf);
    if (n <= 0) return;
    c.in.append(buf, static_cast<size_t>(n));
    for (;;) {
      ipc_record rec;
      size_t used = 0;
      if (Ipc_read_record(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size(), &rec,
                          &used) != IPC_READ_RECORD)
        return;
      c.in.erase(0, used);
      uint8_t out[IPC_LEN_SIZE + 1];
      if (rec.type == IPC_REC_CONNECT) {
        (void)!write(c.fd, out, Ipc_write_empty(out, IPC_REC_ACCEPT));
      } else if (rec.type == IPC_REC_POKE) {
        bool refuse;
        {
          std::lock_guard<std::mutex> g(mu_);
          pokes_.push_back(
              {c.name, rec.topic, std::string(reinterpret_cast<char*>(rec.data), rec.data_len)});
          refuse = refused_item_ == rec.topic;
        }
        uint8_t answer[IPC_LEN_SIZE + 3];
        (void)!write(c.fd, answer,
                     refuse ? Ipc_write_nack(answer, IPC_E_NOTPROCESSED)
                            : Ipc_write_empty(answer, IPC_REC_ACK));
      }
    }
  }

  std::vector<listen_rec> listens_;
  std::vector<conn> conns_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> paused_{false};
  std::mutex mu_;
  std::vector<fake_poke> pokes_;
  std::string refused_item_;
};

// A client conversation with a service of the process under test, raw.
class Raw_client {
 public:
  explicit Raw_client(const std::string& service) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un sa = Fake_front_end::Address(service);
    ok_ = connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~Raw_client() { close(fd_); }
  bool ok() const { return ok_; }
  int fd() const { return fd_; }
  void Send(const uint8_t* p, size_t n) { (void)!write(fd_, p, n); }
  void Connect(const char* caller, const char* service, const char* topic = "MsgTopic",
               const char* key = nullptr) {
    uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
    Send(buf, Ipc_write_connect(buf, caller, service, topic, key));
  }
  void Poke(const char* item, const std::string& data, uint16_t format = IPC_CF_TEXT) {
    uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
    Send(buf, Ipc_write_poke(buf, item, format, reinterpret_cast<const uint8_t*>(data.data()),
                             data.size()));
  }
  // The next record's type, running the loop meanwhile; 0 none in time, -1
  // the socket was closed.
  int Answer(int ms = 2000) {
    int type = 0;
    Fake_front_end::Pump_until(
        [&] {
          char b[2048];
          const ssize_t n = read(fd_, b, sizeof b);
          if (n > 0) in_.append(b, static_cast<size_t>(n));
          ipc_record rec;
          size_t used = 0;
          if (Ipc_read_record(reinterpret_cast<const uint8_t*>(in_.data()), in_.size(), &rec,
                              &used) == IPC_READ_RECORD) {
            in_.erase(0, used);
            type = rec.type;
            return true;
          }
          if (n == 0) {
            type = -1;
            return true;
          }
          return false;
        },
        ms);
    return type;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
  std::string in_;
};
