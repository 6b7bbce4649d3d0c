// Conditions of the communication logs, the unit role and connections, the
// audit trail viewer and user access.
#include "tests/Mmi/scr_fn_env.h"

#include "Mmi/core/mmi_task.h"
#include "slib/tasks.h"

namespace {

// Each test sets database values, globals or the field in fld directly and then asks Vis; nothing
// is added to the base fixture. Conditions that depend on the row read fld.o, so it is set before
// they are asked. The log conditions also change the next-page link, and unit_type is borrowed and
// restored within one test.
class VisCommAccess : public ScrFnTest {};

TEST_F(VisCommAccess, TheirIdsRunTheirOwnFunctions) {
  for (int id :
       {VIF_Modem_is_custom, VIF_Modem_log_count, VIF_RS232_log_count, VIF_User_screen_item_cfgd,
        VIF_Unit_type_QX, VIF_Unit_type_JX, VIF_Unit_connected, VIF_This_JX, VIF_Num_audited_users,
        VIF_Auth_level, VIF_Viewing_audit_entry, VIF_Audit_blot, VIF_Need_access_code})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// Seven log entries at five a page: rows 1..5, then 1..2; past the end the
// next-page link is cleared, so PgDn stops on page 2.
TEST_F(VisCommAccess, LogRowsAtFiveAPageClearTheNextPageLinkPastTheEnd) {
  Db_raw_put(comi_count, 7, 1);
  for (int page = 1; page <= 2; page++) {
    Page(page, 5);
    for (int row = 1; row <= 5; row++) {
      // Set again for every row, because a row past the seventh entry clears it and the next check
      // would then see a stale 0.
      edit_state.scr_hdr.next_page = 6400;
      fld.o = static_cast<uint16_t>(row);
      const bool shown = (page - 1) * 5 + row <= 7;
      EXPECT_EQ(Vis(VIF_Modem_log_count), shown) << page << "/" << row;
      EXPECT_EQ(edit_state.scr_hdr.next_page, shown ? 6400 : 0) << page << "/" << row;
    }
  }
  Page(1, 5);
  fld.o = 1;
  EXPECT_FALSE(Vis(VIF_RS232_log_count));  // the serial log is empty
}

TEST_F(VisCommAccess, UnitRoleAndConnections) {
  const uint8_t role = unit_type;
  unit_type = JX;
  EXPECT_FALSE(Vis(VIF_Unit_type_QX));
  EXPECT_TRUE(Vis(VIF_Unit_type_JX));
  unit_type = role;
  fld.o = 2;
  // 255 marks a connection as absent; 0 is a connected unit and not an empty slot.
  Db_raw_put(syst_uconn_info, 255, 2);
  EXPECT_FALSE(Vis(VIF_Unit_connected));
  Db_raw_put(syst_uconn_info, 0, 2);
  EXPECT_TRUE(Vis(VIF_Unit_connected));
  // This connection is 1 unless the host says otherwise.
  fld.o = 1;
  Db_raw_put(syst_num_of_connected_units, 3);
  EXPECT_TRUE(Vis(VIF_This_JX));
  fld.o = 2;
  EXPECT_FALSE(Vis(VIF_This_JX));
  fld.o = 1;
  Db_raw_put(syst_num_of_connected_units, 2);
  EXPECT_FALSE(Vis(VIF_This_JX));
}

TEST_F(VisCommAccess, LoggedInLevelMarksItsOwnRowOnly) {
  Db_raw_put(syst_auth_level, 3, 1);
  for (int row = 1; row <= 7; row++) {
    fld.o = static_cast<uint16_t>(row);
    EXPECT_EQ(Vis(VIF_Auth_level), row == 3) << row;
  }
}

TEST_F(VisCommAccess, AuditViewerNavigationFieldsByTheirRows) {
  // The pair picks one row: with a top of 1, bnum 0 gives 101 and 5 gives 104; with a top of 0
  // they give 108 and 105. Row 102 stays hidden in all four cases.
  struct {
    int bnum, top;
    int shown_row;
  } cases[] = {{0, 1, 101}, {5, 1, 104}, {5, 0, 105}, {0, 0, 108}};
  for (const auto& c : cases) {
    Db_raw_put(audt_view_bnum, c.bnum);
    Db_raw_put(audt_view_top, c.top);
    for (int row : {101, 104, 105, 108, 102}) {
      fld.o = static_cast<uint16_t>(row);
      EXPECT_EQ(Vis(VIF_Viewing_audit_entry), row == c.shown_row) << c.bnum << c.top << row;
    }
  }
}

TEST_F(VisCommAccess, AuditBlotHidesOnlyTheViewPasswordWithoutAccessCode) {
  // The store name shows without any access setting, while the password field stays hidden until
  // syst_auth_view_enable is set.
  fld.pnum = syst_store_name;
  EXPECT_TRUE(Vis(VIF_Audit_blot));
  fld.pnum = syst_auth_view_password;
  EXPECT_FALSE(Vis(VIF_Audit_blot));
  Db_raw_put(syst_auth_view_enable, 1);
  EXPECT_TRUE(Vis(VIF_Audit_blot));
  Db_raw_put(comm_modem_brand, 9);
  EXPECT_TRUE(Vis(VIF_Modem_is_custom));
  Db_raw_put(comm_modem_brand, 3);
  screen_state.back_door_open = 0;
  EXPECT_FALSE(Vis(VIF_Modem_is_custom));
}

}  // namespace
