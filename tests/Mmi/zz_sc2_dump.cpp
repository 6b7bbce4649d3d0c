// Temporary: dumps screens (not to be committed).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include "tests/Mmi/mmi_env.h"
#include "Database/engine/db.h"

// Prints screens and field state for reading by eye, steered by environment variables; nothing is
// asserted, and without its variable a test returns at once. Both tests first write the SC2_PUTS
// values to the database, so the screens they open afterwards are built on them.
class Sc2Dump : public MmiTest {};

TEST_F(Sc2Dump, Dump) {
  const char* list = getenv("SC2_SCREENS");
  const char* puts = getenv("SC2_PUTS");
  if (!list) return;
  if (puts) {
    std::istringstream in(puts);
    std::string line;
    // Entries are split at semicolons, each a parameter, its indices and last the value: "900 1 2
    // 5" writes 5 to parameter 900 at indices 1, 2.
    while (std::getline(in, line, ';')) {
      std::istringstream w(line);
      int32_t p, v; std::vector<int32_t> ix; w >> p; int32_t x;
      std::vector<int32_t> all;
      while (w >> x) all.push_back(x);
      // Skips blank entries and those with a parameter but no value.
      if (all.empty()) continue;
      v = all.back(); all.pop_back();
      if (all.size() == 0) Db_putval(v, p);
      else if (all.size() == 1) Db_putval(v, p, all[0]);
      else if (all.size() == 2) Db_putval(v, p, all[0], all[1]);
      else Db_putval(v, p, all[0], all[1], all[2]);
    }
  }
  std::istringstream in(list);
  int n;
  // Screen numbers are separated by blanks; reading stops at the first text that is no number.
  while (in >> n) {
    Go(n);
    printf("==== %d\n", n);
    for (int r = 0; r < 24; r++) printf("%02d|%s|\n", r, Row(r).c_str());
  }
}

#include "Mmi/core/keys.h"
#include "Mmi/objects/moi_tables.h"
TEST_F(Sc2Dump, Arrival) {
  const char* puts = getenv("SC2_PUTS");
  if (!puts) return;
  std::istringstream in(puts);
  std::string line;
  while (std::getline(in, line, ';')) {
    std::istringstream w(line);
    int32_t p; w >> p; int32_t x; std::vector<int32_t> all;
    while (w >> x) all.push_back(x);
    if (all.empty()) continue;
    int32_t v = all.back(); all.pop_back();
    if (all.size() == 0) Db_putval(v, p);
    else if (all.size() == 1) Db_putval(v, p, all[0]);
    else if (all.size() == 2) Db_putval(v, p, all[0], all[1]);
    else Db_putval(v, p, all[0], all[1], all[2]);
  }
  Go(10301);
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.row != 19) continue;
    printf("field %d arf %d enter %d\n", i, f.arf, f.enter);
    // The call passes just the function number, so the field is made current first.
    edit_state.global_v_fld = &f;
    Call_arrival_func(f.arf);
    printf("target %d evap %d style %d fan %d\n", Call_vis_func(VIF_Ctrl_method_target), Call_vis_func(VIF_Condenser_evaporative), Db_getval(rfcd_cond_style, 1), Db_getval(rfcd_fan_style, 1));
    // f refers to the entry in the field table, so a change the arrival function made to enter
    // shows here.
    printf("after enter %d (moi of 10304 = %d, 10303 = %d)\n", f.enter, Find_screen_moi(10304), Find_screen_moi(10303));
  }
}
