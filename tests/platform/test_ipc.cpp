// The link service between processes: the record reader, the private
// directory, service names, conversations, pokes and their answers, and
// the checks on what a peer sends. The process talks to itself here (an
// asynchronous connect to its own service); the scenario tests run two.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/ipc.h"
#include "platform/ipc_record.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "tests/test_dir.h"

namespace {

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

// A record as it travels: length, type, payload.
std::string Rec(int type, const std::string& payload) {
  const uint32_t n = static_cast<uint32_t>(payload.size() + 1);
  std::string s = Bytes({int(n & 255), int(n >> 8 & 255), int(n >> 16 & 255), int(n >> 24)});
  return s + static_cast<char>(type) + payload;
}

std::string Name(const std::string& n) { return static_cast<char>(n.size()) + n; }

// A socket file at path that nobody listens on: what a process that has
// ended leaves behind.
bool Leave_stale_socket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
  const bool made = bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  close(fd);
  return made;
}

TEST(IpcRecord, ReadsEachTypeAndRefusesWhatDoesNotFit) {
  struct row {
    const char* what;
    std::string bytes;
    int result;
    int type;
  };
  const std::string connect =
      Rec(IPC_REC_CONNECT, Name("Telvio") + Name("Velkor") + Name("MsgTopic"));
  const std::string poke = Rec(IPC_REC_POKE, Name("Corda") + Bytes({1, 0, 9, 8, 7}));
  const row rows[] = {
      {"connect", connect, IPC_READ_RECORD, IPC_REC_CONNECT},
      {"poke", poke, IPC_READ_RECORD, IPC_REC_POKE},
      {"nack", Rec(IPC_REC_NACK, Bytes({0x0B, 0x40})), IPC_READ_RECORD, IPC_REC_NACK},
      {"ack", Rec(IPC_REC_ACK, ""), IPC_READ_RECORD, IPC_REC_ACK},
      {"empty poke data", Rec(IPC_REC_POKE, Name("Unit") + Bytes({1, 0})), IPC_READ_RECORD,
       IPC_REC_POKE},
      {"length only", connect.substr(0, 4), IPC_READ_MORE, 0},
      {"cut short", connect.substr(0, connect.size() - 1), IPC_READ_MORE, 0},
      {"nothing", "", IPC_READ_MORE, 0},
      {"zero length", Bytes({0, 0, 0, 0}), IPC_READ_BAD, 0},
      {"over the limit", Bytes({0x01, 0x04, 0, 0}), IPC_READ_BAD, 0},
      {"huge length", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), IPC_READ_BAD, 0},
      {"unknown type", Rec(9, ""), IPC_READ_BAD, 0},
      {"ack with payload", Rec(IPC_REC_ACK, "x"), IPC_READ_BAD, 0},
      {"nack short", Rec(IPC_REC_NACK, Bytes({1})), IPC_READ_BAD, 0},
      {"name past the end", Rec(IPC_REC_CONNECT, Bytes({40}) + "Telvio"), IPC_READ_BAD, 0},
      {"name with NUL",
       Rec(IPC_REC_CONNECT, Name(std::string("Tel\0vio", 7)) + Name("V") + Name("M")), IPC_READ_BAD,
       0},
      {"connect trailing byte", Rec(IPC_REC_CONNECT, Name("A") + Name("B") + Name("C") + "x"),
       IPC_READ_BAD, 0},
      {"poke without format", Rec(IPC_REC_POKE, Name("Corda") + Bytes({1})), IPC_READ_BAD, 0},
  };
  for (const row& r : rows) {
    ipc_record rec;
    size_t used = 0;
    const int got = Ipc_read_record(reinterpret_cast<const uint8_t*>(r.bytes.data()),
                                    r.bytes.size(), &rec, &used);
    EXPECT_EQ(got, r.result) << r.what;
    if (got == IPC_READ_RECORD) {
      EXPECT_EQ(rec.type, r.type) << r.what;
      EXPECT_EQ(used, r.bytes.size()) << r.what;
    }
  }
  ipc_record rec;
  size_t used = 0;
  ASSERT_EQ(Ipc_read_record(reinterpret_cast<const uint8_t*>(connect.data()), connect.size(), &rec,
                            &used),
            IPC_READ_RECORD);
  EXPECT_STREQ(rec.caller, "Telvio");
  EXPECT_STREQ(rec.service, "Velkor");
  EXPECT_STREQ(rec.topic, "MsgTopic");
  ASSERT_EQ(
      Ipc_read_record(reinterpret_cast<const uint8_t*>(poke.data()), poke.size(), &rec, &used),
      IPC_READ_RECORD);
  EXPECT_STREQ(rec.topic, "Corda");
  EXPECT_EQ(rec.format, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data), rec.data_len), Bytes({9, 8, 7}));
}

TEST(IpcRecord, WritersRoundTripAndRefuseLongNames) {
  uint8_t buf[IPC_LEN_SIZE + IPC_RECORD_MAX];
  ipc_record rec;
  size_t used = 0;
  size_t n = Ipc_write_connect(buf, "Zud AD3", "Telvio3", "MsgTopic");
  ASSERT_EQ(Ipc_read_record(buf, n, &rec, &used), IPC_READ_RECORD);
  EXPECT_STREQ(rec.caller, "Zud AD3");
  EXPECT_STREQ(rec.key, "");
  // A key follows the topic when there is one; an empty key field is bad.
  n = Ipc_write_connect(buf, "Unit5", "Velkor", "MsgTopic", "key-of-unit-5");
  ASSERT_EQ(Ipc_read_record(buf, n, &rec, &used), IPC_READ_RECORD);
  EXPECT_STREQ(rec.key, "key-of-unit-5");
  const size_t plain = Ipc_write_connect(buf, "Unit5", "Velkor", "MsgTopic");
  buf[plain] = 0;
  buf[0] = static_cast<uint8_t>(buf[0] + 1);
  EXPECT_EQ(Ipc_read_record(buf, plain + 1, &rec, &used), IPC_READ_BAD);
  const std::vector<uint8_t> data(IPC_POKE_DATA_MAX, 0xA5);
  n = Ipc_write_poke(buf, std::string(IPC_NAME_MAX, 'i').c_str(), 1, data.data(), data.size());
  ASSERT_EQ(Ipc_read_record(buf, n, &rec, &used), IPC_READ_RECORD);
  EXPECT_EQ(rec.data_len, IPC_POKE_DATA_MAX);
  EXPECT_EQ(Ipc_write_poke(buf, "Corda", 1, data.data(), IPC_RECORD_MAX), 0u);
  EXPECT_EQ(Ipc_write_connect(buf, std::string(IPC_NAME_MAX + 1, 'n').c_str(), "S", "T"), 0u);
  n = Ipc_write_nack(buf, IPC_E_NOTPROCESSED);
  ASSERT_EQ(Ipc_read_record(buf, n, &rec, &used), IPC_READ_RECORD);
  EXPECT_EQ(rec.error, IPC_E_NOTPROCESSED);
}

struct event {
  int type;
  int format;
  int hconv;
  std::string s1, s2, data;
};
std::vector<event> events;
std::vector<std::string> connect_keys;  // Ipc_connect_key() at each CONNECT
intptr_t answer_connect = 1;
intptr_t answer_poke = IPC_FACK;

intptr_t Record(int type, int format, int hconv, const char* s1, const char* s2,
                const uint8_t* data, size_t len) {
  events.push_back(event{type, format, hconv, s1, s2,
                         data ? std::string(reinterpret_cast<const char*>(data), len) : ""});
  if (type == IPC_XTYP_CONNECT) {
    connect_keys.push_back(Ipc_connect_key());
    return answer_connect;
  }
  if (type == IPC_XTYP_POKE) return answer_poke;
  return 0;
}

class Ipc : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop_reset();
    Clock_use_virtual(false);
    dir_ = Make_test_dir("qx_ipc_");
    ipc_ = dir_ + "/ipc";
    setenv("WINQX_IPC_DIR", ipc_.c_str(), 1);
    events.clear();
    answer_connect = 1;
    answer_poke = IPC_FACK;
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Ipc_uninitialize();
    Ipc_set_peer_uid_for_test(-1);
    Ipc_set_connect_silence_for_test(0);
    Log_capture(false);
    unsetenv("WINQX_IPC_DIR");
    Loop_reset();
    Remove_test_dir(dir_);
  }
  // Runs the loop until pred holds or ms of real time have passed.
  template <class P>
  bool Pump_until(P pred, uint32_t ms = 30000) {
    const uint64_t end = Clock_monotonic_ms() + ms;
    for (;;) {
      if (pred()) return true;
      if (Clock_monotonic_ms() >= end) return false;
      host_msg m;
      if (Get_message_until(&m, Tick_count_ms() + 20) == GM_MESSAGE) Dispatch_message(&m);
    }
  }
  bool Saw(int type) {
    return Pump_until([&] {
      for (const event& e : events)
        if (e.type == type) return true;
      return false;
    });
  }
  // A socket connected to a service of this process without waiting for
  // room in its backlog, -1 when the backlog is full. With other, the
  // connection is made by a child process of its own, which hands the socket
  // over and ends: the service sees another process.
  int Try_connect(const char* file, bool other) {
    int pair[2] = {-1, -1};
    if (other && socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
    const pid_t child = other ? fork() : 0;
    if (child < 0) return -1;
    if (other && child > 0) {
      close(pair[1]);
      const int fd = Receive_fd(pair[0]);
      close(pair[0]);
      waitpid(child, nullptr, 0);
      return fd;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    snprintf(sa.sun_path, sizeof sa.sun_path, "%s/%s", ipc_.c_str(), file);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    if (!other) {
      if (ok) return fd;
      close(fd);
      return -1;
    }
    close(pair[0]);
    Send_fd(pair[1], ok ? fd : -1);
    _exit(0);
  }
  static void Send_fd(int to, int fd) {
    char byte = fd >= 0 ? 1 : 0;
    iovec iov{&byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    if (fd >= 0) {
      msg.msg_control = space;
      msg.msg_controllen = sizeof space;
      cmsghdr* c = CMSG_FIRSTHDR(&msg);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(sizeof(int));
      memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    (void)!sendmsg(to, &msg, 0);
  }
  static int Receive_fd(int from) {
    char byte = 0;
    iovec iov{&byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = space;
    msg.msg_controllen = sizeof space;
    if (recvmsg(from, &msg, 0) != 1 || !byte) return -1;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    if (!c || c->cmsg_type != SCM_RIGHTS) return -1;
    int fd;
    memcpy(&fd, CMSG_DATA(c), sizeof fd);
    return fd;
  }
  // Raw sockets connected to a service of this process without waiting for
  // room in its backlog: n of them (fewer when the backlog stays full), each
  // from a process of its own with other.
  std::vector<int> Raw_connect_many(const char* file, int n, bool other = false) {
    std::vector<int> fds;
    for (int tries = 0; static_cast<int>(fds.size()) < n && tries < 200; ++tries) {
      const int fd = Try_connect(file, other);
      if (fd >= 0) {
        fds.push_back(fd);
        continue;
      }
      Pump_until([] { return false; }, 5);  // the service accepts meanwhile
    }
    return fds;
  }
  // Whether the service has closed a raw socket (end of file at once).
  static bool Closed(int fd) {
    char c;
    return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
  }
  // A raw socket connected to a service of this process.
  int Raw_connect(const char* file) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    snprintf(sa.sun_path, sizeof sa.sun_path, "%s/%s", ipc_.c_str(), file);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return fd;
  }
  std::string dir_, ipc_;
};

TEST_F(Ipc, DirectoryIsMadePrivateAndAnOpenOneIsRefused) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  struct stat st;
  ASSERT_EQ(stat(ipc_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  Ipc_uninitialize();
  chmod(ipc_.c_str(), 0755);
  Log_capture_take();
  EXPECT_NE(Ipc_initialize(Record), 0);
  EXPECT_FALSE(Ipc_initialized());
  EXPECT_NE(Log_capture_take().find("open to group or other"), std::string::npos);
  // A file where the directory should be.
  rmdir(ipc_.c_str());
  Write_file(ipc_, "x");
  EXPECT_NE(Ipc_initialize(Record), 0);
  EXPECT_NE(Log_capture_take().find("not a directory"), std::string::npos);
}

TEST_F(Ipc, NamesAreEscapedLiveOnesRefusedStaleOnesReplaced) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Zud AD3"), 0);
  struct stat st;
  EXPECT_EQ(stat((ipc_ + "/Zud%20AD3").c_str(), &st), 0);
  std::vector<std::string> names;
  Ipc_list_services(
      [](const char* n, void* v) { static_cast<std::vector<std::string>*>(v)->push_back(n); },
      &names);
  EXPECT_EQ(names, std::vector<std::string>{"Zud AD3"});
  // Held by a live listener (this process): refused with one line.
  Log_capture_take();
  EXPECT_NE(Ipc_name_service("Zud AD3"), 0);
  EXPECT_NE(Log_capture_take().find("held by a running process"), std::string::npos);
  // A socket nobody listens on any more is taken over.
  ASSERT_TRUE(Leave_stale_socket(ipc_ + "/Velkor"));
  EXPECT_EQ(Ipc_name_service("Velkor"), 0);
  EXPECT_EQ(Ipc_connect("Nobody", "MsgTopic"), 0);
  EXPECT_EQ(Ipc_last_error(), IPC_E_NO_CONV_ESTABLISHED);
  Ipc_uninitialize();
  EXPECT_NE(stat((ipc_ + "/Velkor").c_str(), &st), 0) << "sockets are removed at the end";
}

// A CONNECT carries this process's key for its service (only for that
// service), seen inside the CONNECT's callback alone; each end of a
// conversation knows the process at the other (here both are this one).
TEST_F(Ipc, AConnectCarriesItsKeyAndTheProcessesAreKnown) {
  connect_keys.clear();
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  ASSERT_EQ(Ipc_name_service("Telvio"), 0);
  Ipc_set_connect_key("Velkor", "key-of-unit-5");
  const int keyed = Ipc_connect_async("Velkor", "MsgTopic");
  const int other = Ipc_connect_async("Telvio", "MsgTopic");
  Ipc_set_connect_key(nullptr, nullptr);
  const int plain = Ipc_connect_async("Velkor", "MsgTopic");
  ASSERT_GT(keyed, 0);
  ASSERT_GT(other, 0);
  ASSERT_GT(plain, 0);
  ASSERT_TRUE(Pump_until([] { return connect_keys.size() == 3; }));
  EXPECT_EQ(connect_keys, (std::vector<std::string>{"key-of-unit-5", "", ""}));
  EXPECT_STREQ(Ipc_connect_key(), "");
  EXPECT_EQ(Ipc_peer_pid(keyed), static_cast<long>(getpid()));
  EXPECT_EQ(Ipc_peer_pid(9999), 0);
}

TEST_F(Ipc, ConversationCarriesPokesAndTheirAnswers) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  const int h = Ipc_connect_async("Velkor", "MsgTopic");
  ASSERT_GT(h, 0);
  ASSERT_TRUE(Saw(IPC_XTYP_CONNECTED));
  EXPECT_EQ(events[0].type, IPC_XTYP_CONNECT);
  EXPECT_EQ(events[0].s1, "MsgTopic");
  EXPECT_EQ(events[0].s2, "Velkor");
  EXPECT_EQ(events[0].data, "Velkor") << "the caller names its first service";
  EXPECT_EQ(Ipc_open_conversations(), 2);

  const uint8_t data[] = {1, 2, 3};
  ASSERT_TRUE(Ipc_poke(h, "Unit", IPC_CF_TEXT, data, 3, IPC_TIMEOUT_ASYNC));
  ASSERT_TRUE(Saw(IPC_XTYP_XACT_DONE));
  const event* poke = nullptr;
  for (const event& e : events)
    if (e.type == IPC_XTYP_POKE) poke = &e;
  ASSERT_NE(poke, nullptr);
  EXPECT_EQ(poke->s1, "Unit");
  EXPECT_EQ(poke->format, IPC_CF_TEXT);
  EXPECT_EQ(poke->data, Bytes({1, 2, 3}));
  EXPECT_EQ(events.back().format, 0) << "acknowledged";

  // Not processed: the answer is a NACK.
  events.clear();
  answer_poke = 0;
  ASSERT_TRUE(Ipc_poke(h, "History", IPC_CF_TEXT, data, 1, IPC_TIMEOUT_ASYNC));
  ASSERT_TRUE(Saw(IPC_XTYP_XACT_DONE));
  EXPECT_EQ(events.back().format, IPC_E_NOTPROCESSED);
  EXPECT_EQ(events.back().s1, "History") << "the answer names its poke's item";

  // Ending the conversation tells the server side; pokes then fail.
  events.clear();
  ASSERT_TRUE(Ipc_disconnect(h));
  ASSERT_TRUE(Saw(IPC_XTYP_DISCONNECT));
  EXPECT_NE(events.back().hconv, h);
  EXPECT_FALSE(Ipc_poke(h, "Corda", IPC_CF_TEXT, data, 3, 100));
  EXPECT_EQ(Ipc_last_error(), IPC_E_NO_CONV_ESTABLISHED);
  EXPECT_TRUE(Pump_until([] { return Ipc_open_conversations() == 0; }));
}

TEST_F(Ipc, RefusedConnectEndsTheConversation) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Zud AD1"), 0);
  answer_connect = 0;
  const int h = Ipc_connect_async("Zud AD1", "MsgTopic");
  ASSERT_GT(h, 0);
  ASSERT_TRUE(Saw(IPC_XTYP_DISCONNECT));
  EXPECT_EQ(events.back().hconv, h);
  EXPECT_EQ(Ipc_open_conversations(), 0);
}

TEST_F(Ipc, PeerOfAnotherUserIsClosed) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  Ipc_set_peer_uid_for_test(static_cast<long>(geteuid()) + 1);
  Log_capture_take();
  const int h = Ipc_connect_async("Velkor", "MsgTopic");
  ASSERT_GT(h, 0);
  ASSERT_TRUE(Saw(IPC_XTYP_DISCONNECT));
  for (const event& e : events) EXPECT_NE(e.type, IPC_XTYP_CONNECT);
  EXPECT_NE(Log_capture_take().find("peer of user"), std::string::npos);
}

TEST_F(Ipc, UntrustedRecordsCloseTheConversation) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  struct row {
    const char* what;
    std::string bytes;
  };
  const row rows[] = {
      {"over the limit", Bytes({0xFF, 0xFF, 0, 0}) + std::string(64, 'x')},
      {"poke before connect", Rec(IPC_REC_POKE, Name("Corda") + Bytes({1, 0}))},
      {"bad name", Rec(IPC_REC_CONNECT, Bytes({200}) + "short")},
  };
  for (const row& r : rows) {
    events.clear();
    Log_capture_take();
    const int fd = Raw_connect("Velkor");
    ASSERT_EQ(write(fd, r.bytes.data(), r.bytes.size()), static_cast<ssize_t>(r.bytes.size()));
    EXPECT_TRUE(Pump_until([&] {
      return Log_capture_take().find("bad record") != std::string::npos;
    })) << r.what;
    char c;
    EXPECT_EQ(read(fd, &c, 1), 0) << r.what << ": closed";
    close(fd);
    for (const event& e : events) EXPECT_NE(e.type, IPC_XTYP_CONNECT) << r.what;
  }
  // End of file from a peer in conversation disconnects it.
  events.clear();
  const int fd = Raw_connect("Velkor");
  const std::string connect =
      Rec(IPC_REC_CONNECT, Name("Telvio") + Name("Velkor") + Name("MsgTopic"));
  ASSERT_EQ(write(fd, connect.data(), connect.size()), static_cast<ssize_t>(connect.size()));
  ASSERT_TRUE(Saw(IPC_XTYP_CONNECT));
  close(fd);
  EXPECT_TRUE(Saw(IPC_XTYP_DISCONNECT));
}

TEST_F(Ipc, VirtualClockFollowsTheWallWhileAConversationIsOpen) {
  Clock_use_virtual(true, 1000000000);
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  EXPECT_FALSE(Clock_follows_wall()) << "a listening socket is no conversation";
  const int h = Ipc_connect_async("Velkor", "MsgTopic");
  ASSERT_TRUE(Saw(IPC_XTYP_CONNECTED));
  EXPECT_TRUE(Clock_follows_wall());
  // A timer an hour away does not come at once now.
  host_wnd w = Window_create([](host_wnd, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  Set_timer(w, 1, 3600000);
  const uint32_t before = Tick_count_ms();
  host_msg m;
  EXPECT_EQ(Get_message_until(&m, before + 50), GM_DEADLINE);
  EXPECT_GE(Tick_count_ms() - before, 50u);
  Ipc_disconnect(h);
  EXPECT_TRUE(Pump_until([] { return !Clock_follows_wall(); }));
  Clock_use_virtual(false);
}

// A server of the test's own on a socket of the link directory: it accepts
// one conversation, and reads and answers only when told to.
class Raw_server {
 public:
  explicit Raw_server(const std::string& path) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
  }
  ~Raw_server() {
    if (conn_ >= 0) close(conn_);
    close(fd_);
    unlink(path_.c_str());
  }
  void Accept() { conn_ = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK); }
  // Reads what has come and answers each record: ACCEPT for a CONNECT, ACK
  // (NACK with nack set) for a poke; the answers go as one write, what does
  // not fit now goes next time. The items of the pokes read.
  std::vector<std::string> Serve(bool nack = false) {
    std::vector<std::string> items;
    char b[65536];
    ssize_t n;
    while ((n = read(conn_, b, sizeof b)) > 0) in_.append(b, static_cast<size_t>(n));
    for (;;) {
      ipc_record rec;
      size_t used = 0;
      if (Ipc_read_record(reinterpret_cast<const uint8_t*>(in_.data()), in_.size(), &rec, &used) !=
          IPC_READ_RECORD)
        break;
      in_.erase(0, used);
      uint8_t out[IPC_LEN_SIZE + 3];
      size_t k = 0;
      if (rec.type == IPC_REC_CONNECT) k = Ipc_write_empty(out, IPC_REC_ACCEPT);
      if (rec.type == IPC_REC_POKE) {
        items.push_back(rec.topic);
        k = nack ? Ipc_write_nack(out, IPC_E_NOTPROCESSED) : Ipc_write_empty(out, IPC_REC_ACK);
      }
      out_.append(reinterpret_cast<char*>(out), k);
    }
    const ssize_t w = out_.empty() ? 0 : write(conn_, out_.data(), out_.size());
    if (w > 0) out_.erase(0, static_cast<size_t>(w));
    return items;
  }

 private:
  std::string path_;
  int fd_ = -1, conn_ = -1;
  std::string in_, out_;
};

// A peer that stops reading stops nothing here: pokes return at once, the
// first overdue answer makes it stalled (said once), a full queue refuses
// further pokes (said once), and when it reads again every poke that was
// queued is delivered and answered, and the stall ends with the count of
// the pokes dropped.
TEST_F(Ipc, APeerThatStopsReadingStallsNothing) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  Raw_server pc(ipc_ + "/Telvio");
  const int h = Ipc_connect_async("Telvio", "MsgTopic");
  ASSERT_GT(h, 0);
  pc.Accept();
  ASSERT_TRUE(Pump_until([&] {
    pc.Serve();
    for (const event& e : events)
      if (e.type == IPC_XTYP_CONNECTED) return true;
    return false;
  }));
  events.clear();
  const std::vector<uint8_t> frame(542, 0x5A);
  const uint64_t t0 = Clock_monotonic_ms();
  int queued = 0, refused = 0;
  for (int k = 0; k < 2000; ++k) {
    if (Ipc_poke(h, "Velkor Item", IPC_CF_TEXT, frame.data(), frame.size(), 100)) {
      ++queued;
    } else {
      EXPECT_EQ(Ipc_last_error(), IPC_E_BUSY);
      ++refused;
    }
  }
  // A poke that waited even 10 ms for its answer would make this 20 s; on a
  // loaded machine the pokes themselves take a fraction of a second.
  EXPECT_LT(Clock_monotonic_ms() - t0, 15000u) << "no poke waits for the peer";
  EXPECT_GT(refused, 0) << "the queue is bounded";
  // Overdue: stalled, once.
  Pump_until([] {
    for (const event& e : events)
      if (e.type == IPC_XTYP_STALLED && e.format == IPC_STALL_SILENT) return true;
    return false;
  });
  Pump_until([] { return false; }, 300);
  int silent = 0, full = 0;
  for (const event& e : events) {
    EXPECT_NE(e.type, IPC_XTYP_XACT_DONE);
    if (e.type != IPC_XTYP_STALLED) continue;
    EXPECT_EQ(e.hconv, h);
    EXPECT_EQ(e.s1, "Telvio");
    silent += e.format == IPC_STALL_SILENT;
    full += e.format == IPC_STALL_FULL;
  }
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(full, 1);
  // It reads again: everything queued arrives and is answered.
  events.clear();
  int delivered = 0;
  ASSERT_TRUE(Pump_until(
      [&] {
        delivered += static_cast<int>(pc.Serve().size());
        int done = 0;
        for (const event& e : events) done += e.type == IPC_XTYP_XACT_DONE;
        return done == queued;
      },
      30000));
  EXPECT_EQ(delivered, queued);
  int answering = 0;
  for (const event& e : events) {
    if (e.type == IPC_XTYP_XACT_DONE) {
      EXPECT_EQ(e.format, 0);
      EXPECT_EQ(e.s1, "Velkor Item");
      continue;
    }
    ASSERT_EQ(e.type, IPC_XTYP_STALLED);
    EXPECT_EQ(e.format, IPC_ANSWERING);
    ++answering;
    ipc_stall said{};
    ASSERT_EQ(e.data.size(), sizeof said);
    memcpy(&said, e.data.data(), sizeof said);
    EXPECT_EQ(said.dropped, static_cast<uint32_t>(refused));
  }
  EXPECT_EQ(answering, 1) << "said once, when it has caught up";
  // A poke not processed is answered as such, with its item.
  events.clear();
  ASSERT_TRUE(Ipc_poke(h, "Percentage", IPC_CF_TEXT, frame.data(), 1, 100));
  ASSERT_TRUE(Pump_until([&] {
    pc.Serve(true);
    return !events.empty();
  }));
  EXPECT_EQ(events[0].type, IPC_XTYP_XACT_DONE);
  EXPECT_EQ(events[0].format, IPC_E_NOTPROCESSED);
  EXPECT_EQ(events[0].s1, "Percentage");
}

// A client that pokes and never reads its answers is not read either once
// the answers pile up; nothing it sent is lost, and it is served again as
// soon as it reads.
TEST_F(Ipc, APeerThatReadsNoAnswersIsHeldBackAndLosesNothing) {
  answer_poke = IPC_FACK;
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  const int fd = Raw_connect("Velkor");
  const std::string connect =
      Rec(IPC_REC_CONNECT, Name("Telvio") + Name("Velkor") + Name("MsgTopic"));
  ASSERT_EQ(write(fd, connect.data(), connect.size()), static_cast<ssize_t>(connect.size()));
  ASSERT_TRUE(Saw(IPC_XTYP_CONNECT));
  fcntl(fd, F_SETFL, O_NONBLOCK);
  const std::string poke = Rec(IPC_REC_POKE, Name("Unit") + Bytes({1, 0, 7}));
  // Poked until the service stops taking more (a hundred tries in a row).
  int sent = 0;
  for (int stuck = 0; stuck < 100 && sent < 200000;) {
    if (write(fd, poke.data(), poke.size()) == static_cast<ssize_t>(poke.size())) {
      ++sent;
      stuck = 0;
    } else {
      ++stuck;
      Pump_until([] { return false; }, 2);
    }
  }
  auto Pokes = [] {
    int n = 0;
    for (const event& e : events) n += e.type == IPC_XTYP_POKE;
    return n;
  };
  Pump_until([] { return false; }, 100);
  EXPECT_LT(Pokes(), sent) << "held back: its answers are not read";
  char b[65536];
  ASSERT_TRUE(Pump_until(
      [&] {
        while (read(fd, b, sizeof b) > 0) {
        }
        return Pokes() == sent;
      },
      30000));
  EXPECT_EQ(Ipc_open_conversations(), 1) << "still in conversation";
  close(fd);
}

// At most 32 connections wait for their CONNECT, 8 of one process; further
// ones are closed at once, with one line for each flood, and the waiting
// ones are closed once they have been silent for their time. A peer that
// then connects is served.
TEST_F(Ipc, ConnectionsWaitingForConnectAreBoundedAndTimed) {
  // The silence is long beside the pumps below, so a loaded machine that
  // stalls the test for a while still sees the waiting ones open first.
  Ipc_set_connect_silence_for_test(5000);
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  // One process: its ninth and tenth are closed.
  std::vector<int> own = Raw_connect_many("Velkor", IPC_CONNECTING_PER_PROCESS + 2);
  ASSERT_EQ(own.size(), IPC_CONNECTING_PER_PROCESS + 2u);
  EXPECT_TRUE(Pump_until([&] { return Closed(own[IPC_CONNECTING_PER_PROCESS + 1]); }));
  Pump_until([] { return false; }, 100);
  int closed_own = 0;
  for (int fd : own) closed_own += Closed(fd);
  EXPECT_EQ(closed_own, 2);
  EXPECT_EQ(Log_capture_take(),
            "IPC: a process has 8 connections waiting for their CONNECT: further ones of it are "
            "closed on service Velkor\n");
  for (int fd : own) close(fd);
  Pump_until([] { return false; }, 100);
  // Many processes: 32 wait.
  std::vector<int> fds = Raw_connect_many("Velkor", 45, true);
  ASSERT_EQ(fds.size(), 45u);
  Pump_until([&] {
    int n = 0;
    for (int fd : fds) n += Closed(fd);
    return n >= 45 - IPC_CONNECTING_MAX;
  });
  Pump_until([] { return false; }, 100);
  int closed = 0;
  for (int fd : fds) closed += Closed(fd);
  EXPECT_EQ(closed, 45 - IPC_CONNECTING_MAX);
  EXPECT_EQ(Log_capture_take(),
            "IPC: 32 connections wait for their CONNECT: further ones are closed on service "
            "Velkor\n");
  // One that goes before its CONNECT was never a conversation: nobody hears
  // of it.
  shutdown(fds.front(), SHUT_RDWR);
  Pump_until([] { return false; }, 50);
  for (const event& e : events) EXPECT_NE(e.type, IPC_XTYP_DISCONNECT);
  EXPECT_TRUE(Pump_until(
      [&] {
        int n = 0;
        for (int fd : fds) n += Closed(fd);
        return n == 45;
      },
      60000))
      << "silent past their time";
  for (int fd : fds) close(fd);
  EXPECT_EQ(Log_capture_take(), "");
  const int h = Ipc_connect_async("Velkor", "MsgTopic");
  ASSERT_GT(h, 0);
  EXPECT_TRUE(Saw(IPC_XTYP_CONNECTED));
}

// Out of descriptors, a service rests from accepting (its socket is not
// watched, so the loop does not spin on it) with one line, and accepts what
// waited once descriptors are free again.
TEST_F(Ipc, OutOfDescriptorsAcceptingRests) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  const int watched = Loop_watched_fd_count();
  std::vector<int> fds = Raw_connect_many("Velkor", 6);
  ASSERT_EQ(fds.size(), 6u);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  // No room for another descriptor in this process: the limit at the first
  // free number.
  int limit = 0;
  while (fcntl(limit, F_GETFD) != -1) ++limit;
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(limit);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  Pump_until([&] { return Loop_watched_fd_count() == watched - 1; });
  Pump_until([] { return false; }, 100);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
  EXPECT_EQ(Log_capture_take(),
            "IPC: no descriptor left to accept with: accepting rests for 1 s at a time on service "
            "Velkor\n");
  EXPECT_EQ(Loop_watched_fd_count(), watched - 1) << "none accepted, the listener resting";
  // Free again: what waited is accepted (and held to its CONNECT).
  EXPECT_TRUE(Pump_until([&] { return Loop_watched_fd_count() == watched + 6; }));
  for (int fd : fds) close(fd);
}

// The service's socket file is looked at: one removed is made again, one
// replaced by a dead socket is taken back, each with one line; one a live
// process holds now is said once and left to it, also at the end.
TEST_F(Ipc, ServiceSocketsAreWatchedAndOnlyOwnOnesRemoved) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  Ipc_check_services_every(50);
  const std::string path = ipc_ + "/Velkor";
  struct stat st;
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_TRUE(Pump_until([&] { return stat(path.c_str(), &st) == 0; }));
  EXPECT_EQ(Log_capture_take(), "IPC: the socket of service Velkor had gone: registered again\n");
  int h = Ipc_connect_async("Velkor", "MsgTopic");
  ASSERT_TRUE(Saw(IPC_XTYP_CONNECTED));
  Ipc_disconnect(h);
  // A dead socket in its place.
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_TRUE(Leave_stale_socket(path));
  ASSERT_TRUE(Pump_until([&] { return !Log_capture_take().empty(); }));
  events.clear();
  h = Ipc_connect_async("Velkor", "MsgTopic");
  EXPECT_TRUE(Saw(IPC_XTYP_CONNECTED));
  Ipc_disconnect(h);
  // A live one of another process: said once, and it survives this end.
  ASSERT_EQ(unlink(path.c_str()), 0);
  Log_capture_take();
  {
    Raw_server other(path);
    std::string log;
    Pump_until([&] { return !(log += Log_capture_take()).empty(); });
    Pump_until([] { return false; }, 300);
    EXPECT_EQ(log + Log_capture_take(),
              "IPC: the socket of service Velkor is another's now: this process cannot be "
              "reached under it\n");
    Ipc_uninitialize();
    EXPECT_EQ(stat(path.c_str(), &st), 0) << "another's socket is not removed";
  }
}

// ---- What a service can afford ---------------------------------------------

class IpcGuard : public Ipc {
 protected:
  void TearDown() override {
    Ipc_set_silent_close_ms(0);
    for (int fd : fds_) close(fd);
    Ipc::TearDown();
  }
  // A raw peer that has sent its CONNECT and been answered: its socket, and
  // the answer's record type in *answer.
  // Each from a process of its own unless same_process.
  int Open_raw(int* answer = nullptr, bool same_process = false) {
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 200; ++tries)
      if ((fd = Try_connect("Velkor", !same_process)) < 0) Pump_until([] { return false; }, 5);
    // Blocking from here on, as the records below are written whole.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fds_.push_back(fd);
    const std::string connect =
        Rec(IPC_REC_CONNECT, Name("Other") + Name("Velkor") + Name("MsgTopic"));
    EXPECT_EQ(write(fd, connect.data(), connect.size()), static_cast<ssize_t>(connect.size()));
    const int a = Answer(fd);
    if (answer) *answer = a;
    return fd;
  }
  // Pumps until fd has a record: its type; 0 none, -1 closed.
  int Answer(int fd) {
    std::string in;
    int type = 0;
    Pump_until(
        [&] {
          char b[256];
          const ssize_t n = recv(fd, b, sizeof b, MSG_DONTWAIT);
          if (n == 0) type = -1;
          if (n > 0) in.append(b, static_cast<size_t>(n));
          ipc_record rec;
          size_t used = 0;
          if (Ipc_read_record(reinterpret_cast<const uint8_t*>(in.data()), in.size(), &rec,
                              &used) == IPC_READ_RECORD)
            type = rec.type;
          return type != 0;
        },
        3000);
    return type;
  }
  int Poke(int fd) {
    const std::string poke = Rec(IPC_REC_POKE, Name("Corda") + Bytes({1, 0}) + "frame");
    EXPECT_EQ(send(fd, poke.data(), poke.size(), MSG_NOSIGNAL), static_cast<ssize_t>(poke.size()));
    return Answer(fd);
  }
  int Disconnects() const {
    int n = 0;
    for (const event& e : events) n += e.type == IPC_XTYP_DISCONNECT;
    return n;
  }
  std::vector<int> fds_;
};

// Conversations opened into the process are capped: a newcomer closes the
// one idle longest since its last poke (told as ended when it had poked,
// untold when it had not), and one line says the flood. A process that
// pokes once and then holds its conversations keeps nobody out.
TEST_F(IpcGuard, OpenConversationsAreCappedAndTheIdleLongestMakesRoom) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  std::vector<int> open;
  for (int k = 0; k < IPC_OPEN_MAX; ++k) {
    int a = 0;
    open.push_back(Open_raw(&a));
    ASSERT_EQ(a, IPC_REC_ACCEPT) << k;
  }
  // Every one but the first two pokes once, in order.
  for (int k = 2; k < IPC_OPEN_MAX; ++k) ASSERT_EQ(Poke(open[k]), IPC_REC_ACK) << k;
  EXPECT_EQ(Log_capture_take(), "");
  const struct {
    const char* what;
    int closed;  // the index of open[] closed for it
    int told;    // ends told so far
  } steps[] = {
      {"the first newcomer closes one that never poked", 0, 0},
      {"the second newcomer the other", 1, 0},
      {"the third the one that poked first", 2, 1},
      {"the fourth the one that poked next", 3, 2},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.what);
    int a = 0;
    open.push_back(Open_raw(&a));
    ASSERT_EQ(a, IPC_REC_ACCEPT);
    ASSERT_EQ(Poke(open.back()), IPC_REC_ACK);
    EXPECT_TRUE(Pump_until([&] { return Closed(open[st.closed]); }));
    EXPECT_EQ(Disconnects(), st.told);
    for (int k = st.closed + 1; k < IPC_OPEN_MAX; ++k) EXPECT_FALSE(Closed(open[k])) << k;
  }
  EXPECT_EQ(Log_capture_take(),
            "IPC: 32 conversations are open: a new one closes the one idle longest, or is "
            "refused, on service Velkor\n");
  EXPECT_EQ(Ipc_open_conversations(), IPC_OPEN_MAX);
}

// One process holds at most 8 conversations: its ninth closes its own idle
// longest (told: it had poked); another process's stay.
TEST_F(IpcGuard, AProcessHoldsAtMostItsShare) {
  // The clock stands still: every poke falls in one millisecond, and the
  // order they came in still tells which is idle longest.
  Clock_use_virtual(true);
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  const int other = Open_raw();
  ASSERT_EQ(Poke(other), IPC_REC_ACK);
  std::vector<int> own;
  for (int k = 0; k < IPC_OPEN_PER_PROCESS; ++k) {
    int a = 0;
    own.push_back(Open_raw(&a, true));
    ASSERT_EQ(a, IPC_REC_ACCEPT) << k;
    ASSERT_EQ(Poke(own.back()), IPC_REC_ACK) << k;
  }
  ASSERT_EQ(Poke(own[0]), IPC_REC_ACK);  // the first is no longer idle longest
  EXPECT_EQ(Log_capture_take(), "");
  int a = 0;
  own.push_back(Open_raw(&a, true));
  EXPECT_EQ(a, IPC_REC_ACCEPT);
  EXPECT_TRUE(Pump_until([&] { return Closed(own[1]); }));
  EXPECT_EQ(Disconnects(), 1);
  EXPECT_FALSE(Closed(own[0]));
  EXPECT_FALSE(Closed(other));
  EXPECT_EQ(Log_capture_take(), "IPC: process " + std::to_string(getpid()) +
                                    " holds 8 conversations: a new one of it closes its own idle "
                                    "longest, on service Velkor\n");
  Clock_use_virtual(false);
}

// A conversation opened into the process that pokes nothing is closed after
// the silent-close time (untold, one line for them all); one that has poked
// stays. (The front end's conversations, another process's, are kept
// too: the link's black-box tests show it.)
TEST_F(IpcGuard, SilentConversationsAreClosed) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  Ipc_set_silent_close_ms(300);
  const int silent = Open_raw(), speaking = Open_raw(), silent2 = Open_raw();
  ASSERT_EQ(Poke(speaking), IPC_REC_ACK);
  EXPECT_TRUE(Pump_until([&] { return Closed(silent) && Closed(silent2); }));
  Pump_until([] { return false; }, 600);
  EXPECT_FALSE(Closed(speaking));
  EXPECT_EQ(Ipc_open_conversations(), 1);
  EXPECT_EQ(Disconnects(), 0);
  EXPECT_EQ(Log_capture_take(),
            "IPC: conversations that poke nothing for 300 ms after their CONNECT are closed\n");
}

// Few descriptors left: a newcomer closes the silent conversations to keep
// the reserve, and is closed itself when that is not enough; one that has
// spoken stays. With descriptors again, newcomers are served.
TEST_F(IpcGuard, TheProcessKeepsAReserveOfDescriptors) {
  ASSERT_EQ(Ipc_initialize(Record), 0);
  ASSERT_EQ(Ipc_name_service("Velkor"), 0);
  const int silent = Open_raw(), speaking = Open_raw();
  ASSERT_EQ(Poke(speaking), IPC_REC_ACK);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  // Twelve descriptors left: fewer than the reserve.
  int used = 0;
  for (int fd = 0; fd < 4096; ++fd) used += fcntl(fd, F_GETFD) != -1;
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(used + 12);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  const int newcomer = Raw_connect("Velkor");
  fds_.push_back(newcomer);
  const bool closed = Pump_until([&] { return Closed(newcomer) && Closed(silent); });
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Closed(speaking));
  EXPECT_EQ(Log_capture_take(),
            "IPC: few descriptors left for the program's own files: new conversations close the "
            "one silent longest, or are closed, on service Velkor\n");
  int a = 0;
  Open_raw(&a);
  EXPECT_EQ(a, IPC_REC_ACCEPT);
}

}  // namespace
