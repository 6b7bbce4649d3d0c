// Runs that repeat: the virtual clock started at a given instant owes nothing
// to the wall clock, so a day run twice from one start, in two directories,
// stores the same bytes and prints the same lines.
#include <string>

#include "tests/scenario/winqx_run.h"

namespace {

class Repeatable_run : public Winqx_run {
 protected:
  // Every occurrence of `from` in text replaced by `to`.
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  }
};

TEST_F(Repeatable_run, ADayFromOneStartStoresTheSameBytesTwice) {
  const std::string commands = "PUT 1002 = 2; WAIT 86400; SAVERAM; LOGOFF";
  const std::string first = dir, second = Make_test_dir("qx_run_");
  std::string out[2];
  for (int k = 0; k < 2; k++) {
    dir = k ? second : first;
    int code;
    out[k] = Replaced(Run(commands, &code, "--virtual-clock=2026-03-01T08:00:00"), dir, "DIR");
    EXPECT_EQ(code, 0) << out[k];
  }
  EXPECT_NE(out[0].find("Bootup time:  03/01/2026  08:00:00"), std::string::npos) << out[0];
  EXPECT_EQ(out[0], out[1]);
  for (const char* file : {"WINQX.BBM", "WINQX.RAM", "current.hst", "archead.hst", "arcdata.hst"}) {
    const std::string a = Read_file(first + "/" + file), b = Read_file(second + "/" + file);
    if (std::string(file).rfind("WINQX", 0) == 0) {
      EXPECT_FALSE(a.empty()) << file;
    }
    EXPECT_TRUE(a == b) << file << ": " << a.size() << " and " << b.size() << " bytes";
  }
  Remove_test_dir(second);
  dir = first;
}

// The start as seconds since 1970 or as a date and time, the unit's local
// time; anything else is a usage error.
TEST_F(Repeatable_run, TheStartIsSecondsOrADateAndTime) {
  const struct {
    const char* start;
    int code;
    const char* boot;  // "" when the run does not start
  } cases[] = {{"1772352000", 0, "03/01/2026  08:00:00"},
               {"2026-03-01T08:00", 0, "03/01/2026  08:00:00"},
               {"2026-03-01", 0, "03/01/2026  00:00:00"},
               {"2026-02-30", 2, ""},
               {"2026-03-01T24:00", 2, ""},
               {"yesterday", 2, ""},
               {"", 2, ""}};
  for (const auto& c : cases) {
    int code;
    const std::string out = Run("LOGOFF", &code, std::string("--virtual-clock=") + c.start);
    EXPECT_EQ(code, c.code) << c.start << "\n" << out;
    if (c.boot[0]) {
      EXPECT_NE(out.find(std::string("Bootup time:  ") + c.boot), std::string::npos)
          << c.start << "\n"
          << out;
    }
  }
}

}  // namespace
