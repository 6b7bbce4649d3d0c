// Fixture of the equipment hook tests: a cleared runtime database whose
// logging-list updates are noted as "+name[i]" / "-name[i,j]".
#pragma once
#include <string>
#include <vector>

#include "Database/hooks/hooks.h"
#include "platform/str_cat.h"
#include "runtime_fixture.h"

namespace hook_test {

// Entries stay in call order and pile up through a test; only SetUp empties the list, so a test
// with several steps clears it itself.
inline std::vector<std::string> odp;  // "+name[i]" / "-name[i,j]"

// dims is indexed by the dimension's own number, d.dims[k], not by position k. Indices 3 and 4
// give "+name[3,4]"; a parameter without dimensions gets no brackets.
inline void Note_odp(int32_t pnum, const int32_t* dims, int add) {
  const parm_def& d = parm_defs[Db_pidx(pnum)];
  std::string s = Str_cat({add ? "+" : "-", Db_parm_name(Db_pidx(pnum))});
  for (int k = 0; k < d.ndims; ++k)
    s += Str_cat({k ? "," : "[", std::to_string(dims[d.dims[k]]), k + 1 == d.ndims ? "]" : ""});
  odp.push_back(s);
}

}  // namespace hook_test
using hook_test::odp;

class RackHookTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    odp.clear();
    // Linked after the base SetUp, so nothing the database clear does is noted.
    hook_link = {};
    hook_link.odp_list_update = &hook_test::Note_odp;
  }
  void TearDown() override {
    hook_link = {};
    RuntimeTest::TearDown();
  }
  static bool Has(const std::string& s) {
    for (const std::string& e : odp)
      if (e == s) return true;
    return false;
  }
  static std::string Text(int32_t pnum, int32_t i, int32_t j = 1) {
    char s[32] = {};
    Db_geta(s, pnum, i, j);
    return s;
  }
};
