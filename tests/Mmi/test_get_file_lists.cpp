// File lists of the unit and of this connection, the selected file's
// details, the mismatch between the two sides and the chosen file.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

class GetFileLists : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    role = unit_type;
    uconn = mmi_link.uconn;
    // The replaced function returns a zero-based number, so this connection's files are in column
    // 2 of the directory results, next to the unit's in column 1.
    mmi_link.uconn = [] { return 1; };  // this connection is 2
  }
  void TearDown() override {
    // The role and the connection function are globals shared with other tests. TearDown also runs
    // after a fatal failure, so they are put back in any case.
    unit_type = role;
    mmi_link.uconn = uconn;
  }
  static void File(int32_t col, int32_t row, const char* name, const char* ver, int beta) {
    Db_puts(name, octl_dir_result, row, col);
    Db_puts(ver, octl_dir_result_ver, row, col);
    Db_raw_put(octl_dir_result_beta, beta, row, col);
    // The count only grows, up to the highest row written: a file in row 7 makes it 7 even if rows
    // between are empty.
    if (Db_getval(octl_dir_result_num, col) < row) Db_raw_put(octl_dir_result_num, row, col);
  }
  uint8_t role;
  int (*uconn)();
};

TEST_F(GetFileLists, TheirIdsRunTheirOwnFunctions) {
  for (int id : {GEF_Get_user_dir_value, GEF_Get_file_in_use, GEF_Get_all_filenames,
                 GEF_Get_dev_file_dir, GEF_Get_file_detail_name, GEF_Get_file_detail_date,
                 GEF_Get_file_detail_ver, GEF_Get_file_detail_beta, GEF_Get_text_update_filename,
                 GEF_Get_text_update_filetime, GEF_Determine_file_mismatch, GEF_Get_mmi_filepath,
                 GEF_Get_cfg_filename, GEF_Get_file_count})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GetFileLists, MismatchIsEmptyInTheUnitRoleAndShownForABetaOnlyDifference) {
  File(1, 1, "RTC.DDF", "1.05", 0);
  // The same name stands in row 1 on one side and row 3 on the other, so the two can only be
  // matched by name, not by position.
  File(2, 3, "RTC.DDF", "1.05", 1);
  edit_state.cur_dim[DK_FILES] = 1;
  // The field's own phrase is what the getter shows on a difference, which is why a changed
  // version further down also yields this text.
  fld.phrase = FPH_Beta;
  unit_type = QX;
  EXPECT_EQ(Get(GEF_Determine_file_mismatch), "");
  unit_type = JX;
  Db_raw_put(octl_dir_location, 1);
  EXPECT_EQ(Get(GEF_Determine_file_mismatch), Get_phrase(FPH_Beta));
  Db_raw_put(octl_dir_result_beta, 0, 3, 2);  // the same file on both sides
  EXPECT_EQ(Get(GEF_Determine_file_mismatch), "");
  Db_puts("1.06", octl_dir_result_ver, 3, 2);
  EXPECT_EQ(Get(GEF_Determine_file_mismatch), Get_phrase(FPH_Beta));
  // The details of the other side follow the name.
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Get_file_detail_ver), "1.06");
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_file_detail_ver), "1.05");
  Db_puts("OTHER.DDF", octl_dir_result, 3, 2);
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Get_file_detail_name), "");  // no such file there
}

TEST_F(GetFileLists, AVanishedChosenFileBecomesNone) {
  unit_type = QX;
  File(1, 1, "A.DDF", "1.00", 0);
  File(1, 2, "B.DDF", "1.00", 0);
  fld.token = TKN_STRING;
  snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "%s", "B.DDF");
  EXPECT_EQ(Get(GEF_Get_cfg_filename), "B.DDF");
  // Besides the text, the getter leaves the file's row as the value; 0 stands for none.
  EXPECT_EQ(edit_state.fld_val_buf.value, 2);
  snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "%s",
           "GONE.DDF");
  EXPECT_EQ(Get(GEF_Get_cfg_filename), Get_phrase(FPH_None));
  // The getter also writes the replacement back, so the vanished name does not stay chosen.
  EXPECT_STREQ(screen_state.lists.mmi_filepath, Get_phrase(FPH_None));
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
}

TEST_F(GetFileLists, RowsCountAndDirectoryPath) {
  unit_type = QX;
  File(1, 1, "A.DDF", "1.00", 0);
  File(1, 7, "G.DDF", "1.00", 0);
  Page(2, 6);
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_all_filenames), "G.DDF");
  fld.token = TKN_INT;
  EXPECT_EQ(Get(GEF_Get_file_count), "7");
  fld.token = TKN_STRING;
  // Board point 5 uses description file 3, so file 3 counts as in use and file 4 does not.
  Db_raw_put(octl_generic_file_idx, 3, 5);
  edit_state.cur_dim[DK_DFILE] = 3;
  // With o at 0 the file number comes from the context index set just above.
  fld.o = 0;
  Call_get_func(GEF_Get_file_in_use);
  EXPECT_EQ(edit_state.fld_val_buf.value, 1);
  edit_state.cur_dim[DK_DFILE] = 4;
  Call_get_func(GEF_Get_file_in_use);
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
}

}  // namespace
