// The calculated-point entry of a field: point 1..96 opens its detail screen
// and, for a point without units, posts the keys that open its units list.
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/objects/moi.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"
#include "tests/Mmi/mmi_env.h"

void Run_always_set_calpt_screen(int);

namespace {

// The keys the screen task is handed, in order (queued or run at once).
std::vector<int> keys_seen;
void Screen_task_stand_in(msg_buf* m) {
  if (m->kind == MSG_KEY) keys_seen.push_back(m->word2 & 0xFF);
  Free_buffer(m, MMIT_TASK_ID);
}

std::vector<int> Queued_keys() {
  std::vector<int> keys = keys_seen;
  for (int i = 0; i < tasking.task_queue_len; i++)
    if (tasking.task_queue[i].row == ROW_MMIT && tasking.task_queue[i].msg->kind == MSG_KEY)
      keys.push_back(tasking.task_queue[i].msg->word2 & 0xFF);
  return keys;
}

TEST_F(MmiTest, CalculatedPointWithoutUnitsPostsTheUnitsKeys) {
  struct Case {
    int value, units;
    std::vector<int> keys;
  } cases[] = {{5, 0, {20, 25, 21}}, {5, 2, {}}, {0, 0, {}}, {97, 0, {}}};
  Set_task_procedure(ROW_MMIT, Screen_task_stand_in);
  for (const Case& c : cases) {
    Tasking_reset();
    keys_seen.clear();
    v_fld f{};
    edit_state.global_v_fld = &f;
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = c.value;
    Db_putval(c.units, cal_formula_units, 5);
    Run_always_set_calpt_screen(0);
    EXPECT_EQ(Queued_keys(), c.keys) << c.value << " units " << c.units;
    edit_state.global_v_fld = nullptr;
  }
  Tasking_reset();
  Set_task_procedure(ROW_MMIT, nullptr);
}

}  // namespace
