// A cleared database with its memory map, the calculated-point code table
// installed and no history: the base of the runtime-table and fix-up tests.
#pragma once
#include <string>
#include <vector>

#include "Database/engine/cal_codes.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/hist_link.h"
#include "image_fixture.h"

class RuntimeTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    hist_link = {};
  }
  void TearDown() override {
    hist_link = {};
    ImageTest::TearDown();
  }
  // The address code of board point j of point type t, stored as a loaded
  // database holds it (the address-code hook's checks are not asked).
  static void Set_code(int t, int32_t j, int32_t code) {
    ASSERT_NE(Db_parm_def(bptype_defs[t].pnum[0]), nullptr);
    Db_raw_put(bptype_defs[t].pnum[0], code, j);
  }
  // An element of a record parameter as bytes.
  static std::vector<uint8_t> Bytes(int32_t pnum, int32_t i1, int32_t i2 = 1) {
    const parm_def& d = Def(pnum);
    const int32_t e = Db_elem_of(&d, i1, i2);
    if (e < 0) return {};
    const uint8_t* p = Db_elem_ptr(&d, e);
    return std::vector<uint8_t>(p, p + d.esize);
  }
  // One formula line of calculated point p as a loaded database holds it
  // (stored directly: the line hook would edit and check it).
  static void Set_line(int32_t p, int32_t line, int code, int16_t operand = 0) {
    const parm_def& d = Def(cal_formula_line);
    const int32_t e = Db_elem_of(&d, p, line);
    ASSERT_GE(e, 0);
    uint8_t* l = Db_elem_ptr(&d, e);
    std::memset(l, 0, d.esize);
    l[0] = static_cast<uint8_t>(code);
    std::memcpy(l + 2, &operand, 2);
    Db_count_change(cal_formula_line);
  }
  static int16_t Operand(int32_t p, int32_t line) {
    const std::vector<uint8_t> l = Bytes(cal_formula_line, p, line);
    int16_t v;
    std::memcpy(&v, l.data() + 2, 2);
    return v;
  }
  // Whether object k is in the bit set at the given indices (the set's own
  // dimension last).
  static bool Bit(int32_t pnum, int k, int32_t i1 = 1, int32_t i2 = 1) {
    const parm_def& d = Def(pnum);
    const int32_t e = d.ndims == 1   ? 0
                      : d.ndims == 2 ? Db_elem_of(&d, i1, 1)
                                     : Db_elem_of(&d, i1, i2, 1);
    return e >= 0 && Cal_bit_test(Db_elem_ptr(&d, e), k);
  }
  // How many objects the bit set holds.
  static int Bits(int32_t pnum, int32_t i1 = 1, int32_t i2 = 1) {
    const parm_def& d = Def(pnum);
    const int words = dim_defs[d.dims[d.ndims - 1]].bound;
    int n = 0;
    for (int k = 0; k < CAL_OBJECTS && k < 32 * words; ++k) n += Bit(pnum, k, i1, i2);
    return n;
  }
};
