// GETTIME's fall-back hour follows the daylight-saving rule the unit's clock
// parameters hold, as set from the console.
#include <cstdio>
#include <string>

#include "winqx_run.h"

namespace {

using Fall_back_run = Winqx_run;

TEST_F(Fall_back_run, GettimeReadsTheRuleFromTheClockParameters) {
  struct fb_case {
    const char* puts;  // by number: 4863 syst_dst_enable, 4835 syst_dst_fb_month
    const char* secs;
    const char* date;
    bool in_hour;
  };
  // After the first start's clear: enabled, first Sunday of November at 02:00.
  const fb_case cases[] = {
      {"", "1257039000", "11/01/2009 01:30:00", true},
      {"", "1257042600", "11/01/2009 02:30:00", false},
      {"PUT 4863 = 0; ", "1257039000", "11/01/2009 01:30:00", false},
      {"PUT 4835 = 10; ", "1257039000", "11/01/2009 01:30:00", false},
      {"PUT 4835 = 10; ", "1254619800", "10/04/2009 01:30:00", true},
  };
  for (const fb_case& c : cases) {
    SCOPED_TRACE(std::string(c.puts) + c.secs);
    // Each case starts from a new battery: the puts of the one before are kept.
    std::remove((dir + "/WINQX.BBM").c_str());
    int code = -1;
    std::string out = Run(std::string(c.puts) + "GETTIME " + c.secs + "; LOGOFF", &code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find(std::string("mm/dd/ccyy hh:mm:sec: ") + c.date + "\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find(c.in_hour ? "Within fallback hour: YES\n" : "Within fallback hour: NO\n"),
              std::string::npos)
        << out;
  }
}

}  // namespace
