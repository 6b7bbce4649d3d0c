// The dictionary's record parameters and their struct descriptors.
#include <gtest/gtest.h>

#include <string>

#include "Database/engine/dict.h"
#include "Database/engine/structs.h"

namespace {

TEST(Structs, DictionaryRowsTakeTheirDescriptor) {
  // Rows that are records in the dictionary carry the descriptor of their
  // layout and its size.
  for (const struct_use* u = struct_uses; u->parm; ++u) {
    for (int i = 0; i < parm_count; ++i) {
      if (std::string(Db_parm_name(i)) != u->parm || parm_defs[i].dtype != DT_STRUCT) continue;
      SCOPED_TRACE(u->parm);
      EXPECT_EQ(parm_defs[i].esize, u->size);
      EXPECT_EQ(Db_struct_of(parm_defs[i].pnum), u->desc);
    }
  }
}

}  // namespace
