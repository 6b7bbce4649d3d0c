// The refrigeration pages written from their shapes: the sources in the
// tree are what tools/gen_refr_screens.py and gen_refr_config_screens.py
// write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include "qx_test_paths.h"

namespace {

TEST(RefrScreenSources, SourcesMatchTheirShapes) {
  const std::string src = QX_SOURCE_DIR;
  for (const char* tool : {"gen_refr_screens.py", "gen_refr_config_screens.py"}) {
    const std::string cmd = "'" + std::string(QX_PYTHON) + "' '" + src + "/tools/" + tool +
                            "' --check '" + src + "/Mmi/screens'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
}

}  // namespace
