// What a hostile process on the link socket gains, black-box on the real
// clock: a unit, the front-end stand-in pcfront and this test as a second
// process of the same user speaking the socket records. Rotating the sender
// node, spreading guesses over nodes, file commands naming symbolic links
// and floods of silent conversations are each refused with one log line and
// change nothing. Every file and link is made in the test's own directory.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc.h"
#include "platform/ipc_record.h"
#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

namespace {

using bytes = std::vector<uint8_t>;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string Hex(const bytes& b) {
  std::string s;
  char h[4];
  for (uint8_t c : b) snprintf(h, sizeof h, "%02X", c), s += h;
  return s;
}

bytes Text(const std::string& t) { return bytes(t.begin(), t.end()); }

// A conversation of this test's process with the unit, as any program of the
// user could open one.
class Peer {
 public:
  // Connects and sends the CONNECT; the answer is read by Accepted.
  explicit Peer(const std::string& socket_path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    snprintf(a.sun_path, sizeof a.sun_path, "%s", socket_path.c_str());
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    uint8_t rec[IPC_LEN_SIZE + IPC_RECORD_MAX];
    Send(rec, Ipc_write_connect(rec, "Intruder", "Velkor", "MsgTopic"));
  }
  ~Peer() {
    if (fd_ >= 0) close(fd_);
  }
  bool Accepted() { return Answer() == IPC_REC_ACCEPT; }
  // Pokes an item: the answer's record type (ACK, NACK), 0 none, -1 closed.
  int Poke(const char* item, const bytes& data) {
    uint8_t rec[IPC_LEN_SIZE + IPC_RECORD_MAX];
    Send(rec, Ipc_write_poke(rec, item, IPC_CF_TEXT, data.data(), data.size()));
    return Answer();
  }
  // Whether the unit has closed the conversation (end of file now).
  bool Closed() {
    char c;
    return fd_ < 0 || recv(fd_, &c, 1, MSG_DONTWAIT) == 0;
  }

 private:
  void Send(const uint8_t* p, size_t n) {
    if (n && fd_ >= 0) (void)!write(fd_, p, n);
  }
  int Answer() {
    uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
    size_t have = 0;
    for (int waited = 0; fd_ >= 0 && waited < 20000; waited += 20) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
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
};

// A frame as it travels from node.200 to the unit's task 200: header
// little-endian, body as given (wire order).
bytes Frame(int fc, int sndr_node, int rc, const bytes& body) {
  const int sndr = sndr_node * 256 + 200, rcvr = 200;
  bytes f = {0,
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
  for (const auto c : body) f.push_back(static_cast<uint8_t>(c));
  return f;
}

// A request-server packet: {unit 0, 0, size, sub-code, length, data}.
bytes Quill(int sub, const bytes& data) {
  bytes p = {0,
             0,
             uint8_t(8 + data.size()),
             0,
             uint8_t(sub),
             uint8_t(sub >> 8),
             uint8_t(data.size()),
             uint8_t(data.size() >> 8)};
  for (const auto c : data) p.push_back(static_cast<uint8_t>(c));
  return p;
}

// A login of the request server (sub-code 9): code and account as digits.
bytes Quill_login(const std::string& code, const std::string& account) {
  return Quill(9, Text(code + account));
}

// Setting the clock (sub-code 40) to 1 January 2030 (seconds, big-endian).
bytes Quill_clock_2030() { return Quill(40, {0x70, 0xDB, 0xD8, 0x80}); }
constexpr long CLOCK_2030 = 0x70DBD880;

// A file command step: {step, error, length big-endian, names with NULs}.
std::string Step(int step, const std::string& name, const std::string& data = "") {
  bytes d = Text(name);
  if (!name.empty()) d.push_back(0);
  for (const auto c : data) d.push_back(static_cast<uint8_t>(c));
  bytes b = {uint8_t(step), 0, uint8_t(d.size() >> 8), uint8_t(d.size())};
  for (const auto c : d) b.push_back(static_cast<uint8_t>(c));
  return Hex(b);
}

class LinkGuardRun : public Winqx_run {
 protected:
  void TearDown() override {
    Stop("front.pid");
    Stop("unit.pid");
    Winqx_run::TearDown();
  }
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
  // Account 1 of level code 1 (Supervisor, level 0) has code 13579; nobody
  // is logged in at the keypad.
  static std::string Accounts() { return "PUT 4814 1 = 13579; PUT 4827 1 1 = 1; PUT 4828 1 = 7; "; }
  // The unit in the background (launcher before it, e.g. a descriptor
  // limit) until its front end goes or it logs off, then pcfront in the
  // background with options and script, the unit's front end: the unit takes
  // conversations only while it has one.
  void Start(const std::string& commands, const std::string& front_options,
             const std::string& front_script, const std::string& launcher = "") {
    int code = -1;
    Shell_output(Env() + "sh -c \"" + launcher + " '" WINQX_PATH "' --headless --db '" + dir +
                     "' '" + commands +
                     "' </dev/null >unit.out 2>&1 & echo \\$! >unit.pid; wait \\$!; "
                     "echo \\$? >unit.rc.part; mv unit.rc.part unit.rc\" >/dev/null 2>&1 &",
                 &code);
    ASSERT_TRUE(Wait_for(dir + "/ipc/Velkor", "", 30000)) << Read_file(dir + "/unit.out");
    Shell_output(Env() + "sh -c \"'" PCFRONT_PATH "' " + front_options + " -e '" + front_script +
                     "' </dev/null >front.out 2>&1 & echo \\$! >front.pid; wait \\$!; "
                     "echo \\$? >front.rc.part; mv front.rc.part front.rc\" >/dev/null 2>&1 &",
                 &code);
    ASSERT_TRUE(Wait_for(dir + "/unit.out", "QX to JX started", 30000))
        << Read_file(dir + "/unit.out");
  }
  // Ends a background process by its pid file (the unit ends with its front
  // end).
  void Stop(const char* pid_file) {
    const std::string pid = Read_file(dir + "/" + pid_file);
    if (pid.empty()) return;
    int code = -1;
    Shell_output("kill " + pid.substr(0, pid.find('\n')) + " 2>/dev/null", &code);
  }
  // The front end's output and the unit's once both have ended (the front
  // end stopped first when stop is set).
  std::string Front_log(bool stop) {
    if (stop) Stop("front.pid");
    EXPECT_TRUE(Wait_for(dir + "/front.rc", "", 120000));
    return Read_file(dir + "/front.out");
  }
  std::string Unit_log() {
    EXPECT_TRUE(Wait_for(dir + "/unit.rc", "", 60000));
    return Read_file(dir + "/unit.out");
  }
  std::string Socket() const { return dir + "/ipc/Velkor"; }
};

// Rotating the sender node over every PC node from 101 on: each frame (the
// right code, then setting the clock to 2030) reached the request server as
// a node of its own, so no lock-out ever held. Nodes this unit does not
// serve are dropped before any handler, with one line for the flood.
TEST_F(LinkGuardRun, RotatingNodesReachNoHandler) {
  Start(Accounts(), "--node 100", "wait 600");
  Peer p(Socket());
  ASSERT_TRUE(p.Accepted());
  int node = 101, nacks = 0;
  for (int k = 0; k < 345; ++k) {
    if (node == 120) ++node;
    nacks += p.Poke("Corda", Frame(880, node, 0, Quill_login("13579", "001"))) == IPC_REC_NACK;
    nacks += p.Poke("Corda", Frame(880, node, 0, Quill_clock_2030())) == IPC_REC_NACK;
    node = node == 255 ? 101 : node + 1;
  }
  EXPECT_EQ(nacks, 690);
  Front_log(true);
  const std::string unit = Unit_log();
  EXPECT_EQ(Count(unit, "a PC node this unit does not serve"), 1) << unit;
  EXPECT_EQ(unit.find("Logins of node"), std::string::npos) << unit;
  EXPECT_EQ(unit.find("Quill: sub-code 40"), std::string::npos) << unit;
  const long long clock = Unit_seconds();
  EXPECT_GT(clock, 0);
  EXPECT_LT(clock, CLOCK_2030 - 86400);
}

// 200 wrong logins from 40 nodes (the two this unit serves are counted, the
// others dropped), then the right code from a requester that never failed:
// every link login is refused for 300 s, said in one line, and the clock
// stays as it was.
TEST_F(LinkGuardRun, GuessesSpreadOverNodesSpendOneBudget) {
  Start(Accounts(), "--node 100", "wait 600");
  Peer p(Socket());
  ASSERT_TRUE(p.Accepted());
  for (int k = 0; k < 200; ++k)
    p.Poke("Corda",
           Frame(880, 100 + k % 40, 0, Quill_login("1" + std::to_string(1000 + k), "001")));
  // A requester of its own: the request server's item over this process's
  // conversation (node 110), the right code, then the clock.
  p.Poke("Quill Item", Quill_login("13579", "001"));
  p.Poke("Quill Item", Quill_clock_2030());
  Front_log(true);
  const std::string unit = Unit_log();
  EXPECT_EQ(Count(unit,
                  "Link logins of every node refused for 300 s after 10 failures within "
                  "300 s\n"),
            1)
      << unit;
  // The right code over the item logged nobody in: its clock request had
  // level 7.
  EXPECT_EQ(Count(unit, "Quill: sub-code 40 refused (level 7)\n"), 1) << unit;
  EXPECT_EQ(unit.find("Quill: sub-code 40 from"), std::string::npos) << unit;
  const long long clock = Unit_seconds();
  EXPECT_GT(clock, 0);
  EXPECT_LT(clock, CLOCK_2030 - 86400);
}

// A level-0 user read the battery image through a link placed in the
// device-file directory and overwrote a file outside it and the running
// unit's WINQX.BBM. Links are not followed, another name of the battery
// image is known for what it is (each refusal answered with its rule), and
// a plain file is still read.
TEST_F(LinkGuardRun, FileCommandsNamingLinksChangeNothing) {
  ASSERT_EQ(mkdir((dir + "/outside").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir + "/devices").c_str(), 0700), 0);
  std::ofstream(dir + "/outside/secret.txt") << "outside, unchanged";
  std::ofstream(dir + "/devices/plain.txt") << "plain";
  ASSERT_EQ(symlink("../outside/secret.txt", (dir + "/devices/out.lnk").c_str()), 0);
  ASSERT_EQ(symlink("../WINQX.BBM", (dir + "/devices/bbm.lnk").c_str()), 0);
  const std::string block = std::string(4, '\0') + "overwritten";
  std::string script = "wait 3; connect; login 13579 1; ";
  for (const char* name : {"bbm.lnk", "out.lnk", "copy.bin"})
    script += "send 862 1 0 " + Step(9, name) + "; expect 863 5; ";
  for (const char* name : {"out.lnk", "bbm.lnk"})
    script += "send 862 0 0 " + Step(4, name) + "; send 862 0 0 " + Step(6, "", block) +
              "; expect 863 5; wait 1; ";
  script += "send 862 1 0 " + Step(9, "plain.txt") + "; expect 863 20; quit";
  Start(Accounts(), "--node 100 --hex", script);
  // Another name of the unit's battery image, once the unit has made it.
  ASSERT_EQ(link((dir + "/WINQX.BBM").c_str(), (dir + "/devices/copy.bin").c_str()), 0);
  struct stat bbm_before;
  ASSERT_EQ(stat((dir + "/WINQX.BBM").c_str(), &bbm_before), 0);
  const std::string out = Front_log(false);
  const std::string unit = Unit_log();
  // One read answered with data: the plain file's (its last block, step
  // 12); the three reads and two writes refused, each with its final step
  // and error 12.
  EXPECT_EQ(Count(out, "<- fc=863"), 6) << out;
  EXPECT_NE(out.find("hex=0C000009"), std::string::npos) << out;
  EXPECT_EQ(Count(out, "hex=0C0C"), 3) << out;
  EXPECT_EQ(Count(out, "hex=070C"), 2) << out;
  EXPECT_EQ(out.find(Hex(Text("outside"))), std::string::npos) << out;
  EXPECT_EQ(Count(unit, "refused: not a plain file of the device-file directory"), 4) << unit;
  EXPECT_EQ(Count(unit, "refused: one of the unit's own files"), 1) << unit;
  EXPECT_EQ(Read_file(dir + "/outside/secret.txt"), "outside, unchanged");
  struct stat st;
  for (const char* l : {"/devices/out.lnk", "/devices/bbm.lnk"}) {
    ASSERT_EQ(lstat((dir + l).c_str(), &st), 0) << l;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << l;
  }
  ASSERT_EQ(lstat((dir + "/WINQX.BBM").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_ino, bbm_before.st_ino);
  EXPECT_EQ(st.st_size, bbm_before.st_size);
  EXPECT_NE(Read_file(dir + "/WINQX.BBM").compare(4, 11, "overwritten"), 0);
  // The unit starts again on its battery image as it left it.
  int code = -1;
  const std::string again = Run("LOGOFF", &code);
  EXPECT_EQ(code, 0) << again;
  EXPECT_EQ(again.find("Bad battery"), std::string::npos) << again;
}

// 70 conversations that connect and then say nothing, under a limit of 64
// descriptors: a remote window that starts after them still connects
// through the front end and loads, and the unit's own SAVERAM (25 s after
// its start, while they hold on) writes WINQX.RAM.
TEST_F(LinkGuardRun, SilentConversationsLeaveRoomForTheFrontEndAndTheUnitsFiles) {
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nLinkSilentClose=600\n";
  Start("PUT 1010 = 4444; WAIT 25; SAVERAM", "--node 105", "wait 600", "prlimit --nofile=64");
  std::vector<std::unique_ptr<Peer>> silent;
  int accepted = 0;
  for (int k = 0; k < 70; ++k) {
    silent.push_back(std::make_unique<Peer>(Socket()));
    accepted += silent.back()->Accepted();
  }
  EXPECT_EQ(accepted, 70);
  // The window of unit 0 (node 100), in a folder of its own.
  ASSERT_EQ(mkdir((dir + "/j").c_str(), 0700), 0);
  int code = -1;
  const std::string window =
      Shell_output("cd '" + dir + "/j' && env WINQX_CONFIG='" + dir + "/j' HOME='" + dir +
                       "/j' WINQX_IPC_DIR='" + dir + "/ipc' '" WINQX_PATH "' --headless --db '" +
                       dir + "/j' JX.0.0.E 'WAIT 8; GET 1010; LOGOFF' </dev/null 2>&1",
                   &code);
  EXPECT_EQ(code, 0) << window;
  EXPECT_NE(window.find("GETI(1010) = 4444"), std::string::npos) << window;
  EXPECT_TRUE(Wait_for(dir + "/unit.out", "to: WINQX.RAM", 90000)) << Read_file(dir + "/unit.out");
  Front_log(true);
  const std::string unit = Unit_log();
  struct stat st;
  EXPECT_EQ(stat((dir + "/WINQX.RAM").c_str(), &st), 0) << unit;
  EXPECT_EQ(unit.find("Cannot create"), std::string::npos) << unit;
  EXPECT_EQ(Read_file(dir + "/unit.rc"), "0\n") << unit;
  // One process holds 8 of them at most (each newcomer of it closes its own
  // silent longest), and that flood was said once.
  EXPECT_EQ(Count(unit, " holds 8 conversations: a new one of it closes its own idle longest"), 1)
      << unit;
  EXPECT_EQ(Count(unit, "IPC: "), 1) << unit;
}

// Silent conversations are closed after the setting's time, but the front
// end's own conversation, quiet as long, is not.
TEST_F(LinkGuardRun, SilentConversationsCloseButTheFrontEndsStays) {
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nLinkSilentClose=2\n";
  Start("PUT 1010 = 4444", "--node 100", "wait 8; connect; read 1010; quit");
  std::vector<std::unique_ptr<Peer>> silent;
  for (int k = 0; k < 3; ++k) {
    silent.push_back(std::make_unique<Peer>(Socket()));
    ASSERT_TRUE(silent.back()->Accepted());
  }
  const std::string out = Front_log(false);
  const std::string unit = Unit_log();
  EXPECT_EQ(Read_file(dir + "/front.rc"), "0\n") << out;
  EXPECT_NE(out.find("\n1010 = 4444\n"), std::string::npos) << out;
  for (auto& p : silent) EXPECT_TRUE(p->Closed());
  EXPECT_EQ(Count(unit,
                  "IPC: conversations that poke nothing for 2 s after their CONNECT are "
                  "closed\n"),
            1)
      << unit;
}

}  // namespace
