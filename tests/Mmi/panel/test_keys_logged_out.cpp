// The comparison of stored values the logged-out check of the panel walk
// uses (keys_logged_out.h): a changed value of a parameter is named by its
// parameter and element, a text only up to its end, and the screen engine's
// own bookkeeping is left out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "tests/Mmi/panel/keys_logged_out.h"

namespace {

struct stored_change {
  const char* what;
  int32_t pnum;
  uint32_t element, byte;  // the byte of the element written
  uint8_t value;
  const char* named;  // what the comparison says, "" nothing
};

const stored_change changes[] = {
    {"a number", 4802, 0, 0, 4, "syst_mmiunits_temp (4802) element 0"},
    {"the first letter of a text", 4829, 0, 0, 'X', "syst_store_name (4829) element 0"},
    {"a text's byte past its end", 4829, 0, 10, 'X', ""},
    {"a change count", 4790, 7, 0, 3, ""},
    {"the connection's place", 4909, 5, 0, 9, ""},
    {"a count of database errors", 4992, 0, 0, 1, ""},
    {"a setting beside the error counts", 4981, 0, 0, 1, "erro_clear_date (4981) element 0"},
    {"the clock", 4851, 0, 0, 1, ""},
};

TEST(Keys_logged_out, ChangedParametersNamesEachChangedValueButTheEnginesOwn) {
  for (const stored_change& c : changes) {
    SCOPED_TRACE(c.what);
    const parm_def* d = Db_parm_def(c.pnum);
    ASSERT_NE(d, nullptr);
    uint8_t* elem = db_image + d->storage + c.element * d->esize;
    std::vector<uint8_t> kept(elem, elem + d->esize);
    memset(elem, 0, d->esize);  // a text of no letters
    std::vector<uint8_t> before = Stored_values();
    elem[c.byte] = c.value;
    EXPECT_EQ(Changed_parameters(&before), c.named);
    // The values compared next are the ones now stored.
    EXPECT_EQ(Changed_parameters(&before), "");
    memcpy(elem, kept.data(), kept.size());
  }
}

}  // namespace
