// The status line's watch text: name and value of the watched element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Database/dict.h"
#include "Database/index_codes.h"
#include "Database/pnums.h"
#include "service/watch_text.h"

namespace {

TEST(Watch_text, NameAndValueOfTheElement) {
  std::memset(db_image, 0, db_image_size);
  char t[41];
  const int32_t dim[3] = {2, 1, 1};
  // The third argument is the index, the same 2 as in dim[0]. The value is held in tenths, so 125
  // shows as 12.5.
  Db_raw_put(rfsg_current_capacity, 125, 2);
  Watch_text(t, rfsg_current_capacity, dim);
  EXPECT_STREQ(t, "rfsg_current_capacity = 12.5");
  Db_raw_put(syst_main_screen, 3);
  // The same dim is passed for a parameter whose value was stored without an index, and its value
  // is still found.
  Watch_text(t, syst_main_screen, dim);
  EXPECT_STREQ(t, "syst_main_screen = 3");
  Watch_text(t, 99999, dim);
  EXPECT_STREQ(t, "99999: no such parameter");
}

}  // namespace
