// The keypad test and the menus' previous/next keys, seen from outside.
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

class Screen_widgets : public Screen_run {
 protected:
  // Row r of the n-th screen dump in the output.
  static std::string Row(const std::string& out, int r, int n) {
    char head[8];
    snprintf(head, sizeof head, "\n%02d|", r);
    size_t at = out.find(head);
    for (int i = 0; i < n && at != std::string::npos; i++) at = out.find(head, at + 1);
    return at == std::string::npos ? "" : out.substr(at + 4, 40);
  }
  // One suction group, so that the refrigeration menu opens; then from it
  // backwards through the menu cycle to the unit information menu and its
  // keypad test.
  static std::string To_keypad_test() {
    return "PUT " + std::to_string(refr_num_of_sctn_grps_per_rack) +
           " 1 = 1; KEY ENTER PREV PREV PREV PREV ENTER; ";
  }
};

TEST_F(Screen_widgets, NextOnTheRefrigerationMenuSkipsMissingSubjects) {
  int code;
  const std::string out = Run("PUT " + std::to_string(refr_num_of_sctn_grps_per_rack) +
                                  " 1 = 1; KEY ENTER NEXT; SCREEN DUMP k; LOGOFF",
                              &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "04-0001") << out;
}

TEST_F(Screen_widgets, KeypadTestReportsOnceEveryKeyWasPressed) {
  int code;
  const std::string keys =
      "KEY F1 F2 F3 F4 ESC HOME PREV PGUP NEXT PGDN UP ENTER DOWN LEFT RIGHT \"1234567890\" PM; "
      "SCREEN DUMP a; KEY SHIFT; SCREEN DUMP b; KEY UP ESC ESC; SCREEN DUMP c; LOGOFF";
  const std::string out = Run(To_keypad_test() + keys, &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "07-0104") << out;
  EXPECT_EQ(Row(out, 23, 0).find("Operation Successful"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 23, 1).find("Operation Successful"), 10u) << out;
  EXPECT_EQ(Row(out, 0, 2).substr(0, 7), "07-0101") << out;
}

}  // namespace
