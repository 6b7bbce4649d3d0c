// Hooks of the lighting zones: zones created with their names and relays,
// removed with their panel circuits, relays named after the zone, shared
// photocells kept while used, statistics of switching and the panel check.
#include <string>

#include "Database/hooks/hooks.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "hooks_fixture.h"

namespace {

// Drives the zone hooks by writing a setting with Db_putval and then reading back what changed
// around it: relay points, names, photocell points, time stamps and panel circuits. SetUp links
// the phrase functions before a test body runs, because zone and relay names are built from
// phrases. A map entry read with Db_raw_get holds a point number, and 0 means that there is no
// point. Has looks up entries such as "+lite_zone_status_hist[1]", where a plus marks an added
// item and a minus a removed one.
class LiteHooks : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    Init_moi_names();
    hook_link.phrase_in_lang = Get_phrase_in_lang;
    hook_link.list_text = Get_list_phrase_in_lang;
    hook_link.list_phrase_id = Get_list_phrase_id;
  }
  // Follows the zone's relay map to its digital point and reads the name there. Without a point
  // the zeroed buffer comes back as "", which the naming test uses to show that a second relay
  // does not exist.
  static std::string Relay_name(int32_t z, int32_t r) {
    char s[32] = {};
    const int32_t bp = Db_raw_get(lite_zone_relays, z, r);
    if (bp > 0) Db_gets(s, digi_name, IDX_BPINDEX, bp);
    return s;
  }
};

TEST_F(LiteHooks, NewZonesAreNamedWithOneRelay) {
  ASSERT_EQ(Db_putval(2, lite_num_of_zones), DB_AOK);
  for (int32_t z = 1; z <= 2; ++z) {
    EXPECT_EQ(Text(lite_zone_edited_name, z), "Zone " + std::to_string(z));
    EXPECT_STREQ(Get_list_phrase_in_lang(7060, Db_getval(lite_zone_name_type, z), 0), "User Def.");
    EXPECT_EQ(Db_getval(lite_zone_type, z), 1);
    EXPECT_EQ(Db_getval(lite_num_of_relays, z), 1);
    // One relay per new zone means that slot 1 holds a point number while slot 2 must still be 0.
    EXPECT_NE(Db_raw_get(lite_zone_relays, z, 1), 0) << z;
    EXPECT_EQ(Db_raw_get(lite_zone_relays, z, 2), 0) << z;
    EXPECT_TRUE(Has("+lite_zone_status_hist[" + std::to_string(z) + "]"));
  }
  EXPECT_EQ(Relay_name(1, 1), "Zone 1");
}

TEST_F(LiteHooks, RemovedZonesLeaveTheirPanelCircuits) {
  ASSERT_EQ(Db_putval(1, lite_num_of_panels), DB_AOK);
  ASSERT_EQ(Db_putval(3, lite_num_of_zones), DB_AOK);
  // Both stored values fit zone * 8 + relay: 3 * 8 + 1 = 25 here and 2 * 8 + 1 = 17 on the next
  // circuit.
  Db_putval(25, lite_powerlink_zone, 1, 7);  // zone 3, relay 1
  Db_putval(17, lite_powerlink_zone, 1, 8);  // zone 2, relay 1
  ASSERT_EQ(Db_putval(2, lite_num_of_zones), DB_AOK);
  // Dropping from three zones to two clears the circuit that held 25, while the one holding 17
  // keeps its value because zone 2 remains.
  EXPECT_EQ(Db_getval(lite_powerlink_zone, 1, 7), 0);
  EXPECT_EQ(Db_getval(lite_powerlink_zone, 1, 8), 17);
  EXPECT_EQ(Db_raw_get(lite_zone_relays, 3, 1), 0);
  EXPECT_EQ(Db_getval(lite_num_of_relays, 3), 0);
  EXPECT_TRUE(Has("-lite_zone_status_hist[3]"));
}

TEST_F(LiteHooks, RelaysAreNamedAfterTheirZone) {
  ASSERT_EQ(Db_putval(4, lite_num_of_zones), DB_AOK);
  struct name_case {
    int32_t name_type;  // 3 "Deli", 33 "User Def."
    const char* edited;
    int32_t relays;
    const char* first;
    const char* second;
  };
  // A list name takes the zone number, "Deli 4", and a user-defined one does not. The letters a
  // and b appear only with two relays, joined directly after a number ("Deli 4a") but after a
  // space behind a user-defined name ("Cooler a"). An empty user-defined name falls back to plain
  // "Zone".
  const name_case cases[] = {
      {3, "", 1, "Deli 4", ""},
      {3, "", 2, "Deli 4a", "Deli 4b"},
      {33, "Cooler", 2, "Cooler a", "Cooler b"},
      {33, "Cooler", 1, "Cooler", ""},
      {33, "", 1, "Zone", ""},
  };
  for (const name_case& k : cases) {
    // Going to 0 relays first makes each row build its relays afresh, so a name left by the
    // previous row cannot pass for this one's.
    Db_putval(0, lite_num_of_relays, 4);
    Db_puts(k.edited, lite_zone_edited_name, 4);
    ASSERT_EQ(Db_putval(k.name_type, lite_zone_name_type, 4), DB_AOK);
    ASSERT_EQ(Db_putval(k.relays, lite_num_of_relays, 4), DB_AOK);
    EXPECT_EQ(Relay_name(4, 1), k.first) << k.name_type << " " << k.relays;
    EXPECT_EQ(Relay_name(4, 2), k.second) << k.name_type << " " << k.relays;
  }
}

TEST_F(LiteHooks, AnOutsidePhotocellStaysWhileAZoneUsesIt) {
  ASSERT_EQ(Db_putval(2, lite_num_of_zones), DB_AOK);
  // Type 2 shares one outside photocell, so its map has no zone index. Both zones take it here, so
  // that releasing one still leaves a user.
  ASSERT_EQ(Db_putval(2, lite_photo_type, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, lite_photo_type, 2), DB_AOK);
  ASSERT_NE(Db_raw_get(lite_outside_photo), 0);
  // Zone 1 lets go first and the point must stay for zone 2. It is freed when zone 2, the last
  // user, changes too.
  ASSERT_EQ(Db_putval(0, lite_photo_type, 1), DB_AOK);
  EXPECT_NE(Db_raw_get(lite_outside_photo), 0);
  ASSERT_EQ(Db_putval(0, lite_photo_type, 2), DB_AOK);
  EXPECT_EQ(Db_raw_get(lite_outside_photo), 0);
  // An inside photocell is the zone's own.
  ASSERT_EQ(Db_putval(1, lite_photo_type, 2), DB_AOK);
  EXPECT_NE(Db_raw_get(lite_inside_photo, 2), 0);
  // Zone 1 was set back to type 0 above, so it must not gain an inside photocell from zone 2's
  // choice.
  EXPECT_EQ(Db_raw_get(lite_inside_photo, 1), 0);
}

TEST_F(LiteHooks, SwitchingIsStampedAndCounted) {
  Db_putval(1234, syst_current_time);
  // The starting state is on. The first row expects an on time of 0, so this set-up step must not
  // leave a stamp itself.
  Db_raw_put(lite_zone_status, 0, 1);
  struct status_case {
    int32_t to, on_time, off_time, cycles;
  };
  // The rows run in order on one zone, each starting from the state the row before left. States 0
  // and 2 are on, 1 and 3 are off. Only crossing between the two pairs stamps a time, and the
  // cycle is counted on the way off, so switching back on leaves the count at 1.
  const status_case cases[] = {
      {2, 0, 0, 0},        // on to manual on: nothing
      {1, 0, 1234, 1},     // on to off: stamped and counted
      {3, 0, 1234, 1},     // off to manual off: nothing
      {0, 1234, 1234, 1},  // back on
  };
  for (const status_case& k : cases) {
    ASSERT_EQ(Db_putval(k.to, lite_zone_status, 1), DB_AOK);
    EXPECT_EQ(Db_getval(lite_zstat_last_on_time, 1), k.on_time) << k.to;
    EXPECT_EQ(Db_getval(lite_zstat_last_off_time, 1), k.off_time) << k.to;
    EXPECT_EQ(Db_getval(lite_zstat_cyc_today, 1), k.cycles) << k.to;
  }
  // A panel circuit's switching is counted per circuit.
  ASSERT_EQ(Db_putval(1, lite_cutler_state, 2, 5), DB_AOK);
  ASSERT_EQ(Db_putval(0, lite_cutler_state, 2, 5), DB_AOK);
  EXPECT_EQ(Db_getval(lite_cstat_last_on_time, 2, 5), 1234);
  EXPECT_EQ(Db_getval(lite_cstat_cyc_today, 2, 5), 1);
  // The neighbouring circuit stays at 0, which shows that the count is indexed by circuit as well
  // as by panel.
  EXPECT_EQ(Db_getval(lite_cstat_cyc_today, 2, 4), 0);
}

TEST_F(LiteHooks, PanelZoneTypesNeedTheirPanels) {
  ASSERT_EQ(Db_putval(1, lite_num_of_zones), DB_AOK);
  // With no panel set up yet, types 0 and 2 are refused, and the refusal must leave both the type
  // and the relay point as they were. After one panel is added, type 0 is accepted and the zone
  // gives up its own relay.
  EXPECT_EQ(Db_putval(0, lite_zone_type, 1), DB_VAL);
  EXPECT_EQ(Db_putval(2, lite_zone_type, 1), DB_VAL);
  EXPECT_EQ(Db_getval(lite_zone_type, 1), 1);
  EXPECT_NE(Db_raw_get(lite_zone_relays, 1, 1), 0);
  ASSERT_EQ(Db_putval(1, lite_num_of_panels), DB_AOK);
  ASSERT_EQ(Db_putval(0, lite_zone_type, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(lite_zone_relays, 1, 1), 0);
}

TEST_F(LiteHooks, TimedOnRunsFromTheSettingsChange) {
  Db_putval(1000, syst_current_tot_sec);
  Db_putval(2, lite_timed_on_unit, 3);
  ASSERT_EQ(Db_putval(2, lite_timed_on_count, 3), DB_AOK);
  // The stop time is the current total of seconds plus count times unit: unit 2 is hours, so 1000
  // + 2 * 3600 = 8200.
  EXPECT_EQ(Db_getval(lite_timed_on_stop, 3), 1000 + 7200);
  // Changing the unit alone recomputes the stop time from the stored count: 2 * 60 = 120 seconds
  // after 1000.
  ASSERT_EQ(Db_putval(1, lite_timed_on_unit, 3), DB_AOK);
  EXPECT_EQ(Db_getval(lite_timed_on_stop, 3), 1000 + 120);
  EXPECT_EQ(Db_getval(lite_timed_on_stop, 2), 0);
}

}  // namespace
