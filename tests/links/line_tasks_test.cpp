// Stand-ins of the serial and modem tasks: answers by reply code and the
// print file that takes every printed line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flash/flash_files.h"
#include "links/line_tasks.h"
#include "tests/slib/kernel_test_env.h"
#include "tests/test_dir.h"

namespace {

// Plays the alarm task towards the serial and modem tasks and checks their answers, the print file
// and the log. Request sends one message and runs the pending tasks before it returns, so an
// answer has by then reached Alarm_capture, installed as the alarm task's procedure. Answers pile
// up here in request order until the next SetUp clears them.
std::vector<msg_buf> answers;
void Alarm_capture(msg_buf* m) {
  // Copied by value first, because the buffer is given up right after.
  answers.push_back(*m);
  Free_buffer(m, ALARM_TASK_ID);
}

class LineTasks : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    dir_ = Make_test_dir("qx_lines_");
    snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
    Line_tasks_install();
    Set_task_procedure(ROW_ALRM, Alarm_capture);
    answers.clear();
  }
  void TearDown() override {
    Remove_test_dir(dir_);
    // Emptied so that the path no longer names the directory just removed.
    szDbPath[0] = '\0';
    Kernel_test::TearDown();
  }
  // A request from this unit's alarm task to task `task` of unit `unit`.
  static void Request(func_code fc, task_id task, const std::string& body, int unit = 0) {
    msg_buf* m = Take_buffer_waiting(1);
    // A failed ASSERT leaves only Request; the calling test goes on to its own count of answers.
    ASSERT_NE(m, nullptr);
    Msg_data_header(m, fc, Task_addr(0, ALARM_TASK_ID), Task_addr(unit, task), 0, Msg_flags(0, 1));
    m->cmdret = 0;
    m->len = static_cast<uint16_t>(body.size());
    memcpy(m->body, body.data(), body.size());
    ajsend(task, 1, &m);
    Run_pending_tasks();
  }
  std::string Print_file() {
    std::ifstream f(Print_file_path(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(LineTasks, SerialTaskPrintsEachLine) {
  Request(FC_PRINT_START, R232_TASK_ID, std::string("\x00\x07", 2));
  Request(FC_LINE, R232_TASK_ID, std::string("\r\nFirst line\r\n", 15));
  // The 17 bytes take in junk and the literal's closing NUL, but only the 11 before the first NUL
  // reach the print file.
  Request(FC_LINE, R232_TASK_ID, std::string("   second\r\n\0junk", 17));
  ASSERT_EQ(answers.size(), 3u);
  const char codes[3] = {'R', 'S', 'S'};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(answers[k].cmdret, codes[k]) << k;
    EXPECT_EQ(answers[k].rcvr, 209);
    EXPECT_EQ(answers[k].sndr, Task_addr(0, R232_TASK_ID));
    EXPECT_EQ(answers[k].len, 0);
  }
  EXPECT_EQ(Print_file(), "\r\nFirst line\r\n   second\r\n");
}

TEST_F(LineTasks, ModemHasNoLineToDial) {
  Request(FC_DIAL, MODM_TASK_ID, std::string("\x02", 1));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].cmdret, 'P');
  EXPECT_NE(Log_capture_take().find("Modem: no line to dial destination 2"), std::string::npos);
  // A line is logged and answered as sent; a hang-up has no answer.
  Request(FC_LINE, MODM_TASK_ID, std::string("line", 5));
  Request(FC_HANG_UP, MODM_TASK_ID, "");
  // The count includes the dial's answer, so the line's answer is at index 1.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].cmdret, '0');
  EXPECT_NE(Log_capture_take().find("line"), std::string::npos);
}

}  // namespace
