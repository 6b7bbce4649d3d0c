// The boolean-logic task: start steps, the tick's groups and their order,
// the file-screen requests.
#include <cstring>

#include "bool_env.h"

namespace {

// Steps reach the trace through the bool_trace hook; Ticks dates them, and Seconds_of pairs both
// lists by position. The trace must therefore be empty before Ticks, or older steps would be dated
// to second 1.
class BoolTask : public BoolTest {
 protected:
  // Runs the task tick by tick for n seconds; returns the second of each step.
  static std::vector<int> Ticks(int n) {
    std::vector<int> at;
    // Puts each tick in the middle of a 1000 ms window, so it cannot slip into the next second.
    Run_message_loop_for(500);  // between ticks
    for (int s = 1; s <= n; s++) {
      Run_message_loop_for(1000);
      while (at.size() < steps().size()) at.push_back(s);
    }
    return at;
  }
};

// The main group runs at multiples of the interval, and the schedules join it only after second
// 60: with interval 7 first at 63 = 9 * 7. The overrides keep their 5 s whatever the interval.
TEST_F(BoolTask, GroupsByInterval) {
  const struct {
    int interval;
    std::vector<int> main, schedules, overrides;
  } cases[] = {
      {1, {1, 2, 3}, {61, 62, 63}, {5, 10, 15}},
      {7, {7, 14, 21}, {63, 70, 77}, {5, 10, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    Bool_task_reset();
    steps().clear();
    Db_putval(c.interval, syst_bool_algo_interval);
    Send_start(BOOL_TASK_ID);
    const std::vector<int> at = Ticks(80);
    const auto first3 = [](std::vector<int> v) {
      // A list that is too short is filled with zeros and fails the comparison instead of being
      // read past its end.
      v.resize(3);
      return v;
    };
    EXPECT_EQ(first3(Seconds_of("Energy_meters", at)), c.main);
    EXPECT_EQ(first3(Seconds_of("Global_schedules", at)), c.schedules);
    EXPECT_EQ(first3(Seconds_of("Manual_overrides", at)), c.overrides);
    Send_start(BOOL_TASK_ID);  // stopped
    Run_seconds(2);
  }
  // The order of one main group above second 60.
  const std::vector<std::string> order = {"Energy_meters", "Check_point_alarms", "Global_schedules",
                                          "Generic_values_update", "Generic_node_points_update"};
  const auto it = std::find(steps().begin(), steps().end(), "Global_schedules");
  ASSERT_NE(it, steps().end());
  EXPECT_EQ(std::vector<std::string>(it - 2, it + 3), order);
}

// Starts toggle the task: count 2 means it ticks, 3 that it is stopped, and the next start leads
// back to 2.
TEST_F(BoolTask, StartSteps) {
  Send_start(BOOL_TASK_ID);
  EXPECT_EQ(bool_state.init_message_count, 2);
  EXPECT_EQ(Timer_remaining(bool_state.bool_timer_id), 10);
  Send_start(BOOL_TASK_ID);
  EXPECT_EQ(bool_state.init_message_count, 3);
  Run_seconds(5);
  EXPECT_TRUE(steps().empty());
  Send_start(BOOL_TASK_ID);
  EXPECT_EQ(bool_state.init_message_count, 2);
  Db_putval(3, syst_bool_algo_interval);
  Run_seconds(3);
  EXPECT_EQ(steps().front(), "Energy_meters");  // the counter restarted
}

struct file_request {
  std::string name;
  int flag;
};
// At namespace scope because the lambdas in bool_link capture nothing.
std::vector<file_request> requests;

TEST_F(BoolTask, FileRequests) {
  requests.clear();
  bool_link = {[](int clear) {
                 requests.push_back({"LIST", clear});
               },
               [](const char* name, int web) {
                 requests.push_back({name, web});
               }};
  const auto send = [](func_code fc, uint8_t flag, const char* name) {
    msg_buf* m = New_msg(FC_NONE, MSG_DATA);
    ASSERT_NE(m, nullptr);
    m->fc = fc;
    m->body[0] = flag;
    std::memset(m->body + 1, 'X', 30);  // beyond the name: never read
    // Copied without a terminating zero, so a read past the 20 name bytes would add an X to the
    // longest name.
    std::memcpy(m->body + 1, name, std::strlen(name));
    // One flag byte and 20 name bytes.
    m->len = 21;
    ajsend(BOOL_TASK_ID, 3, &m);
    Run_pending_tasks();
  };
  send(FC_LIST_FILES, 1, "");
  send(FC_FILE_DETAILS, 1, "ABCDEFGHIJKLMNOP.edf");  // fills all 20 bytes
  // A name with a path is logged and not passed on; the function code of the next message makes no
  // request either.
  send(FC_FILE_DETAILS, 0, "..\\secret.edf");
  send(Fc_of_wire(302), 0, "x.edf");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].name, "LIST");
  EXPECT_EQ(requests[0].flag, 1);
  EXPECT_EQ(requests[1].name, "ABCDEFGHIJKLMNOP.edf");
  EXPECT_EQ(requests[1].flag, 1);
  EXPECT_NE(Log_capture_take().find("not a plain file name"), std::string::npos);
}

}  // namespace
