// The communication, configuration, miscellaneous-point and air handler
// configuration screens written from their shapes: the sources in the tree
// are what their generators write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include "qx_test_paths.h"

namespace {

class ScreenSources : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenSources, SourcesMatchTheirShapes) {
  const std::string src = QX_SOURCE_DIR;
  const std::string cmd = "'" + std::string(QX_PYTHON) + "' '" + src + "/tools/" + GetParam() +
                          "' --check '" + src + "/Mmi/screens'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

INSTANTIATE_TEST_SUITE_P(Generators, ScreenSources,
                         ::testing::Values("gen_comm_screens.py", "gen_config_screens.py",
                                           "gen_hvac_cfg_screens.py", "gen_misc_screens.py"));

}  // namespace
