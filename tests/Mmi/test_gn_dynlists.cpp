// The generic devices' choice lists: descriptions of the device list, a
// parameter's value list, the description's points and the described
// evaporators.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/popup_list.h"
#include "slib/phrase.h"
#include "tests/Mmi/gn_env.h"

namespace {

class GnDynlists : public GnTest {
 protected:
  void SetUp() override {
    GnTest::SetUp();
    fld.width = 22;
    fld.o = 1;
    Page(1, 0);
  }
  // The line of an item of the list the callback builds.
  static std::string Line(void (*cb)(int), int item) {
    cb(DYNLIST_SETUP);
    edit_state.dynlist_sel = item;
    edit_state.popup_list = popup_list_rec{};
    edit_state.popup_list.count =
        edit_state.dynlist_count < POPUP_LINES ? edit_state.dynlist_count : POPUP_LINES;
    for (int i = 0; i < edit_state.popup_list.count; i++) edit_state.popup_list.item[i] = i;
    cb(DYNLIST_LINES);
    return edit_state.popup_list.text[item];
  }
  static std::string Ends(const std::string& s, size_t n) {
    return s.size() < n ? s : s.substr(s.size() - n);
  }
};

TEST_F(GnDynlists, TheDescriptionListOffersNoneMonitoringAndTheKindsRows) {
  const char* names[] = {"Alpha", "Beta", "Gamma"};
  Db_raw_put(octl_generic_devlist_num, 3);
  for (int e = 1; e <= 3; e++) Db_puts(names[e - 1], octl_generic_devlist_name, e);
  Db_raw_put(octl_generic_list_num, 3, 1);
  Db_raw_put(octl_generic_list_idx, 2, 1);  // Gamma
  Db_raw_put(octl_generic_list_idx, 0, 2);  // Alpha
  Db_raw_put(octl_generic_list_idx, 9, 3);  // beyond the device list
  struct {
    int monitoring, count, item;
    std::string line;
  } cases[] = {
      {0, 4, 0, Get_phrase(FPH_None)},
      {0, 4, 1, "Gamma"},
      {0, 4, 2, "Alpha"},
      {0, 4, 3, ""},
      {1, 5, 1, Get_phrase(FPH_Monitoring_2107)},
      {1, 5, 2, "Gamma"},
      {1, 5, 4, ""},
  };
  for (const auto& c : cases) {
    Db_raw_put(octl_generic_list_type, c.monitoring, 1);
    EXPECT_EQ(Line(Gn_device_callback, c.item), c.line) << c.monitoring << " " << c.item;
    EXPECT_EQ(edit_state.dynlist_count, c.count);
    EXPECT_EQ(edit_state.edit_val_buf.value, c.item);
  }
}

TEST_F(GnDynlists, AValueListComesFromTheRowsDescriptionList) {
  List(2, {{0, "Off"}, {1, "On"}, {5, "Auto"}});
  struct {
    int file, list, count;
    std::string line;  // of item 2
  } cases[] = {
      {SLOT + 1, 2, 3, "Auto"},
      {0, 2, 0, ""},          // the row has no list
      {SLOT + 1, 99, 0, ""},  // a list number the description cannot hold
      {11, 2, 0, ""},         // a slot that does not exist
  };
  for (const auto& c : cases) {
    Db_raw_put(octl_generic_drop_list_file, c.file, 1);
    Db_raw_put(octl_generic_drop_list_idx, c.list, 1);
    EXPECT_EQ(Line(Gn_plist_callback, 2), c.line) << c.file << " " << c.list;
    EXPECT_EQ(edit_state.dynlist_count, c.count) << c.file << " " << c.list;
  }
}

TEST_F(GnDynlists, PointListsNameTheDescriptionsInputs) {
  device_slots[SLOT].si_bdpt.count = 2;
  device_slots[SLOT].si_bdpt.v[0] = 4;
  device_slots[SLOT].si_bdpt.v[1] = 7;
  Parm(4, 'F', 'R', 0, 0, "Supply air");
  Parm(7, 'F', 'R', 0, 0, "Return air");
  edit_state.cur_dim[DK_OCTL] = NODE;
  // Allocation of a point: the address and the name.
  EXPECT_EQ(Ends(Line(Gn_bdpt_callback, 2), 10), "Return air");
  EXPECT_EQ(edit_state.dynlist_count, 3);
  EXPECT_EQ(edit_state.edit_val_buf.value, 7);
  EXPECT_NE(Line(Gn_bdpt_callback, 0).find(Get_phrase(FPH_Not_configured)), std::string::npos);
  // The overview value: the name alone, "Default" for none.
  fld.pnum = octl_status_overview_val;
  EXPECT_EQ(Line(Gn_monitor_bdpt_callback, 1), "Supply air");
  EXPECT_EQ(Line(Gn_monitor_bdpt_callback, 0), Get_phrase(FPH_Default));
  // Without a node only "none" is offered.
  edit_state.cur_dim[DK_OCTL] = 0;
  Line(Gn_bdpt_callback, 0);
  EXPECT_EQ(edit_state.dynlist_count, 1);
}

TEST_F(GnDynlists, TheEvaporatorListHoldsDescribedCasesAndPacksOnly) {
  constexpr int OTHER = 5, OTHER_SLOT = 3;
  Db_raw_put(octl_generic_file_idx, OTHER_SLOT + 1, OTHER);
  struct {
    int category;  // of the node's description
    int count;
  } cases[] = {{1, 1}, {2, 1}, {4, 0}, {0, 0}};
  for (const auto& c : cases) {
    Db_raw_put(octl_generic_category, c.category, SLOT + 1, 1);
    Db_raw_put(octl_generic_category, 4, OTHER_SLOT + 1, 1);  // never listed
    Db_puts("Case A", octl_description, NODE, 1);
    const std::string line = Line(Evaps_list_callback, 0);
    EXPECT_EQ(edit_state.dynlist_count, c.count) << c.category;
    if (c.count) {
      EXPECT_EQ(Ends(line, 8), "- Case A");
      EXPECT_EQ(edit_state.edit_val_buf.value, 0);  // its position in the list
    } else {
      EXPECT_EQ(line, "");
    }
  }
}

}  // namespace
