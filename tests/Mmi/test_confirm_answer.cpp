// The answer of a confirm box: key 1 acts and closes, key 2 takes back the
// audit entry and closes, any other key leaves the box as it was.
#include <gtest/gtest.h>

#include "Mmi/act/confirm_answer.h"
#include "Mmi/edit/edit_state.h"

namespace {

int confirmed = 0;
void Confirm() { confirmed++; }

TEST(ConfirmAnswer, KeyOneActsKeyTwoCancelsOthersWait) {
  struct {
    int key;
    int acted;
    int audit_mode;
    int closed;
  } cases[] = {{'1', 1, 3, 1}, {'2', 0, 0, 1}, {'3', 0, 3, 0}, {27, 0, 3, 0}};
  for (const auto& c : cases) {
    confirmed = 0;
    edit_state.audit_mode = 3;
    edit_state.erase_messagebox = 0;
    EXPECT_EQ(Answer_confirm_box(c.key, Confirm), 0) << c.key;
    EXPECT_EQ(confirmed, c.acted) << c.key;
    EXPECT_EQ(edit_state.audit_mode, c.audit_mode) << c.key;
    EXPECT_EQ(edit_state.erase_messagebox, c.closed) << c.key;
  }
}

}  // namespace
