// The memory viewer: its orders, fields, keys and ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "Mmi/core/keys.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "win/browse_state.h"

namespace {

// Drives the memory viewer through its field setters and key handler, then checks the selected
// variable, the view description and the drawn page. Variables are linked in rings by name and by
// address, and the selection moves along them. The view copies its type, dimensions and address
// from the selected variable; an edit that departs from it marks the header with a star, and a
// start address where no variable begins blanks the header. The tests share global state, so the
// fixture starts the viewer afresh for each one.
std::string Header() { return diag_views[0].header; }

std::string Page() {
  std::vector<char> out(4026);
  Browse_param_view(out.data(), -1, "Browse param", 1, 24, 40, 4026, browse_state.alt_browse_dim);
  return out.data();
}

class Memory_viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this the selection of the previous test would survive, because the viewer state is
    // global.
    peek_state.bo_index = -1;  // a first drawing
    Init_memory_viewer();
  }
};

TEST_F(Memory_viewer, FirstDrawingShowsTheFirstVariableByName) {
  std::vector<std::string> names;
  for (int i = 0; i < peek_state.bo_len; ++i) names.push_back(peek_vars[i].name);
  // The same case-blind comparison must decide here as in the viewer, or names differing in case
  // would sort differently.
  const auto first =
      *std::min_element(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
      });
  EXPECT_EQ(Header(), first);
  const peek_var& v = peek_vars[peek_state.bo_index];
  EXPECT_EQ(diag_views[0].kind, v.type);
  EXPECT_EQ(diag_views[0].ndims, v.ndims);
  EXPECT_EQ(diag_views[0].source, v.address);
  for (int k = BK_PKGRP; k <= BK_PKCOL; ++k) EXPECT_EQ(browse_state.alt_browse_dim[k], 1);
  // Both orders hold every variable exactly once, sorted.
  int n = 0;
  uint16_t i = peek_state.bo_firstaddr;
  do {
    // The last address links back to the lowest one, so that single step is exempt from the rising
    // order.
    if (i != peek_state.bo_finaladdr) {
      EXPECT_LT(peek_vars[i].address, peek_vars[peek_state.bo_nextaddr[i]].address);
    }
    i = peek_state.bo_nextaddr[i];
    // The count also bounds the walk: a ring that never returns to its start stops at one more
    // than bo_len and fails the check below.
    ++n;
  } while (i != peek_state.bo_firstaddr && n <= peek_state.bo_len);
  EXPECT_EQ(n, peek_state.bo_len);
  EXPECT_NE(Page().find(first), std::string::npos);
}

TEST_F(Memory_viewer, TypeChangeMarksAndVariableKeyRestores) {
  const std::string name = Header();
  const uint8_t type = diag_views[0].kind;
  ASSERT_TRUE(Peek_key(8, KEY_RIGHT, nullptr, nullptr));
  EXPECT_EQ(Header(), "*" + name);
  // The modulo covers a variable of the last type, where Right wraps to type 0.
  EXPECT_EQ(diag_views[0].kind, (type + 1) % NUM_PEEK_TYPES);
  // On a changed view, Left in the variable field only restores the variable; the next Left, on an
  // unchanged view, moves on, wrapping from the first name to the last.
  ASSERT_TRUE(Peek_key(9, KEY_LEFT, nullptr, nullptr));
  EXPECT_EQ(Header(), name);
  EXPECT_EQ(diag_views[0].kind, type);
  // Unchanged: Left goes to the previous name.
  ASSERT_TRUE(Peek_key(9, KEY_LEFT, nullptr, nullptr));
  EXPECT_EQ(peek_state.bo_index, peek_state.bo_finalname);
  EXPECT_FALSE(Set_peek_field(8, 11));
  EXPECT_FALSE(Set_peek_field(9, peek_state.bo_len + 1));
}

TEST_F(Memory_viewer, EditedStartAndPageDownSelectsTheNextVariable) {
  const uint16_t second = peek_state.bo_nextaddr[peek_state.bo_firstaddr];
  // One byte past the start of the first variable no variable begins, so the header is empty and
  // Page Down must find the next one by address.
  ASSERT_TRUE(
      Set_peek_field(7, static_cast<int32_t>(peek_vars[peek_state.bo_firstaddr].address + 1)));
  EXPECT_EQ(Header(), "");
  ASSERT_TRUE(Peek_key(7, KEY_PGDN, nullptr, nullptr));
  EXPECT_EQ(peek_state.bo_index, second);
  EXPECT_EQ(Header(), peek_vars[second].name);
}

TEST_F(Memory_viewer, GroupBoundAddsAndRemovesADimension) {
  const int n = diag_views[0].ndims;
  ASSERT_EQ(diag_views[0].dim[0], 0);
  // A bound of 4 on the empty group slot inserts the dimension, so the count rises by one; the
  // bound of 0 further down removes it and the kind's bound falls back to 1.
  ASSERT_TRUE(Set_peek_field(4, 4));
  EXPECT_EQ(diag_views[0].ndims, n + 1);
  EXPECT_EQ(diag_views[0].dim[0], BK_PKGRP);
  EXPECT_EQ(Browse_kind_bound(BK_PKGRP), 4);
  EXPECT_EQ(Header()[0], '*');
  ASSERT_TRUE(Set_peek_field(4, 0));
  EXPECT_EQ(diag_views[0].ndims, n);
  EXPECT_EQ(diag_views[0].dim[0], 0);
  EXPECT_EQ(Browse_kind_bound(BK_PKGRP), 1);
  // Left on an empty slot is refused (-1); Right adds it with bound 1.
  Peek_key(4, KEY_LEFT, nullptr, nullptr);
  EXPECT_EQ(diag_views[0].dim[0], 0);
  Peek_key(4, KEY_RIGHT, nullptr, nullptr);
  EXPECT_EQ(diag_views[0].dim[0], BK_PKGRP);
  EXPECT_FALSE(Set_peek_field(4, 10000));
}

TEST_F(Memory_viewer, AddressesOutsideBothRangesAreNeverRead) {
  const struct {
    uint32_t addr;
    bool readable;
  } cases[] = {
      {0, false},
      {PEEK_VARS_BASE - 1, false},
      {PEEK_VARS_BASE, true},
      {DB_SMEM_LOC - 256, true},
      {DB_SMEM_LOC - 257, false},
      {DB_SMEM_LOC + db_image_size - 4, true},
      {DB_SMEM_LOC + db_image_size - 3, false},
      {0xFFFFFFFE, false},
  };
  // All four bytes must lie inside a range: a read at size - 4 ends exactly at the image's end,
  // while size - 3 runs one byte over. At 0xFFFFFFFE, adding 4 in 32 bits wraps to 2, so a plain
  // end comparison would be fooled.
  for (const auto& c : cases) {
    uint8_t b[4];
    EXPECT_EQ(Peek_read(b, c.addr, 4), c.readable) << std::hex << c.addr;
  }
  // The field accepts an unreadable address; the refusal shows only when the page is drawn.
  ASSERT_TRUE(Set_peek_field(7, 0x7FFFFFF0));
  const std::string t = Page();
  EXPECT_NE(t.find("View :7FFFFFF0"), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 13), "Out of Bounds");
}

}  // namespace
