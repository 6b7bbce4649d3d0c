// The definition files of the remote window: the chosen files go to the
// window's own file-command client one at a time, the last chosen first,
// each further one 5 s after the previous transfer ended while the loop runs.
#include <string>
#include <vector>

#include "platform/ui_dialog.h"
#include "slib/pc_link_msgs.h"
#include "tests/slib/db_task_env.h"
#include "tests/test_dir.h"
#include "win/lcd_window.h"
#include "win/settings.h"

namespace {

class DefinitionFiles : public Db_task_test {
 protected:
  void SetUp() override {
    Db_task_test::SetUp();
    dir = Make_config_dir("qx_deffiles_");
    Reset_ini_settings();
    unit_type = JX;
    this_unit_addr = 100;
    this_QX_addr = 0;
    this_QX_connport = 1;
    Install_recorders();
    runs().clear();
    Log_capture_take();
  }
  void TearDown() override {
    Run_message_loop_for(20000);  // nothing left waiting
    Ui_script_reset();
    Remove_config_dir(dir);
    Db_task_test::TearDown();
  }
  std::string Make(const std::string& name) {
    Write_file(dir + "/" + name, "x");
    return dir + "/" + name;
  }
  static void Answer(const std::vector<std::string>& files) {
    ui_script s{};
    s.kind = SCRIPT_FILE;
    s.files = files;
    Ui_script_queue(s);
  }
  // The paths of the file requests sent so far, checking each header.
  static std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (const Task_run& r : runs()) {
      if (r.copy.fc != FILECMD_FROM_Velkor) continue;
      const msg_buf& m = r.copy;
      EXPECT_EQ(m.sndr, 100 * 256 + 200);
      EXPECT_EQ(m.rcvr, 100 * 256 + 200);
      EXPECT_EQ(m.flags, 1 << 6 | 1);
      EXPECT_EQ(m.cmdret, 0);
      EXPECT_EQ(m.trans, 0);
      EXPECT_EQ(m.body[0], 3);
      EXPECT_EQ(m.body[1] | m.body[2] | m.body[3], 0);
      const std::string path(reinterpret_cast<const char*>(m.body + 4));
      EXPECT_EQ(m.len, 4 + path.size() + 1);
      out.push_back(path);
    }
    return out;
  }
  std::string dir;
};

TEST_F(DefinitionFiles, ThreeFilesGoThirdFirstSecondEachAPauseAfterTheLastTransfer) {
  const std::string a = Make("a.edf"), b = Make("b.udf"), c = Make("c.lst");
  Answer({a, b, c});
  Choose_definition_files(0);
  EXPECT_EQ(Requests(), std::vector<std::string>{c});
  EXPECT_NE(Log_capture_take().find("multi files selected: " + c + "\n"), std::string::npos);

  // The transfer of c ended: a goes 5 s later, the loop running meanwhile.
  Send_file_request();
  Send_file_request();  // a second end while a is waiting takes nothing more
  Run_message_loop_for(4900);
  EXPECT_EQ(Requests().size(), 1u);
  Run_message_loop_for(200);
  EXPECT_EQ(Requests(), (std::vector<std::string>{c, a}));

  Send_file_request();
  Run_message_loop_for(5100);
  EXPECT_EQ(Requests(), (std::vector<std::string>{c, a, b}));
  Send_file_request();  // nothing left
  Run_message_loop_for(10000);
  EXPECT_EQ(Requests().size(), 3u);
}

TEST_F(DefinitionFiles, OneFileGoesAtOnce) {
  const std::string a = Make("logo.lgo");
  Answer({a});
  Choose_definition_files(0);
  EXPECT_EQ(Requests(), std::vector<std::string>{a});
  EXPECT_NE(Log_capture_take().find("single file selected: " + a + "\n"), std::string::npos);
  Send_file_request();
  Run_message_loop_for(10000);
  EXPECT_EQ(Requests().size(), 1u);
}

// A path too long for a slot is left out with a line; the others go.
TEST_F(DefinitionFiles, APathThatDoesNotFitIsSkipped) {
  const std::string a = Make("a.edf"), b = Make("b.edf");
  const std::string long_one = Make(std::string(250, 'n') + ".edf");
  Answer({a, long_one, b});
  Choose_definition_files(0);
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("File name too long, not sent: " + long_one + "\n"), std::string::npos);
  Send_file_request();
  Run_message_loop_for(5100);
  Send_file_request();
  Run_message_loop_for(5100);
  EXPECT_EQ(Requests(), (std::vector<std::string>{b, a}));
}

// No buffer within 100 ticks: that file is dropped with a line.
TEST_F(DefinitionFiles, NoBufferDropsTheRequest) {
  const std::string a = Make("a.edf");
  Answer({a});
  Msgbuf_inject_alloc_failures(101);
  const uint32_t t0 = Tick_count_ms();
  Choose_definition_files(0);
  EXPECT_GE(Tick_count_ms() - t0, 10000u);
  Msgbuf_inject_alloc_failures(0);
  EXPECT_TRUE(Requests().empty());
  EXPECT_NE(Log_capture_take().find("Unable to get buffer\n"), std::string::npos);
}

}  // namespace
