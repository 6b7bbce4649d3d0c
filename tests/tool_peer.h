// A developer tool in a thread of the test: it links to this process's
// copy-data channel and answers (or, as told, stops answering or goes away),
// keeping what it received; it can send its own messages too.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/ipc_tool.h"

struct peer_msg {
  uint32_t code;
  std::vector<uint8_t> data;
  int kind() const { return Tool_kind(code); }
  int param() const { return Tool_param(code); }
};

class Tool_peer {
 public:
  // What it does with the program's messages: answer with `answer` (0 at
  // message number zero_at, counted from 1); after mute_after messages
  // answer nothing more; after gone_after messages close the link.
  uint32_t answer = 1;
  size_t zero_at = 0, mute_after = 0, gone_after = 0;

  ~Tool_peer() { Stop(); }
  // Links as the tool (or as the class and title given) in a thread of its
  // own; linked() tells the outcome once known (1 linked, 0 refused, -1
  // failed).
  void Start(const char* name, const char* cls = "#32770",
             const char* title = "Field Reference Dialog") {
    name_ = name;
    cls_ = cls;
    title_ = title;
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int linked() const { return linked_; }
  // Waits (real time) until the link's outcome is known.
  int Wait_linked(int ms = 10000) const {
    for (int i = 0; i < ms && linked_ == -2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return linked_;
  }
  std::vector<peer_msg> Received() {
    std::lock_guard<std::mutex> g(m_);
    return got_;
  }
  size_t Count() {
    std::lock_guard<std::mutex> g(m_);
    return got_.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> g(m_);
    got_.clear();
  }
  // Sends a message of its own (from its thread, after what it is doing).
  void Send(uint32_t code, std::vector<uint8_t> data) {
    std::lock_guard<std::mutex> g(m_);
    out_.push_back({code, std::move(data)});
  }
  // Answers the peer's own messages got, in order.
  std::vector<uint32_t> Answers() {
    std::lock_guard<std::mutex> g(m_);
    return answers_;
  }
  // A raw record of any bytes (a record the channel does not allow).
  void Send_raw(std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> g(m_);
    raw_.push_back(std::move(bytes));
  }

 private:
  void Run() {
    std::string why;
    linked_ = Tool_client_open(&c_, name_.c_str(), 5000, cls_.c_str(), title_.c_str(), &why);
    if (linked_ != 1) return;
    size_t seen = 0;
    while (!stop_) {
      Flush_out();
      uint32_t code = 0;
      std::vector<uint8_t> data;
      const int r = Tool_client_next(&c_, 20, &code, &data, &why);
      if (r < 0) return;
      if (r == 0) continue;
      if (Tool_kind(code) == TOOL_KIND_ANSWER) {
        std::lock_guard<std::mutex> g(m_);
        answers_.push_back(data.size() == 4 ? data[0] | data[1] << 8 | data[2] << 16 |
                                                  static_cast<uint32_t>(data[3]) << 24
                                            : 0xFFFFFFFF);
        continue;
      }
      ++seen;
      {
        std::lock_guard<std::mutex> g(m_);
        got_.push_back({code, std::move(data)});
      }
      if (gone_after && seen >= gone_after) {
        Tool_client_close(&c_);
        return;
      }
      if (mute_after && seen >= mute_after) {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return;
      }
      const uint32_t a = zero_at && seen == zero_at ? 0 : answer;
      const uint8_t b[4] = {static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8),
                            static_cast<uint8_t>(a >> 16), static_cast<uint8_t>(a >> 24)};
      Tool_client_write(&c_, Tool_code(TOOL_KIND_ANSWER, 0), b, 4, 5000);
    }
    Tool_client_close(&c_);
  }
  void Flush_out() {
    std::vector<peer_msg> out;
    std::vector<std::vector<uint8_t>> raw;
    {
      std::lock_guard<std::mutex> g(m_);
      out.swap(out_);
      raw.swap(raw_);
    }
    for (const peer_msg& p : out)
      Tool_client_write(&c_, p.code, p.data.data(), p.data.size(), 5000);
    for (const auto& r : raw) {
      size_t done = 0;
      while (c_.fd >= 0 && done < r.size()) {
        const ssize_t n = write(c_.fd, r.data() + done, r.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
    }
  }
  std::string name_, cls_, title_;
  tool_client c_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> linked_{-2};
  std::mutex m_;
  std::vector<peer_msg> got_, out_;
  std::vector<std::vector<uint8_t>> raw_;
  std::vector<uint32_t> answers_;
};
