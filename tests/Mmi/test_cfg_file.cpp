// Device settings files: the ".cfx" image byte by byte, a write read back,
// what a node without an address gets, the files, names and devices refused
// each for its own cause, and what the page's box says.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/act/cfg_file.h"
#include "Mmi/core/screen_state.h"
#include "devices/tagged_text.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "tests/Mmi/scr_fn_env.h"
#include "tests/test_dir.h"

namespace {

constexpr int SLOT = 2;
constexpr const char* DEVICE = "XR75CX-5N0C1";  // 12 characters

std::string Le16(int32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
std::string Le32(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF),
          static_cast<char>(u >> 16 & 0xFF), static_cast<char>(u >> 24 & 0xFF)};
}

class CfgFile : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    dir = Make_test_dir("qx_cfx_");
    std::snprintf(tagged_text_state.device_file_dir, sizeof tagged_text_state.device_file_dir,
                  "%s/", dir.c_str());
    Db_puts(DEVICE, octl_generic_device_id, SLOT);
  }
  void TearDown() override {
    File_fault_writes(0, 0);
    tagged_text_state.device_file_dir[0] = 0;
    Remove_test_dir(dir);
    edit_state.msgbox = msgbox_rec{};
  }
  // A device full of distinct values; input 2 of each kind has a point.
  static void Fill(int n) {
    for (int i = 1; i <= 150; i++) {
      Db_raw_put(almg_gn_action, (i * 7 + n) % 17, n, i);
      Db_raw_put(almg_generic_rivo, i % 3 == 0 ? 2 : 0, n, i);
      Db_raw_put(octl_generic_alarm_list, (i * 13 + n) % 501, n, i);
    }
    Db_raw_put(octl_generic_alarm_list, 300, n, 150);
    for (int i = 1; i <= 300; i++) Db_raw_put(octl_generic_value, (i - 150) * 65537 + n, n, i);
    for (int k = 1; k <= 16; k++) {
      Db_raw_put(octl_generic_si_bdpt_alloc, 0x100 + k, n, k);
      Db_raw_put(octl_generic_oi_bdpt_alloc, 0x200 + k, n, k);
    }
    Db_raw_put(octl_generic_si_bdpt, 40, n, 2);
    Db_raw_put(octl_generic_oi_bdpt, 41, n, 2);
  }
  // The expected file, encoded here on its own.
  static std::string Expected(int n) {
    std::string s = std::string("<CFG_DEVICE_ID>") + DEVICE + "\n<CFG_FILE_LAYOUT_TYPE>1\n";
    for (int i = 1; i <= 150; i++) s += static_cast<char>((i * 7 + n) % 17);
    for (int i = 1; i <= 300; i++) s += Le32((i - 150) * 65537 + n);
    for (int i = 1; i <= 150; i++) {
      s += static_cast<char>(i % 3 == 0 ? 2 : 0);
      s += Le16(i == 150 ? 300 : (i * 13 + n) % 501);
    }
    for (int k = 1; k <= 16; k++) s += Le16(k == 2 ? 0x100 + k : 0);
    for (int k = 1; k <= 16; k++) s += Le16(k == 2 ? 0x200 + k : 0);
    return s;
  }
  std::string Path(const char* name) { return dir + "/" + name; }
  // The message line without the blanks it is padded with.
  static std::string Msg() {
    std::string t = edit_state.msg_line.text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  std::string dir;
};

TEST_F(CfgFile, AWrittenFileHasBothTagLinesAndExactlyTheBinaryPart) {
  Fill(5);
  ASSERT_EQ(Write_cfg_file(5, SLOT, "site"), CFG_OK);
  const std::string bytes = Read_file(Path("site.cfx"));
  const std::string head = std::string("<CFG_DEVICE_ID>") + DEVICE + "\n<CFG_FILE_LAYOUT_TYPE>1\n";
  EXPECT_EQ(bytes.size(), 40 + std::strlen(DEVICE) + CFG_BINARY_BYTES);
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  EXPECT_EQ(bytes, Expected(5));
  // Value 1 of node 5 is -149 * 65537 + 5, little-endian right after the actions.
  EXPECT_EQ(bytes.substr(head.size() + 150, 4), Le32(-149 * 65537 + 5));
}

TEST_F(CfgFile, SettingsSurviveAWriteAndARead) {
  Fill(5);
  ASSERT_EQ(Write_cfg_file(5, SLOT, "site"), CFG_OK);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 65500, IDX_BPINDEX, 9);  // no address: inputs stay free
  ASSERT_EQ(Read_cfg_file(9, SLOT, "site.cfx"), CFG_OK);
  EXPECT_EQ(Db_getval(octl_generic_alarm_list, 9, 150), 300);
  for (int i = 1; i <= 150; i++) {
    ASSERT_EQ(Db_getval(almg_gn_action, 9, i), Db_getval(almg_gn_action, 5, i)) << i;
    ASSERT_EQ(Db_getval(almg_generic_rivo, 9, i), Db_getval(almg_generic_rivo, 5, i)) << i;
    ASSERT_EQ(Db_getval(octl_generic_alarm_list, 9, i), Db_getval(octl_generic_alarm_list, 5, i));
  }
  for (int i = 1; i <= 300; i++)
    ASSERT_EQ(Db_getval(octl_generic_value, 9, i), Db_getval(octl_generic_value, 5, i)) << i;
}

TEST_F(CfgFile, ANodeWithoutAddressHasItsInputAllocationsOnlyFreed) {
  Fill(5);
  ASSERT_EQ(Write_cfg_file(5, SLOT, "site"), CFG_OK);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 65500, IDX_BPINDEX, 9);
  Db_raw_put(octl_generic_si_bdpt, 50, 9, 4);
  Db_raw_put(octl_generic_si_bdpt_alloc, 77, 9, 4);
  Db_raw_put(octl_generic_oi_bdpt_alloc, 78, 9, 5);  // no point: left alone
  ASSERT_EQ(Read_cfg_file(9, SLOT, "site.cfx"), CFG_OK);
  EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, 9, 4), 0);
  EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, 9, 2), 0);  // the file's 0x102 not set
  EXPECT_EQ(Db_getval(octl_generic_oi_bdpt_alloc, 9, 5), 78);
  EXPECT_EQ(Db_getval(octl_generic_value, 9, 1), -149 * 65537 + 5);
}

TEST_F(CfgFile, RefusedFilesAndNamesChangeNothing) {
  Fill(5);
  ASSERT_EQ(Write_cfg_file(5, SLOT, "site"), CFG_OK);
  const std::string good = Read_file(Path("site.cfx"));
  std::string other = good;
  other.replace(15, 12, "XR60CX-5N0C1");
  Write_file(Path("other.cfx"), other);
  Write_file(Path("short.cfx"), good.substr(0, good.size() - 1));
  std::string layout2 = good;
  layout2[15 + 12 + 1 + 22] = '2';
  Write_file(Path("layout2.cfx"), layout2);
  Write_file(Path("none.cfx"), "just text\n");
  const struct {
    const char* name;
    cfg_result why;
  } cases[] = {{"other.cfx", CFG_OTHER_DEVICE},
               {"short.cfx", CFG_NOT_SETTINGS},
               {"layout2.cfx", CFG_NOT_SETTINGS},
               {"none.cfx", CFG_NOT_SETTINGS},
               {"missing.cfx", CFG_NOT_FOUND},
               {"../x", CFG_BAD_NAME},
               {"a/b.cfx", CFG_BAD_NAME},
               {"c:x.cfx", CFG_BAD_NAME},
               {"", CFG_BAD_NAME},
               {"abcdefghijklmnopqrstu", CFG_BAD_NAME}};
  for (const auto& c : cases) {
    EXPECT_EQ(Read_cfg_file(9, SLOT, c.name), c.why) << c.name;
    EXPECT_EQ(Db_getval(octl_generic_value, 9, 1), 0) << c.name;
    EXPECT_EQ(Db_getval(almg_gn_action, 9, 1), 0) << c.name;
  }
  EXPECT_EQ(Write_cfg_file(5, SLOT, "../x"), CFG_BAD_NAME);
  EXPECT_EQ(Read_file(dir + "/../x.cfx"), "");
  // A file of the right device with a long tail is read all the same.
  Write_file(Path("tail.cfx"), good + "more");
  EXPECT_EQ(Read_cfg_file(9, SLOT, "tail.cfx"), CFG_OK);
}

// A device is a generic node (1..120) whose slot (1..10) holds a loaded
// description; a name, a node or a slot out of range is refused for that
// cause, before any file is touched, whichever way the file goes.
TEST_F(CfgFile, EachRefusalNamesItsOwnCause) {
  Fill(5);
  Db_puts("", octl_generic_device_id, 3);      // a slot without a description
  Db_puts("none", octl_generic_device_id, 4);  // a description that did not load
  const struct {
    int node, slot;
    const char* name;
    cfg_result why;
  } cases[] = {{0, SLOT, "site", CFG_NO_DEVICE},    {121, SLOT, "site", CFG_NO_DEVICE},
               {-1, SLOT, "site", CFG_NO_DEVICE},   {5, 0, "site", CFG_NO_DESCRIPTION},
               {5, 11, "site", CFG_NO_DESCRIPTION}, {5, 3, "site", CFG_NO_DESCRIPTION},
               {5, 4, "site", CFG_NO_DESCRIPTION},  {5, SLOT, "../site", CFG_BAD_NAME},
               {0, SLOT, "../site", CFG_BAD_NAME}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.node << "/" << c.slot << "/" << c.name);
    EXPECT_EQ(Write_cfg_file(c.node, c.slot, c.name), c.why);
    EXPECT_EQ(Read_file(Path("site.cfx")), "");
    EXPECT_EQ(Read_cfg_file(c.node, c.slot, c.name), c.why);
  }
  // A name typed with the extension is written as typed.
  ASSERT_EQ(Write_cfg_file(5, SLOT, "site.cfx"), CFG_OK);
  EXPECT_EQ(Read_file(Path("site.cfx")), Expected(5));
  EXPECT_EQ(Read_file(Path("site.cfx.cfx")), "");
}

// The page's device line shows the device in context by its address and
// name ("None" without one); the device chosen there becomes the context with
// its description slot.
TEST_F(CfgFile, TheDeviceLineShowsAndChoosesTheDevice) {
  for (int id : {GEF_Get_cfg_device, PUF_Put_cfg_device, ARF_Dynlist_cfg_device})
    EXPECT_FALSE(Is_stand_in(id)) << id;
  edit_state.cur_dim[DK_OCTL] = 0;
  EXPECT_EQ(Get(GEF_Get_cfg_device), "None");
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 10, 4);  // node 4 at address 10
  Db_puts("Case 4", octl_name, IDX_BPINDEX, 4);
  Db_raw_put(octl_generic_file_idx, SLOT, 4);
  edit_state.fld_val_buf.value = 4;
  edit_state.fld_val_buf.kind = KIND_INT;
  Call_put_func(PUF_Put_cfg_device);
  EXPECT_EQ(edit_state.cur_dim[DK_OCTL], 4);
  EXPECT_EQ(edit_state.cur_dim[DK_DFILE], SLOT);
  EXPECT_EQ(Get(GEF_Get_cfg_device), " 10 - Case 4");
  EXPECT_EQ(edit_state.fld_val_buf.value, 4);
  // "None" chosen: no device, no slot.
  edit_state.fld_val_buf.value = 0;
  Call_put_func(PUF_Put_cfg_device);
  EXPECT_EQ(edit_state.cur_dim[DK_OCTL], 0);
  EXPECT_EQ(edit_state.cur_dim[DK_DFILE], 0);
}

TEST_F(CfgFile, TheDirectionIsANumberOfZeroOrOne) {
  for (uint8_t rw : {0, 1}) {
    screen_state.lists.read_write = rw;
    Call_get_func(GEF_Get_read_write_val);
    EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT);
    EXPECT_EQ(edit_state.fld_val_buf.value, rw);
    EXPECT_EQ(edit_state.fld_val_buf.min, 0);
    EXPECT_EQ(edit_state.fld_val_buf.max, 1);
  }
}

TEST_F(CfgFile, TheBoxWritesReadsOrCancelsAndTellsTheOutcome) {
  Fill(5);
  edit_state.cur_dim[DK_OCTL] = 5;
  edit_state.cur_dim[DK_DFILE] = SLOT;
  std::snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "site");
  screen_state.lists.read_write = 1;
  Call_put_func(PUF_read_write_ovex_rivo);
  ASSERT_EQ(edit_state.msgbox.answer, Answer_cfg_file);
  EXPECT_EQ(Answer_cfg_file('7'), 0);  // other keys keep the box
  EXPECT_EQ(edit_state.erase_messagebox, 0);
  Answer_cfg_file('2');
  EXPECT_EQ(Msg(), Get_phrase(MPH_Operation_Cancelled));
  EXPECT_EQ(Read_file(Path("site.cfx")), "");
  Answer_cfg_file('1');
  EXPECT_EQ(Msg(), Get_phrase(FPH_Operation_Successful));
  EXPECT_EQ(Read_file(Path("site.cfx")).size(), 40 + std::strlen(DEVICE) + CFG_BINARY_BYTES);
  // A write that cannot finish keeps the old file and says so.
  const std::string old = Read_file(Path("site.cfx"));
  Db_raw_put(octl_generic_value, 1, 5, 1);
  File_fault_writes(2, 100);
  Answer_cfg_file('1');
  File_fault_writes(0, 0);
  EXPECT_EQ(Msg(), Get_phrase(MPH_Operation_Failed));
  EXPECT_EQ(Read_file(Path("site.cfx")), old);
  // Reading back one of the files the page lists.
  Db_puts("site.cfx", octl_dir_result, 1, 1);
  Db_putval(1, octl_dir_result_num, 1);
  edit_state.cur_dim[DK_OCTL] = 9;
  std::snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath,
                "site.cfx");
  screen_state.lists.read_write = 0;
  Answer_cfg_file('1');
  EXPECT_EQ(Msg(), Get_phrase(FPH_Operation_Successful));
  EXPECT_EQ(Db_getval(octl_generic_value, 9, 2), Db_getval(octl_generic_value, 5, 2));
}

// Every refusal of the box says its own cause on the message line: the
// device first, then the name (a write) or a file the page lists (a read).
TEST_F(CfgFile, TheBoxSaysWhyNothingWasDone) {
  Fill(5);
  Db_puts("", octl_generic_device_id, 3);
  std::string other = Expected(5);
  other.replace(15, 12, "XR60CX-5N0C1");
  Write_file(Path("other.cfx"), other);
  const char* listed[] = {"other.cfx", "gone.cfx"};
  for (int k = 0; k < 2; k++) Db_puts(listed[k], octl_dir_result, k + 1, 1);
  Db_putval(2, octl_dir_result_num, 1);
  const struct {
    int node, slot, write;
    const char* name;
    std::string msg;
  } cases[] = {
      {0, SLOT, 1, "site", "No device chosen"},
      {0, SLOT, 0, "None", "No device chosen"},
      {5, 3, 1, "site", "Device has no description"},
      {5, 0, 0, "other.cfx", "Device has no description"},
      {5, SLOT, 1, "a/b", "Not a plain file name"},
      {9, SLOT, 0, "None", "Choose file..."},
      {9, SLOT, 0, "site.cfx", "Choose file..."},  // not among the listed files
      {9, SLOT, 0, "gone.cfx", "Operation Failed gone.cfx not found"},
      {9, SLOT, 0, "other.cfx", "File is for another device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.node << "/" << c.slot << "/" << c.name);
    edit_state.cur_dim[DK_OCTL] = c.node;
    edit_state.cur_dim[DK_DFILE] = c.slot;
    screen_state.lists.read_write = static_cast<uint8_t>(c.write);
    std::snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "%s",
                  c.name);
    Answer_cfg_file('1');
    EXPECT_EQ(Msg(), c.msg);
    EXPECT_EQ(Db_getval(octl_generic_value, 9, 1), 0);
  }
  EXPECT_EQ(Read_file(Path("site.cfx")), "");
}

}  // namespace
