// The program's build time, which every start stores as syst_software_time.
#include <gtest/gtest.h>

#include <cstdint>

extern const uint32_t db_software_time;

namespace {

// A build configured with SOURCE_DATE_EPOCH (tools/run-tests sets it) takes
// it as its build time, so two builds of one tree store the same.
TEST(BuildTime, IsTheSourceDateEpochOfTheBuild) {
#ifdef QX_SOURCE_DATE_EPOCH
  EXPECT_EQ(db_software_time, static_cast<uint32_t>(QX_SOURCE_DATE_EPOCH));
#else
  GTEST_SKIP() << "configured without SOURCE_DATE_EPOCH";
#endif
}

}  // namespace
