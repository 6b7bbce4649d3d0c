// The point's address name, then its description when it has one. The type
// and unit texts of the formula style come with the formula interpreter.
#include "control/cal_desc.h"

#include <cstdint>
#include <cstdio>

#include "Database/db.h"
#include "Database/pnums.h"
#include "devices/point_address.h"

namespace {
constexpr int CAL_POINT_TYPE = 22;
constexpr int NUM_CAL_POINTS = 96;
}  // namespace

char* Cal_formula_desc_text(char* out, int n, bool) {
  char name[POINT_ADDRESS_MAX + 1] = "";
  const uint8_t index[3] = {static_cast<uint8_t>(n), 0, 0};
  Format_point_address(name, CAL_POINT_TYPE, 0, index);
  snprintf(out, CAL_DESC_SIZE, "%s", name);
  if (n < 1 || n > NUM_CAL_POINTS || Db_getval(cal_formula_units, n) == 0) return out;
  char desc[32] = "";
  if (Db_gets(desc, cal_formula_desc, n) == DB_AOK && desc[0] != '\0')
    snprintf(out, CAL_DESC_SIZE, "%s  %s", name, desc);
  else snprintf(out, CAL_DESC_SIZE, "%s ", name);
  return out;
}
