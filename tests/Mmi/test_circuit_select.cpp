// The circuit lines of the circuit configuration offer the group's circuits
// in the selection dialog (F5), the circuit of the line first.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/moi.h"
#include "slib/msgbuf.h"
#include "slib/phrase.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class CircuitSelect : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    screen_state.mmi_timer_normal_id = 140;
    Db_raw_put(rfct_num_of_circuits, 3, 1);
    const char* names[] = {"Dairy", "Meat", "Produce"};
    for (int c = 1; c <= 3; c++) Db_puts(names[c - 1], rfct_name, 1, c);
    for (int32_t& d : edit_state.cur_dim) d = 1;
  }
  void TearDown() override { edit_state.active_stack_callback = nullptr; }
  static void Key(int code) {
    msg_buf* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_KEY, &m));
    m->kind = MSG_KEY;
    m->word2 = static_cast<uint16_t>(code);
    m->fc = FC_NONE;
    m->sndr = m->rcvr = 0;
    m->trans = 0;
    m->cmdret = 0;
    m->len = 0;
    Mmi_task(m);
  }
};

TEST_F(CircuitSelect, F5OnACircuitLineOffersTheGroupsCircuits) {
  Go(11006);
  // Down from the count to the first circuit, then to the second.
  Key(KEY_DOWN);
  Key(KEY_DOWN);
  ASSERT_EQ(edit_state.cur_dim[DK_CT], 2);
  Key(KEY_F5);
  ASSERT_EQ(Dialog_number(), 990005);
  EXPECT_EQ(std::string(edit_state.selpop_title), Get_phrase(FPH_Circuit));
  EXPECT_EQ(edit_state.dynlist_count, 3);
  EXPECT_EQ(edit_state.dynlist_sel, 1);
  EXPECT_EQ(std::string(edit_state.selpop_choice), "Meat");
}

TEST_F(CircuitSelect, F5ElsewhereOffersNoSelectionList) {
  Go(10001);
  Key(KEY_F5);
  ASSERT_EQ(Dialog_number(), 990005);
  EXPECT_EQ(std::string(edit_state.selpop_choice), Get_phrase(FPH_No_Selection_List));
}

}  // namespace
