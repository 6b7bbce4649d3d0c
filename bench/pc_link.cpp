// A frame through the link to the PC front end next to a plain socket:
// - link: SendViaDDE (frame written, poked over the link socket, its
//   acknowledgement awaited), a front end on a thread that pokes the frame
//   straight back as "Corda", the intake (frame read, checked, body
//   converted) and the router delivering it to the database-interface task;
// - plain: 542 bytes written to one end of a socket pair and read from the
//   other.
// Reports both times per frame and their ratio as counters.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "links/dde.h"
#include "platform/clock.h"
#include "platform/ipc.h"
#include "platform/ipc_record.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "tests/links/fake_front_end.h"

namespace {

using Clock = std::chrono::steady_clock;

int delivered = 0;
void Dbif_bench(msg_buf* m) {
  ++delivered;
  Free_buffer(m, DBIF_TASK_ID);
}

// The front end: acknowledges each frame the unit pokes and pokes it back
// into the unit as "Corda".
class Echo_front_end {
 public:
  Echo_front_end() {
    listen_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa = Fake_front_end::Address("Telvio");
    unlink(sa.sun_path);
    bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(listen_, 4);
    thread_ = std::thread([this] { Run(); });
  }
  ~Echo_front_end() {
    stop_ = true;
    thread_.join();
    close(listen_);
    if (from_unit_ >= 0) close(from_unit_);
  }
  // The conversation into the unit, opened by the test thread.
  void Set_into_unit(int fd) { into_unit_ = fd; }

 private:
  void Run() {
    from_unit_ = accept(listen_, nullptr, nullptr);
    std::string in;
    char buf[4096];
    while (!stop_) {
      pollfd p[2] = {{from_unit_, POLLIN, 0}, {into_unit_, POLLIN, 0}};
      if (poll(p, 2, 10) <= 0) continue;
      // The unit's acknowledgements of the frames poked into it.
      if (p[1].revents) (void)!read(into_unit_, buf, sizeof buf);
      if (!p[0].revents) continue;
      const ssize_t n = read(from_unit_, buf, sizeof buf);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
      ipc_record rec;
      size_t used = 0;
      while (Ipc_read_record(reinterpret_cast<const uint8_t*>(in.data()), in.size(), &rec, &used) ==
             IPC_READ_RECORD) {
        in.erase(0, used);
        uint8_t out[IPC_LEN_SIZE + IPC_RECORD_MAX];
        if (rec.type == IPC_REC_CONNECT) {
          (void)!write(from_unit_, out, Ipc_write_empty(out, IPC_REC_ACCEPT));
        } else if (rec.type == IPC_REC_POKE) {
          (void)!write(from_unit_, out, Ipc_write_empty(out, IPC_REC_ACK));
          (void)!write(into_unit_, out,
                       Ipc_write_poke(out, "Corda", IPC_CF_TEXT, rec.data, rec.data_len));
        }
      }
    }
  }
  int listen_ = -1, from_unit_ = -1;
  std::atomic<int> into_unit_{-1};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_frame_through_link(benchmark::State& state) {
  char dir[] = "/tmp/qx_bench_link_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no scratch directory");
    return;
  }
  const std::string ipc = std::string(dir) + "/ipc";
  setenv("WINQX_IPC_DIR", ipc.c_str(), 1);
  mkdir(ipc.c_str(), 0700);
  signal(SIGPIPE, SIG_IGN);  // a peer gone is an error to see, not an end
  Clock_use_virtual(false);
  Loop_reset();
  ok_to_access_db = 0;
  Tasking_reset();
  Init_buffer_stats();
  unit_type = QX;
  Set_task_procedure(ROW_DBIF, Dbif_bench);
  {
    Echo_front_end pc;
    if (!Dde_init()) {
      state.SkipWithError("no link");
      return;
    }
    Raw_client into("Velkor");
    into.Connect("Telvio", "Velkor");
    into.Answer();
    // From now on the front end's thread writes the frames into the unit and
    // reads the unit's acknowledgements.
    pc.Set_into_unit(into.fd());

    const std::string body(528, 'x');
    int64_t frames = 0;
    double link_ns = 0;
    for (auto _ : state) {
      const auto t0 = Clock::now();
      msg_buf* m = nullptr;
      Get_buffer(POOL_TASK, &m);
      Msg_data_header(m, MSG_HIST_PAGE, 101 * 256 + 200, 0 * 256 + 200, 3, Msg_flags(1, 1));
      m->cmdret = CMD_READ;
      m->len = 528;
      memcpy(m->body, body.data(), 528);
      const int want = delivered + 1;
      SendViaDDE(m, ETHR_TASK_ID);
      while (delivered < want) {
        host_msg hm;
        if (Get_message_until(&hm, Tick_count_ms() + 5) == GM_MESSAGE) Dispatch_message(&hm);
        Run_pending_tasks();
      }
      link_ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      ++frames;
    }

    // The same number of 542-byte frames through a plain socket pair.
    int sv[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
    char frame[542] = {}, got[542];
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < frames; ++i) {
      (void)!write(sv[0], frame, sizeof frame);
      size_t n = 0;
      while (n < sizeof got) n += static_cast<size_t>(read(sv[1], got + n, sizeof got - n));
    }
    const double plain_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    close(sv[0]);
    close(sv[1]);
    Dde_uninitialize();
    const double per_link = link_ns / static_cast<double>(frames);
    const double per_plain = plain_ns / static_cast<double>(frames);
    state.counters["link_ns"] = per_link;
    state.counters["plain_ns"] = per_plain;
    state.counters["ratio"] = per_plain > 0 ? per_link / per_plain : 0;
  }
  Tasking_reset();
  Loop_reset();
  unsetenv("WINQX_IPC_DIR");
  (void)!system((std::string("rm -rf '") + dir + "'").c_str());
}
BENCHMARK(BM_frame_through_link)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
