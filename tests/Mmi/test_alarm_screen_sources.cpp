// The alarm screens written from their shapes: the sources in the tree are
// what tools/gen_alarm_screens.py writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include "qx_test_paths.h"

namespace {

TEST(AlarmScreenSources, SourcesMatchTheirShapes) {
  const std::string src = QX_SOURCE_DIR;
  const std::string cmd = "'" + std::string(QX_PYTHON) + "' '" + src +
                          "/tools/gen_alarm_screens.py' --check '" + src + "/Mmi/screens'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace
