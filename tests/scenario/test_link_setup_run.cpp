// The link's settings as a user meets them, black-box: what the start says
// of a bad peer list or a peer key that is missing or short (said before the
// output was set up, so never shown), and how pcfront takes a peer's key:
// from a file or the environment, never from the command line, which every
// local user sees in the process list.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "qx_test_paths.h"
#include "tests/scenario/link_run.h"

namespace {

class LinkSetupRun : public Link_run {
 protected:
  void TearDown() override {
    Stop_unit();
    Link_run::TearDown();
  }
};

TEST_F(LinkSetupRun, TheStartSaysWhatIsWrongWithThePeerList) {
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nPeerUnits=5, x9 7\nPeerKey5=short\n";
  int code = -1;
  const std::string out = Run("LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Count(out, "PeerUnits: word 2 is not a node 0..99; left out\n"), 1) << out;
  for (const char* node : {"5", "7"})
    EXPECT_EQ(Count(out, std::string("PeerUnits: node ") + node + " has no PeerKey" + node +
                             " of 8 to 64 characters; its frames are dropped\n"),
              1)
        << out;
  EXPECT_EQ(out.find("short"), std::string::npos) << "a key is never shown\n" << out;
}

TEST_F(LinkSetupRun, PcfrontTakesAPeersKeyFromAFileOrTheEnvironmentOnly) {
  // On the command line: refused, saying what to use.
  int code = -1;
  const std::string refused = Shell_output(
      Env() + "'" PCFRONT_PATH "' --peer-key key-of-unit-5 --node 5 -e quit 2>&1", &code);
  EXPECT_EQ(code, 2) << refused;
  EXPECT_NE(refused.find("--peer-key-file FILE"), std::string::npos) << refused;
  EXPECT_NE(refused.find("PCFRONT_PEER_KEY"), std::string::npos) << refused;

  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nPeerUnits=5\nPeerKey5=key-of-unit-5\n";
  std::ofstream(dir + "/right.key") << "key-of-unit-5\n";
  std::ofstream(dir + "/wrong.key") << "key-of-unit-6\n";
  const struct {
    const char* what;
    std::string how;  // before pcfront's own options
    const char* options;
    bool taken;
  } cases[] = {
      {"from a file", "", "--peer-key-file right.key", true},
      {"from the environment", "PCFRONT_PEER_KEY=key-of-unit-5 ", "", true},
      {"a wrong key from a file", "", "--peer-key-file wrong.key", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((dir + "/ipc/Velkor").c_str());  // the last run's, if it stayed
    // The unit looks at the value once the write is past (the write's
    // answer goes to node 5, a unit this one has no line to).
    Start_unit("PUT 1002 = 3; WAIT 12; GET 1002");
    const std::string out =
        Shell_output(Env() + c.how + "'" PCFRONT_PATH "' " + c.options +
                         " --node 5 -e 'wait 2; write 1002 = 4; wait 20; quit' 2>&1",
                     &code);
    const std::string unit = Unit_log();
    EXPECT_NE(unit.find(c.taken ? "GETI(1002) = 4\n" : "GETI(1002) = 3\n"), std::string::npos)
        << out << unit;
    EXPECT_EQ(Count(unit, "Bad frame dropped: fc=828 claims peer node 5\n"), c.taken ? 0 : 1)
        << unit;
    EXPECT_EQ(unit.find("key-of-unit"), std::string::npos) << unit;
    std::remove((dir + "/unit.rc").c_str());
  }
}

}  // namespace
