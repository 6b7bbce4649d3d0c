// The parameters of the kernel and the clock task, which sit below the
// database, bound to the dictionary when the database installs its access.
#include <gtest/gtest.h>

#include <string>

#include "Database/engine/db.h"
#include "Database/engine/db_links.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "platform/log.h"
#include "slib/kernel_db.h"
#include "slib/rtim_db.h"

namespace {

class Lower_links : public ::testing::Test {
 protected:
  void SetUp() override {
    Kernel_db_install(nullptr);
    rtim_db::Install(nullptr);
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Kernel_db_install(nullptr);
    rtim_db::Install(nullptr);
    Log_capture(false);
  }
};

TEST_F(Lower_links, EveryBoundParameterIsInTheDictionary) {
  EXPECT_EQ(Db_check_lower_bindings(), 0);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Lower_links, AnUnboundSlotIsOneLogLine) {
  const int32_t table[] = {syst_current_year, 0, 999, rfsl_addr, syst_io_network_status};
  EXPECT_EQ(Db_check_bindings("test", table, 5, 2), 3);
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("ERROR: test parameter 2 of 5 not bound (pnum 0)\n"), std::string::npos);
  EXPECT_NE(log.find("parameter 3 of 5 not bound (pnum 999)"), std::string::npos);
  // Three indices where the user passes at most two.
  EXPECT_NE(log.find("parameter 4 of 5 not bound"), std::string::npos);
  EXPECT_EQ(Db_check_bindings("test", table, 1, 0), 0);
}

TEST_F(Lower_links, TheInstalledAccessReachesTheParameters) {
  EXPECT_EQ(rtim_db::Parms().year, 0) << "nothing bound before the database starts";
  Db_startup_reset();
  Db_startup();
  EXPECT_EQ(rtim_db::Parms().year, syst_current_year);
  EXPECT_EQ(rtim_db::Parms().lite_maint[2], lite_zstat_maint_mins);

  // The kernel's slots: two indices, and the global put.
  Kernel_db_put(KP_INFO_POOL_BUFFERS, 3, 2, 77);
  EXPECT_EQ(Db_getval(info_pool_buffers, 3, 2), 77);
  Kernel_db_gl_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);
  EXPECT_EQ(Kernel_db_get(KP_SYST_IO_NETWORK_STATUS), 255);

  // The clock task's: a parameter read with another shape than its row's
  // reads 0 and is not written.
  rtim_db::Put(syst_current_dow, 5);
  EXPECT_EQ(rtim_db::Get(syst_current_dow), 5);
  rtim_db::Put(syst_current_dow, 6, 1);
  EXPECT_EQ(rtim_db::Get(syst_current_dow, 1), 0);
  EXPECT_EQ(Db_getval(syst_current_dow), 5);
  EXPECT_TRUE(rtim_db::Has(digi_current_value, 1));
  rtim_db::Put(digi_current_value, 1, 4);  // a board-point parameter by index
  EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 4), 1);
  EXPECT_EQ(Log_capture_take().find("ERROR"), std::string::npos);
}

}  // namespace
