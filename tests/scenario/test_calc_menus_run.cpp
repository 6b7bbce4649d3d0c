// The miscellaneous configuration menu seen from outside: the configuration
// menu's "Miscellaneous" line leads to it, and from it the calculated points
// and the conversion factors open for editing.
#include <string>

#include "Database/pnums.h"

#include "tests/scenario/winqx_run.h"

namespace {

class Calc_menus_run : public Screen_run {
 protected:
  // Main menu, the configuration icon, the "Miscellaneous" line.
  static std::string To_misc_config() {
    std::string keys = "KEY DOWN RIGHT ENTER; KEY";
    for (int i = 0; i < 12; i++) keys += " DOWN";
    return keys + " ENTER; ";
  }
  std::string Dump(const std::string& keys) {
    int code = -1;
    const std::string out = Run(keys + "SCREEN DUMP c; LOGOFF", &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    return out;
  }
  static bool Shows(const std::string& out, const std::string& text) {
    for (int r = 0; r < 24; r++)
      if (Row(out, r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Calc_menus_run, ConfigurationMenuLeadsToTheMiscellaneousMenu) {
  const std::string out = Dump(To_misc_config());
  EXPECT_EQ(Row(out, 0).substr(0, 7), "11-0101") << out;
  EXPECT_TRUE(Shows(out, "Calculated Points")) << out;
  EXPECT_TRUE(Shows(out, "Configure Conversion Factors")) << out;
}

// The points open for configuration, with the number a new point takes.
TEST_F(Calc_menus_run, CalculatedPointsOpenForConfiguration) {
  const std::string out = Dump(To_misc_config() + "KEY ENTER; ");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "11-0501") << out;
  EXPECT_EQ(Row(out, 2).substr(0, 22), "Configure Calculations") << out;
  EXPECT_EQ(Row(out, 20).substr(0, 12), "New point  1") << out;
}

// Enter on the new point's number, or on a point of the list, opens that
// point's formula for configuration.
TEST_F(Calc_menus_run, EnterOpensThePointsFormula) {
  const std::string units = std::to_string(cal_formula_units);
  struct {
    const char* setup;
    const char* title;
  } cases[] = {{"", "Configure Ca-01"},
               {"PUT 4828 1 = 1; PUT @ 3 = 2; PUT 4828 1 = 0; ", "Configure Ca-03"}};
  for (const auto& c : cases) {
    std::string setup = c.setup;
    if (const size_t at = setup.find('@'); at != std::string::npos) setup.replace(at, 1, units);
    const std::string out = Dump(setup + To_misc_config() + "KEY ENTER; KEY ENTER; ");
    EXPECT_EQ(Row(out, 0).substr(0, 7), "11-0502") << c.setup << out;
    EXPECT_EQ(Row(out, 1).substr(0, 16), std::string(c.title) + " ") << c.setup << out;
  }
}

// From the configuration menu the factors keep their "Configure" title.
TEST_F(Calc_menus_run, ConversionFactorsKeepTheirConfigureTitle) {
  std::string out = Dump(To_misc_config() + "KEY DOWN ENTER; ");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "11-0701") << out;
  EXPECT_TRUE(Shows(out, "Configure Conversion Factors")) << out;
}

}  // namespace
