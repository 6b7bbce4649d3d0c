// The key sequences that open the service screens: the date code, the
// service key alone with ShortAltSeq, and the service code of the settings.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "service/svc_code.h"
#include "tests/service/console_test_env.h"
#include "win/startup.h"

namespace {

class Svc_code : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    startup_state.key_seq_alt_shortcut = 0;
    svc_code_state.key_idx_alt[0] = svc_code_state.key_idx_alt[1] = 0;
    Forget_service_codes();
  }
  void TearDown() override {
    startup_state.key_seq_alt_shortcut = 0;
    Forget_service_codes();
    Console_test::TearDown();
  }
  void Service_code(const char* value) {
    std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nServiceCode=" << value << "\n";
    Forget_service_codes();
  }
  static std::vector<int> Digits(long code) {
    char t[8];
    snprintf(t, sizeof t, "%05ld", code);
    std::vector<int> keys;
    for (int i = 0; i < 5; i++) keys.push_back(t[i]);
    return keys;
  }
  // The index of the key that completed a sequence, -1 when none did.
  static int Completed_at(const std::vector<int>& keys) {
    Make_service_code();
    for (size_t i = 0; i < keys.size(); i++)
      if (Alt_mode_key(keys[i])) return static_cast<int>(i);
    return -1;
  }
};

constexpr int SK = SVC_SERVICE_KEY;

TEST_F(Svc_code, TheDateCodeCompletesTheFirstSequence) {
  const long code = Service_access_code();
  ASSERT_GE(code, 0);
  ASSERT_LE(code, 99999);
  std::vector<int> d = Digits(code);
  const int wrong = d[4] == '9' ? '0' : d[4] + 1;
  struct seq_case {
    const char* name;
    std::vector<int> keys;
    int at;
  };
  const seq_case cases[] = {
      {"service key and the code", {SK, d[0], d[1], d[2], d[3], d[4]}, 5},
      {"Shift between keys is passed over", {SK, 127, d[0], d[1], 127, d[2], d[3], d[4]}, 7},
      {"a wrong digit restarts", {SK, d[0], d[1], d[2], d[3], wrong, d[4]}, -1},
      {"the service key again starts anew", {SK, d[0], SK, d[0], d[1], d[2], d[3], d[4]}, 7},
      {"digits alone", {d[0], d[1], d[2], d[3], d[4]}, -1},
      {"the service key alone", {SK}, -1},
  };
  for (const seq_case& c : cases) {
    SCOPED_TRACE(c.name);
    svc_code_state.key_idx_alt[0] = svc_code_state.key_idx_alt[1] = 0;
    EXPECT_EQ(Completed_at(c.keys), c.at);
    if (c.at < 0 && c.keys.back() == SK) {
      EXPECT_TRUE(Alt_mode_half_entered());
    }
  }
}

TEST_F(Svc_code, ShortAltSeqMakesTheServiceKeyEnough) {
  startup_state.key_seq_alt_shortcut = 1;
  EXPECT_EQ(Completed_at({'1', SK}), 1);
  EXPECT_FALSE(Alt_mode_half_entered());
  EXPECT_EQ(Completed_at({SK, SK}), 0);
}

TEST_F(Svc_code, TheServiceCodeOfTheSettingsIsTheSecondSequence) {
  struct code_case {
    const char* setting;
    std::vector<int> keys;
    int at;
  };
  const code_case cases[] = {
      {"13579", {SK, '1', '3', '5', '7', '9'}, 5},
      {"", {SK, '1', '3', '5', '7', '9'}, -1},
      {"1357", {SK, '1', '3', '5', '7'}, -1},
      {"1357x", {SK, '1', '3', '5', '7', 'x'}, -1},
  };
  for (const code_case& c : cases) {
    SCOPED_TRACE(c.setting);
    Service_code(c.setting);
    svc_code_state.key_idx_alt[0] = svc_code_state.key_idx_alt[1] = 0;
    // Unless the date code is the same number, only the setting completes.
    if (Service_access_code() == 13579) continue;
    EXPECT_EQ(Completed_at(c.keys), c.at);
  }
  // With ShortAltSeq the service key completes the first sequence and both
  // start again, so the digits after it go to the screens.
  Service_code("13579");
  startup_state.key_seq_alt_shortcut = 1;
  svc_code_state.key_idx_alt[0] = svc_code_state.key_idx_alt[1] = 0;
  EXPECT_EQ(Completed_at({SK, '1', '3', '5', '7', '9'}), 0);
  EXPECT_EQ(svc_code_state.key_idx_alt[1], 0);
  for (int k : {'1', '3', '5', '7', '9'}) EXPECT_FALSE(Alt_mode_key(k));
}

}  // namespace
