// The dictionary's initialiser column names exactly the initialisers of the table.
#include <gtest/gtest.h>

#include "Database/dict.h"
#include "Database/initialisers.h"

namespace {

TEST(InitialiserColumn, MatchesTheTable) {
  int with_column = 0;
  for (int i = 0; i < parm_count; ++i) {
    const parm_def& d = parm_defs[i];
    if (d.initialiser) ++with_column;
    EXPECT_EQ(d.initialiser, Db_initialiser_of(d.pnum)) << Db_parm_name(i);
  }
  EXPECT_EQ(with_column, 77);
}

}  // namespace
