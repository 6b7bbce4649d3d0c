// Dictionary tables, pnum map, change counter, lock and version decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "slib/tasks.h"

namespace {

// Reads element pidx of a two-byte row straight from db_image, at the row's storage offset plus 2
// * pidx. Nothing checks the result of Db_parm_def or the range of pidx, so pnum must be a defined
// row and pidx within it. The memcpy reads the bytes without needing an aligned uint16_t there.
uint16_t Param_u16(int32_t pnum, int32_t pidx) {
  uint16_t v;
  std::memcpy(&v, db_image + Db_parm_def(pnum)->storage + 2 * pidx, 2);
  return v;
}
// Writes the image directly, so setting up a cell doesn't itself run Db_count_change.
void Set_param_u16(int32_t pnum, int32_t pidx, uint16_t v) {
  std::memcpy(db_image + Db_parm_def(pnum)->storage + 2 * pidx, &v, 2);
}

// A failed lookup has several negative results: -1 below 1000, -parm_count for a gap inside the
// range, -parm_count - 1 past 9899. Callers must therefore test for less than zero, not for -1.
TEST(Dict, PidxOfNumbers) {
  struct Case {
    int32_t pnum;
    int32_t pidx;
  } cases[] = {
      {999, -1},
      {-5, -1},
      {1020, -parm_count},
      {4758, -parm_count},
      {9900, -parm_count - 1},
      {70000, -parm_count - 1},
      {1000, 0},
      {9899, parm_count - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Db_pidx(c.pnum), c.pidx) << c.pnum;
}

TEST(Dict, TablesAreConsistent) {
  // Fatal, because spans.back() below needs at least one row.
  ASSERT_GT(parm_count, 2);
  std::set<std::string> names;
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  for (int32_t i = 0; i < parm_count; ++i) {
    const parm_def& d = parm_defs[i];
    if (i > 0) {
      // Strictly ascending numbers also rule out duplicates.
      EXPECT_LT(parm_defs[i - 1].pnum, d.pnum);
    }
    EXPECT_EQ(Db_pidx(d.pnum), i);
    EXPECT_TRUE(names.insert(Db_parm_name(i)).second) << Db_parm_name(i);
    EXPECT_LE(d.ndims, 3);
    for (int k = 0; k < d.ndims; ++k) EXPECT_LT(d.dims[k], NUM_DIM_KINDS);
    EXPECT_EQ(d.storage % 4, 0u);
    // Half-open byte range: the end is the first byte after the row, so the next row may start
    // exactly there.
    spans.emplace_back(d.storage, d.storage + d.esize * Db_parm_elems(d));
    if (d.dtype <= DT_S32) {
      EXPECT_LE(d.min, d.max) << Db_parm_name(i);
    }
  }
  // Rows never overlap and all lie inside the image.
  std::sort(spans.begin(), spans.end());
  // Once sorted by start, comparing neighbours is enough: if each row starts at or after the end
  // of the one before, no two rows can overlap.
  for (size_t k = 1; k < spans.size(); ++k) EXPECT_GE(spans[k].first, spans[k - 1].second) << k;
  EXPECT_LE(spans.back().second, db_image_size);
  // Every row fits the attribute arrays indexed by PARAM.
  EXPECT_LE(parm_count, static_cast<int>(dim_defs[DK_PARAM].bound));
}

TEST(Dict, NamedConstantsMatchRows) {
  struct Case {
    int32_t pnum;
    const char* name;
  } cases[] = {
      {parm_addr, "parm_addr"},
      {refr_num_of_sctn_groups, "refr_num_of_sctn_groups"},
      {refr_refrigerant, "refr_refrigerant"},
      {anlg_current_value, "anlg_current_value"},
      {quik_prl, "quik_prl"},
      {end_of_db, "end_of_db"},
  };
  for (const Case& c : cases) {
    // Fatal, so that a negative index never reaches Db_parm_name.
    ASSERT_GE(Db_pidx(c.pnum), 0) << c.name;
    EXPECT_STREQ(Db_parm_name(Db_pidx(c.pnum)), c.name);
  }
  EXPECT_EQ(parm_addr, 1000);
  EXPECT_EQ(quik_prc, 4790);
  EXPECT_EQ(end_of_db, 9899);
}

TEST(Dict, DimensionAndPointTypeRows) {
  struct Case {
    int kind;
    uint16_t bound;
    const char* name;
    const char* tag;
  } cases[] = {
      {0, 1, "NONE", ""},         {1, 10, "10", ""},        {17, 8, "8", ""},
      {24, 45, "AH", "AH"},       {34, 255, "ANLG", ""},    {66, 40, "CT", "CT"},
      {128, 100, "reserved", ""}, {155, 120, "OCTL", "OC"}, {161, 3300, "PARAM", ""},
      {175, 5, "RK", "RK"},       {185, 5, "SC", "*"},      {196, 5, "SG", "*"},
      {218, 6, "ZR", "ZR"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dim_defs[c.kind].bound, c.bound) << c.kind;
    EXPECT_STREQ(dim_defs[c.kind].name, c.name);
    EXPECT_STREQ(dim_defs[c.kind].tag, c.tag);
  }
  EXPECT_STREQ(bptype_defs[2].name, "SI");
  EXPECT_EQ(bptype_defs[2].pnum[0], 4703);
  EXPECT_EQ(bptype_defs[2].pnum[2], anlg_current_value);
  EXPECT_EQ(bptype_defs[2].pnum[3], anlg_name);
  EXPECT_EQ(bptype_defs[16].max_addr, 199);
  EXPECT_EQ(bptype_defs[18].pnum[4], 0);
  EXPECT_EQ(bptype_defs[22].pnum[4], 4763);
  // The index map is the storage of the type's board-point index parameter.
  EXPECT_EQ(bptype_defs[0].index_map, Db_parm_def(4741)->storage);
  EXPECT_EQ(bptype_defs[17].index_map, 0u);
}

// quik_prl and quik_prc are both indexed by the row's pidx, not its pnum. A change adds one to the
// quik_prc cell only while the quik_prl cell is nonzero and the unit's role allows it.
TEST(Dict, CountChange) {
  const int32_t pidx = Db_pidx(refr_rack_exists);
  uint8_t saved_role = unit_type;
  unit_type = QX;
  Set_param_u16(quik_prl, pidx, 1);
  Set_param_u16(quik_prc, pidx, 7);
  Db_count_change(refr_rack_exists);
  EXPECT_EQ(Param_u16(quik_prc, pidx), 8);

  // One below the top: the first change gives 0xFFFF, and the second must leave it there instead
  // of wrapping to 0.
  Set_param_u16(quik_prc, pidx, 0xFFFE);
  Db_count_change(refr_rack_exists);
  EXPECT_EQ(Param_u16(quik_prc, pidx), 0xFFFF);
  Db_count_change(refr_rack_exists);
  EXPECT_EQ(Param_u16(quik_prc, pidx), 0xFFFF);  // saturates

  Set_param_u16(quik_prc, pidx, 3);
  Set_param_u16(quik_prl, pidx, 0);  // keeps no stamp
  Db_count_change(refr_rack_exists);
  EXPECT_EQ(Param_u16(quik_prc, pidx), 3);

  // Nonzero again, so that only the JX role can be what holds the count at 3.
  Set_param_u16(quik_prl, pidx, 2);
  unit_type = JX;  // remote window: counts nothing
  Db_count_change(refr_rack_exists);
  EXPECT_EQ(Param_u16(quik_prc, pidx), 3);
  unit_type = QX;
  Db_count_change(1020);  // undefined: ignored
  Db_count_change(99999);
  EXPECT_EQ(Param_u16(quik_prc, pidx), 3);
  // The image and unit_type are shared with other tests, so the cells are left at zero and the
  // role is put back.
  Set_param_u16(quik_prl, pidx, 0);
  Set_param_u16(quik_prc, pidx, 0);
  unit_type = saved_role;
}

// Both kinds of lock share one depth count, but only Db_lock_all raises the disabled-interrupt
// level. Releases run in reverse order, and the level is compared with its value at entry.
TEST(Dict, LockNests) {
  ASSERT_EQ(Db_lock_depth(), 0);
  const int32_t level = tasking.disabled_interrupt_level;
  EXPECT_TRUE(Db_lock());
  EXPECT_EQ(tasking.disabled_interrupt_level,
            level);  // the plain lock leaves the critical section alone
  EXPECT_TRUE(Db_lock_all());
  EXPECT_EQ(Db_lock_depth(), 2);
  EXPECT_EQ(tasking.disabled_interrupt_level, level + 1);
  Db_unlock_all();
  EXPECT_EQ(tasking.disabled_interrupt_level, level);
  Db_unlock();
  EXPECT_EQ(Db_lock_depth(), 0);
  Db_unlock();  // unbalanced: stays at 0
  EXPECT_EQ(Db_lock_depth(), 0);
}

TEST(Dict, StructDesc) {
  // Null comes back for an undefined number and for a defined row alike, so it doesn't tell the
  // two apart.
  EXPECT_EQ(Db_struct_desc(1020), nullptr);
  EXPECT_EQ(Db_struct_desc(refr_rack_exists), nullptr);
}

// Hook for db_stored_dim1_of: gives a bound of 15 for refr_refrigerant and -1 for any other
// number.
int32_t Stored_bound(int32_t pnum) { return pnum == refr_refrigerant ? 15 : -1; }

// The hundred-thousands digit of full carries the kind: 302090 is 3 and 2090, so kind L, number
// 2090 and text "L02.090". Numbers below 1000 show a 0 in place of the letter, as 600123 gives
// "000.123" though its kind is C.
TEST(Dict, VersionDecode) {
  struct Case {
    int32_t a, b;
    int32_t number, full;
    char kind;
    uint8_t family;
    const char* text;
  } cases[] = {
      {2101, -1, 2101, 302101, 'L', 1, "L02.101"},
      {-1, 600123, 123, 600123, 'C', 0, "000.123"},
      {-1, 302090, 2090, 302090, 'L', 1, "L02.090"},
      {-1, 502050, 2050, 502050, 'E', 0, "E02.050"},
      {-1, 402050, 2050, 402050, 'M', 0, "M02.050"},
      {-1, 202050, 2050, 202050, 'S', 0, "S02.050"},
      {-1, 2050, 2050, 2050, 'R', 0, "R02.050"},
      {-1, 635, 635, 635, 'S', 0, "000.635"},
      {-1, 665, 665, 665, 'L', 0, "000.665"},
      {2101, 302101, 2101, 302101, 'L', 1, "L02.101"},  // a matches b
      {-1, 301050, 1050, 301050, 'L', 0, "L01.050"},    // below 1079: not the family
  };
  for (const Case& c : cases) {
    db_version v;
    Db_version_decode(&v, c.a, c.b);
    EXPECT_EQ(v.number, c.number) << c.a << "," << c.b;
    EXPECT_EQ(v.full, c.full) << c.a << "," << c.b;
    EXPECT_EQ(v.kind, c.kind) << c.a << "," << c.b;
    EXPECT_EQ(v.family, c.family) << c.a << "," << c.b;
    EXPECT_STREQ(v.text, c.text);
  }
  // Otherwise the stored image's own bound of refr_refrigerant picks the kind.
  db_version v;
  // The two inputs disagree here (2050 against 999), so b can't supply the kind. Without a hook
  // the result is R, and full stays the bare number.
  Db_version_decode(&v, 2050, 999);
  EXPECT_EQ(v.kind, 'R');
  EXPECT_EQ(v.full, 2050);
  db_stored_dim1_of = Stored_bound;
  Db_version_decode(&v, 2050, 999);
  // The hook is a global pointer, so it is cleared right after the call and can't affect later
  // decodes.
  db_stored_dim1_of = nullptr;
  EXPECT_EQ(v.kind, 'M');
  // Kind M adds 4 * 100000 to 2050.
  EXPECT_EQ(v.full, 402050);
  EXPECT_EQ(v.family, 0);
  EXPECT_STREQ(v.text, "M02.050");
}

}  // namespace
