// The link service between processes: the record reader, the private
// directory, service names, conversations, pokes and their answers, and
// the checks on what a peer sends. The process talks to itself here (an
// asynchronous connect to its own service); the scenario tests run two.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
intptr_t answer_connect = 1;
intptr_t answer_poke = IPC_FACK;

intptr_t Record(int type, int format, int hconv, const char* s1, const char* s2,
                const uint8_t* data, size_t len) {
  events.push_back(event{type, format, hconv, s1, s2,
                         data ? std::string(reinterpret_cast<const char*>(data), len) : ""});
  if (type == IPC_XTYP_CONNECT) return answer_connect;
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
    Log_capture(false);
    unsetenv("WINQX_IPC_DIR");
    Loop_reset();
    Remove_test_dir(dir_);
  }
  // Runs the loop until pred holds or a second of real time has passed.
  template <class P>
  bool Pump_until(P pred) {
    const uint64_t end = Clock_monotonic_ms() + 1000;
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
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  snprintf(sa.sun_path, sizeof sa.sun_path, "%s/Velkor", ipc_.c_str());
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  close(stale);
  EXPECT_EQ(Ipc_name_service("Velkor"), 0);
  EXPECT_EQ(Ipc_connect("Nobody", "MsgTopic"), 0);
  EXPECT_EQ(Ipc_last_error(), IPC_E_NO_CONV_ESTABLISHED);
  Ipc_uninitialize();
  EXPECT_NE(stat((ipc_ + "/Velkor").c_str(), &st), 0) << "sockets are removed at the end";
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

  // A synchronous poke reads only its own conversation: this process's
  // server side is not served meanwhile, so it times out instead of hanging.
  const uint64_t t0 = Clock_monotonic_ms();
  EXPECT_FALSE(Ipc_poke(h, "Corda", IPC_CF_TEXT, data, 3, 100));
  EXPECT_LT(Clock_monotonic_ms() - t0, 900u);
  EXPECT_EQ(Ipc_last_error(), IPC_E_POKEACKTIMEOUT);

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

}  // namespace
