// The lighting zone list: the zone line with its state, and the lines of its
// dimmer, relays and breakers, each offline, unconfigured or in its state.
#include <string>

#include "Database/dimkinds.h"
#include "slib/node_link.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class LiteZoneList : public MmiTest {};

TEST_F(LiteZoneList, ZoneDimmerRelayAndBreakerLines) {
  Db_raw_put(lite_num_of_zones, 2);
  Db_raw_put(lite_zone_type, 1, 1);  // own relays
  Db_raw_put(lite_num_of_relays, 2, 1);
  Db_raw_put(lite_zone_status, 9, 1);  // timed on for 1 h 2 min 3 s more
  Db_raw_put(syst_current_tot_sec, 1000);
  Db_raw_put(lite_timed_on_stop, 1000 + 3723, 1);
  Db_raw_put(lite_dimmer_enable, 1, 1);
  // Relay 1 on board point 5, manual and on; relay 2 has no point.
  Db_raw_put(lite_zone_relays, 5, 1, 1);
  Db_raw_put(dbsy_digi_ro_bdpt_num, 301, 5);
  Db_raw_put(digi_override_status, 2, 5);
  Db_raw_put(digi_current_value, 1, 5);
  Db_raw_put(lite_zone_type, 0, 2);  // panels
  Db_raw_put(lite_num_of_panels, 1);
  Db_raw_put(lite_powerlink_type, 1);
  Db_raw_put(lite_powerlink_zone, 2 << 3, 1, 7);
  Db_raw_put(lite_powerlink_ovr, 2, 1, 7);
  Db_raw_put(dbsy_node_status, 1, Pt_row(PT_LP) + 1, 1);
  Go(30101);
  const char* want[] = {
      "Gondola Bal ------ Timed On  01:02:03   ", "            Dimmer Not configured       ",
      "            Relay1 Offline              ", "            Relay2 Not configured       ",
      "      Breaker 1-07 Manual Off           ", "                                        ",
  };
  const int rows[] = {3, 4, 5, 6, 8, 9};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Row(rows[k]), want[k]) << rows[k];
  EXPECT_EQ(Row(7).substr(0, 19), "Gondola Bal ------ ");
  // The relay board answers: the relay shows its manual state.
  Db_raw_put(dbsy_node_status, 1, Pt_row(PT_RO) + 1, 1);
  Go(30101);
  EXPECT_EQ(Row(5), "            Relay1 Manual On            ");
}

}  // namespace
