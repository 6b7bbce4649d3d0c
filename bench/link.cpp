// The PC link between processes, as the program runs it:
// - BM_upload_full_store: a unit configured as the full store
//   (full_store_config.h) in a process of its own uploads its database to
//   the front end, which is this process: it connects (821), acknowledges
//   every block (823) as it arrives and times the upload from its connect to
//   the final block. In the same run the same frames travel as plain bytes
//   through a socket pair between this process and a child, each answered
//   with as many bytes as the front end answered before the next goes.
//   Counters: blocks, bytes (the upload's frames), upload_ms, socketpair_ms
//   (medians) and x_socketpair, the upload's throughput as a fraction of
//   the socket pair's.
// - BM_follow_glputs: a unit, the front-end stand-in pcfront and the unit's
//   remote window, each a process; once the window's start is complete the
//   unit makes 10,000 global puts, which reach the window through the front
//   end, while the window shows the rack status screen (whose values they
//   change). Counters: cpu_s, the window's CPU time from the first put until
//   it holds the last (each element's last value checked); unit_cpu_s, the
//   unit's from its first put until the last has left it (medians).
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/parm_def.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "Mmi/core/keys.h"
#include "Mmi/objects/moi.h"
#include "full_store_config.h"
#include "links/glput.h"
#include "platform/ipc.h"
#include "platform/ipc_record.h"
#include "platform/loop.h"
#include "slib/main_loop.h"
#include "tests/unit_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int FRAME_HEADER = 14;
constexpr int PC_NODE = 100;  // the PC node of unit 0
constexpr int FC_CONNECT_REQ = 821, FC_BLOCK = 822, FC_BLOCK_ACK = 823, FC_DISCONNECT_REQ = 814;
constexpr int FC_ERROR_NOTICE = 32778;

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
void Touch(const std::string& path) { std::ofstream{path}; }
double Ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}
double Thread_cpu_s() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A scratch folder with the link directory in it, named for the programs
// (WINQX_IPC_DIR) while it lives.
struct scratch {
  std::string dir;
  bool ok = false;
  scratch() {
    char d[] = "/tmp/qx_bench_link_XXXXXX";
    if (!mkdtemp(d)) return;
    dir = d;
    ok = mkdir((dir + "/ipc").c_str(), 0700) == 0 && mkdir((dir + "/u").c_str(), 0700) == 0 &&
         mkdir((dir + "/j").c_str(), 0700) == 0;
    setenv("WINQX_IPC_DIR", (dir + "/ipc").c_str(), 1);
  }
  ~scratch() {
    unsetenv("WINQX_IPC_DIR");
    // QX_BENCH_KEEP=1: the programs' folders and output stay.
    const char* keep = getenv("QX_BENCH_KEEP");
    if (keep && *keep == '1') std::fprintf(stderr, "kept %s\n", dir.c_str());
    else if (!dir.empty()) (void)!system(("rm -rf '" + dir + "'").c_str());
  }
};

sockaddr_un Address(const std::string& name) {
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  snprintf(sa.sun_path, sizeof sa.sun_path, "%s/%s", Ipc_dir().c_str(), name.c_str());
  return sa;
}

bool Write_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool Read_all(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// A frame from the PC's task 200 to the unit's, its body in wire order.
std::vector<uint8_t> Frame(int fc, int trans, const std::vector<uint8_t>& body) {
  const int sndr = PC_NODE * 256 + 200, rcvr = 200;
  const uint8_t head[FRAME_HEADER] = {0,
                                      0,
                                      static_cast<uint8_t>(fc),
                                      static_cast<uint8_t>(fc >> 8),
                                      static_cast<uint8_t>(sndr),
                                      static_cast<uint8_t>(sndr >> 8),
                                      static_cast<uint8_t>(rcvr),
                                      static_cast<uint8_t>(rcvr >> 8),
                                      0,
                                      static_cast<uint8_t>(trans),
                                      static_cast<uint8_t>(1 << 6 | 1),
                                      2,
                                      static_cast<uint8_t>(body.size()),
                                      static_cast<uint8_t>(body.size() >> 8)};
  std::vector<uint8_t> f(FRAME_HEADER + body.size());
  std::copy(head, head + FRAME_HEADER, f.begin());
  std::copy(body.begin(), body.end(), f.begin() + FRAME_HEADER);
  return f;
}

// The front end's side of the link: it takes the unit's conversation (the
// unit connects to "Telvio" when it starts) and opens one into the unit
// ("Velkor") for its own frames.
class Front_end {
 public:
  Front_end() {
    listen_ = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un sa = Address("Telvio");
    unlink(sa.sun_path);
    ok_ = bind(listen_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 &&
          listen(listen_, 4) == 0;
  }
  ~Front_end() {
    for (int fd : {listen_, from_unit_.fd, into_unit_.fd})
      if (fd >= 0) close(fd);
  }

  // Takes the unit's conversation and opens ours into it.
  bool Meet_unit(int ms) {
    pollfd p{listen_, POLLIN, 0};
    if (!ok_ || poll(&p, 1, ms) <= 0) return false;
    from_unit_.fd = accept(listen_, nullptr, nullptr);
    ipc_record rec;
    if (!Next_record(&from_unit_, &rec, ms) || rec.type != IPC_REC_CONNECT) return false;
    uint8_t out[IPC_LEN_SIZE + 1];
    Write_all(from_unit_.fd, out, Ipc_write_empty(out, IPC_REC_ACCEPT));
    into_unit_.fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un sa = Address("Velkor");
    if (connect(into_unit_.fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
      return false;
    uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
    Write_all(into_unit_.fd, buf, Ipc_write_connect(buf, "Telvio", "Velkor", "MsgTopic"));
    return Next_record(&into_unit_, &rec, ms) && rec.type == IPC_REC_ACCEPT;
  }

  // Pokes a frame into the unit; the bytes written.
  size_t Send(const std::vector<uint8_t>& frame) {
    uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
    const size_t n = Ipc_write_poke(buf, "Corda", IPC_CF_TEXT, frame.data(), frame.size());
    Write_all(into_unit_.fd, buf, n);
    return n;
  }

  // The next frame the unit pokes (acknowledged), its record's size in
  // *bytes; the unit's answers to our pokes are read on the way. False when
  // none comes within ms.
  bool Next_frame(std::vector<uint8_t>* frame, size_t* bytes, size_t* ack_bytes, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      ipc_record rec;
      size_t used = 0;
      if (Ipc_read_record(from_unit_.in.data(), from_unit_.in.size(), &rec, &used) ==
          IPC_READ_RECORD) {
        from_unit_.in.erase(from_unit_.in.begin(), from_unit_.in.begin() + used);
        if (rec.type != IPC_REC_POKE) continue;
        uint8_t out[IPC_LEN_SIZE + 1];
        *ack_bytes = Ipc_write_empty(out, IPC_REC_ACK);
        Write_all(from_unit_.fd, out, *ack_bytes);
        frame->assign(rec.data, rec.data + rec.data_len);
        *bytes = used;
        return true;
      }
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0) return false;
      pollfd p[2] = {{from_unit_.fd, POLLIN, 0}, {into_unit_.fd, POLLIN, 0}};
      if (poll(p, 2, left) <= 0) continue;
      uint8_t buf[8192];
      if (p[1].revents) {
        const ssize_t n = read(into_unit_.fd, buf, sizeof buf);
        if (n <= 0) return false;
      }
      if (p[0].revents) {
        const ssize_t n = read(from_unit_.fd, buf, sizeof buf);
        if (n <= 0) return false;
        from_unit_.in.insert(from_unit_.in.end(), buf, buf + n);
      }
    }
  }

 private:
  struct conv {
    int fd = -1;
    std::vector<uint8_t> in;
  };
  bool Next_record(conv* c, ipc_record* rec, int ms) {
    for (;;) {
      size_t used = 0;
      if (Ipc_read_record(c->in.data(), c->in.size(), rec, &used) == IPC_READ_RECORD) {
        c->in.erase(c->in.begin(), c->in.begin() + used);
        return true;
      }
      pollfd p{c->fd, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0) return false;
      uint8_t buf[4096];
      const ssize_t n = read(c->fd, buf, sizeof buf);
      if (n <= 0) return false;
      c->in.insert(c->in.end(), buf, buf + n);
    }
  }
  int listen_ = -1;
  bool ok_ = false;
  conv from_unit_, into_unit_;
};

// One exchange of the upload: what the front end wrote, then what the unit
// answered with before the front end wrote again.
struct exchange {
  size_t to_unit, from_unit;
};

// An upload from connect to the final block; false when it failed. The
// exchanges, the blocks and the bytes of the upload's frames.
bool Upload(Front_end* fe, std::vector<exchange>* ex, int* blocks, size_t* bytes, double* ms) {
  ex->clear();
  *bytes = 0;
  const uint32_t version = DB_VERSION;
  const auto t0 = Clock::now();
  size_t sent =
      fe->Send(Frame(FC_CONNECT_REQ, 0,
                     {static_cast<uint8_t>(version >> 24), static_cast<uint8_t>(version >> 16),
                      static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version)}));
  int final_block = 255;
  for (;;) {
    std::vector<uint8_t> f;
    size_t got = 0, ack = 0;
    if (!fe->Next_frame(&f, &got, &ack, 20000) || f.size() < FRAME_HEADER) return false;
    const int fc = f[2] | f[3] << 8, trans = f[9];
    if (fc == FC_ERROR_NOTICE) return false;
    if (fc != FC_BLOCK) continue;
    *bytes += f.size();
    ex->push_back({sent + ack, got});
    if (trans == 2 && f.size() > FRAME_HEADER + 1) final_block = f[FRAME_HEADER + 1];
    if (trans == final_block) {
      *ms = Ms_since(t0);
      *blocks = trans;
      fe->Send(Frame(FC_BLOCK_ACK, 0, {static_cast<uint8_t>(trans)}));
      return true;
    }
    sent = fe->Send(Frame(FC_BLOCK_ACK, 0,
                          trans == 1 ? std::vector<uint8_t>{1, 0, 0}
                                     : std::vector<uint8_t>{static_cast<uint8_t>(trans)}));
  }
}

// The same exchanges as plain bytes through a socket pair, the unit's side in
// a child process; the time in ms from the first write to the last read.
double Socketpair_exchanges(const std::vector<exchange>& ex) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 0;
  std::vector<uint8_t> buf(1 << 16);
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(sv[0]);
    for (const exchange& e : ex)
      if (!Read_all(sv[1], buf.data(), e.to_unit) || !Write_all(sv[1], buf.data(), e.from_unit))
        _exit(1);
    _exit(0);
  }
  close(sv[1]);
  const auto t0 = Clock::now();
  for (const exchange& e : ex)
    if (!Write_all(sv[0], buf.data(), e.to_unit) || !Read_all(sv[0], buf.data(), e.from_unit))
      break;
  const double ms = Ms_since(t0);
  close(sv[0]);
  waitpid(pid, nullptr, 0);
  return ms;
}

// Inside the unit: the full store configured, then the link served until
// the front end goes or the file "stop" appears.
void Serve_full_store(bool, void* arg) {
  const std::string& dir = *static_cast<const std::string*>(arg);
  full_store::Configure_full_store_equipment(5, 15, 1);
  Touch(dir + "/ready");
  while (!Exists(dir + "/stop") && Run_message_loop_for(50) != LOOP_QUIT) {
  }
}

// Waits until file holds text.
bool Wait_for_text(const std::string& file, const std::string& text, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    std::ifstream in(file);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.find(text) != std::string::npos) return true;
    if (Clock::now() > end) return false;
    usleep(5000);
  }
}

// The end of a program's session output, on standard error.
void Show_tail(const std::string& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > 3000) text = text.substr(text.size() - 3000);
  std::fprintf(stderr, "%s:\n%s\n", file.c_str(), text.c_str());
}

bool Wait_for(const std::string& path, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!Exists(path)) {
    if (Clock::now() > end) return false;
    usleep(2000);
  }
  return true;
}

void BM_upload_full_store(benchmark::State& state) {
  signal(SIGPIPE, SIG_IGN);
  scratch s;
  if (!s.ok) {
    state.SkipWithError("no scratch directory");
    return;
  }
  std::vector<double> upload_ms, pair_ms;
  int blocks = 0;
  size_t bytes = 0;
  {
    Front_end fe;
    unit_process u;
    u.dir = s.dir + "/u";
    u.clock = "";
    std::string unit_dir = u.dir;
    const pid_t unit = Start_unit_process(u, Serve_full_store, &unit_dir);
    if (!fe.Meet_unit(20000) || !Wait_for(unit_dir + "/ready", 60000)) {
      state.SkipWithError("the unit did not start");
      Touch(unit_dir + "/stop");
      waitpid(unit, nullptr, 0);
      return;
    }
    std::vector<exchange> ex;
    for (auto _ : state) {
      double ms = 0;
      if (!Upload(&fe, &ex, &blocks, &bytes, &ms)) {
        Show_tail(unit_dir + "/session.txt");
        state.SkipWithError("the upload failed");
        break;
      }
      upload_ms.push_back(ms);
      pair_ms.push_back(Socketpair_exchanges(ex));
      // The PC goes, so that the next upload finds a free connection.
      fe.Send(Frame(FC_DISCONNECT_REQ, 0, {}));
      usleep(20000);
    }
    Touch(unit_dir + "/stop");
    waitpid(unit, nullptr, 0);
  }
  const double up = Median(upload_ms), pair = Median(pair_ms);
  state.counters["blocks"] = blocks;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["upload_ms"] = up;
  state.counters["socketpair_ms"] = pair;
  state.counters["x_socketpair"] = up > 0 ? pair / up : 0;
}
BENCHMARK(BM_upload_full_store)->Iterations(15)->Unit(benchmark::kMillisecond);

// ---- A remote window following global puts.

constexpr int PUTS = 10000;
// The last put, which the window waits for.
constexpr int32_t MARK_VALUE = 4321;
constexpr int32_t RACK_STATUS_SCREEN = 10002;  // 01-0002, its groups' capacities and targets

struct follow_run {
  std::string dir;
};

// Put i of the 10,000 (the last is the mark): over the racks, groups and
// circuits, values that change from one put to the next.
struct put_rec {
  int32_t value, pnum, i1, i2;
};
put_rec Put_number(int i) {
  const int k = 1 + i / 4 % 5;
  switch (i % 4) {
    case 0: return {100 + i % 300, refr_rack_alarm_time_remaining, k, 1};
    case 1: return {i % 1000, rfsg_current_capacity, k, 1};
    case 2: return {200 + i % 50, rfsg_target_psi, k, 1};
    default: return {i / 4 % 3, rfct_algo_status, k, 1 + i / 20 % 40};
  }
}

// Inside the unit: once the window is ready ("go"), the 10,000 global puts
// and the mark; its CPU time for them into "unit_cpu"; then it serves the
// link until the window is done.
void Unit_puts(bool, void* arg) {
  const std::string& dir = static_cast<const follow_run*>(arg)->dir;
  while (!Exists(dir + "/go") && !Exists(dir + "/stop") && Run_message_loop_for(20) != LOOP_QUIT) {
  }
  const double c0 = Thread_cpu_s();
  for (int i = 0; i < PUTS - 1; i++) {
    const put_rec p = Put_number(i);
    Gl_putval(p.value, p.pnum, p.i1, p.i2);
    // The unit's other work goes on meanwhile.
    if (i % 500 == 0) Run_message_loop_for(0);
  }
  Gl_putval(MARK_VALUE, refr_rack_alarm_time_remaining, 1);
  Send_glput();
  Run_pending_tasks();
  std::ofstream(dir + "/unit_cpu") << Thread_cpu_s() - c0 << "\n";
  while (!Exists(dir + "/done") && !Exists(dir + "/stop") &&
         Run_message_loop_for(20) != LOOP_QUIT) {
  }
}

// The elements whose last put the window does not hold.
int Missed_puts() {
  std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> last;
  for (int i = 0; i < PUTS - 1; i++) {
    const put_rec p = Put_number(i);
    last[{p.pnum, p.i1, p.i2}] = p.value;
  }
  last[{refr_rack_alarm_time_remaining, 1, 1}] = MARK_VALUE;
  int missed = 0;
  for (const auto& [at, value] : last)
    if (Db_getval(std::get<0>(at), std::get<1>(at), std::get<2>(at)) != value) missed++;
  return missed;
}

// Inside the window: its start completed (the upload loaded), the rack
// status screen shown, "go", then the loop until the mark arrives; its CPU
// time meanwhile into "window_cpu", and the elements it missed.
void Window_follows(bool, void* arg) {
  const std::string& dir = static_cast<const follow_run*>(arg)->dir;
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!db_startup_state.db_is_initialized && Clock::now() < end &&
         Run_message_loop_for(20) != LOOP_QUIT) {
  }
  if (!db_startup_state.db_is_initialized) return;
  Goto_screen(Find_screen_moi(RACK_STATUS_SCREEN));
  Run_message_loop_for(200);
  const double c0 = Thread_cpu_s();
  Touch(dir + "/go");
  const auto give_up = Clock::now() + std::chrono::seconds(120);
  while (Db_getval(refr_rack_alarm_time_remaining, 1) != MARK_VALUE && Clock::now() < give_up &&
         Run_message_loop_for(5) != LOOP_QUIT) {
  }
  if (Db_getval(refr_rack_alarm_time_remaining, 1) == MARK_VALUE)
    std::ofstream(dir + "/window_cpu") << Thread_cpu_s() - c0 << " " << Missed_puts() << "\n";
  Touch(dir + "/done");
}

double Read_number(const std::string& file) {
  std::ifstream in(file);
  double v = -1;
  in >> v;
  return v;
}

void BM_follow_glputs(benchmark::State& state) {
  signal(SIGPIPE, SIG_IGN);
  std::vector<double> window_cpu, unit_cpu;
  for (auto _ : state) {
    scratch s;
    if (!s.ok) {
      state.SkipWithError("no scratch directory");
      return;
    }
    follow_run run{s.dir};
    unit_process u;
    u.dir = s.dir + "/u";
    u.clock = "";
    const pid_t unit = Start_unit_process(u, Unit_puts, &run);
    Wait_for(s.dir + "/ipc/Velkor", 20000);
    fflush(stdout);
    const pid_t front = fork();
    if (front == 0) {
      if (!freopen((s.dir + "/front.txt").c_str(), "w", stdout)) _exit(2);
      execl(PCFRONT_PATH, "pcfront", "--node", "105", "-e", "wait 300; quit",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // The window starts once the front end speaks with the unit.
    Wait_for_text(s.dir + "/front.txt", "connected: Velkor", 20000);
    unit_process w;
    w.dir = s.dir + "/j";
    w.clock = "";
    w.role = "JX.0.0.E";
    const pid_t window = Start_unit_process(w, Window_follows, &run);
    waitpid(window, nullptr, 0);
    Touch(s.dir + "/stop");
    waitpid(unit, nullptr, 0);
    kill(front, SIGTERM);
    waitpid(front, nullptr, 0);
    std::ifstream in(s.dir + "/window_cpu");
    double wc = -1;
    int missed = -1;
    in >> wc >> missed;
    const double uc = Read_number(s.dir + "/unit_cpu");
    if (wc < 0 || missed != 0) {
      Show_tail(s.dir + "/j/session.txt");
      state.SkipWithError(wc < 0 ? "the window did not follow the puts"
                                 : "the window missed some of the puts");
      return;
    }
    window_cpu.push_back(wc);
    unit_cpu.push_back(uc);
  }
  state.counters["puts"] = PUTS;
  state.counters["cpu_s"] = Median(window_cpu);
  state.counters["unit_cpu_s"] = Median(unit_cpu);
}
BENCHMARK(BM_follow_glputs)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
