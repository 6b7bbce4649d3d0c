// A whole load owes every parameter it takes a reset to its default; the
// reset is paid only for what the stream does not write whole, yet a load
// that ends, fails or is cut part-way must leave exactly what a reset of
// everything before the read leaves.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Database/image/db_files.h"
#include "Database/image/initialisers.h"
#include "image_fixture.h"
#include "platform/clock.h"
#include "stream_fixture.h"

namespace {

constexpr int64_t kStart = 1260714900;  // 13 December 2009 14:35, local

int32_t Steps(int32_t p, int32_t e) { return p * 131 + e * 7 + 1; }
int32_t Others(int32_t p, int32_t e) { return p * 17 + e * 3 + 5; }

struct outcome {
  int rc;
  std::vector<uint8_t> image;  // battery memory, flash working copy, memory map
  std::vector<uint8_t> marks;
};

class StreamLoadReset : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // Initialisers that read the clock must read the same time in both ways.
    Clock_use_virtual(true, kStart);
    Clock_set_offset_secs(0);
  }
  void TearDown() override {
    Clock_use_virtual(false);
    ImageTest::TearDown();
  }
  // The stream loaded over the database `before`; with reset_first every
  // parameter the mode does not keep is reset first, as loads did before
  // the reset was deferred.
  static outcome Load_over(const std::vector<uint8_t>& before, const bytes& stream, int mode,
                           bool reset_first) {
    Db_snapshot_restore(before.data());
    std::memset(db_load_marks, 0, sizeof db_load_marks);
    if (reset_first)
      for (int32_t p = 0; p < parm_count; ++p)
        if (mode != LOAD_LOCAL || !(parm_defs[p].flags_a & FA_H)) Db_init_parm(p, 2);
    outcome o;
    o.rc = Load_stream(stream, mode, 1000);
    o.image.resize(Db_snapshot_size());
    Db_snapshot_take(o.image.data());
    o.marks.assign(db_load_marks, db_load_marks + STREAM_MAX_ROWS);
    return o;
  }
  // The first parameter of a data type with the given number of indices,
  // whose first bound is at least min_bound.
  static const parm_def* First_of(uint8_t dtype, int ndims, int32_t min_bound) {
    for (int32_t p = 0; p < parm_count; ++p) {
      const parm_def& d = parm_defs[p];
      if (d.dtype == dtype && d.ndims == ndims && d.initialiser == nullptr && !(d.flags_a & FA_H) &&
          (ndims == 0 || dim_defs[d.dims[0]].bound >= min_bound))
        return &d;
    }
    return nullptr;
  }
};

bytes Cut(const bytes& s, size_t n) { return bytes(s.begin(), s.begin() + static_cast<long>(n)); }
// The end marker early: the records read fall short of the header's count.
bytes Ended_at(const bytes& s, size_t n) {
  bytes t = Cut(s, n);
  t.push_back(0);
  t.push_back(0);
  return t;
}
bytes Patched(const bytes& s, size_t at, std::initializer_list<int> b) {
  bytes t = s;
  size_t k = at;
  for (int x : b) t[k++] = static_cast<uint8_t>(x);
  return t;
}

TEST_F(StreamLoadReset, AnyEndLeavesWhatAResetOfEverythingFirstLeaves) {
  Fill_every_element(Steps);
  const bytes whole = Save_stream(SAVE_ALL, nullptr);
  ASSERT_GT(whole.size(), 200000u);
  // Three parameters of their own: all others owe their reset to the end.
  std::vector<uint16_t> list = {static_cast<uint16_t>(syst_store_name),
                                static_cast<uint16_t>(refr_two_stage_cntl_enabl),
                                static_cast<uint16_t>(refr_num_of_sctn_groups)};
  std::sort(list.begin(), list.end());
  list.insert(list.begin(), 3);
  int rc = 0;
  const bytes listed = Save_stream(SAVE_LIST, list.data(), 1000, &rc);
  ASSERT_EQ(rc, STREAM_END);
  // Records whose bounds differ from the dictionary's and values the
  // parameter cannot take (replaced as the reset would make them).
  const parm_def* grid = First_of(DT_U8, 2, 3);
  const parm_def* text = First_of(DT_STRING, 1, 2);
  ASSERT_TRUE(grid && text);
  const int32_t over = grid->max < 255 ? grid->max + 1 : 0;
  const bytes objects = Object_stream({
      obj_parm{grid->pnum, ST_BYTE, 1, {2, 2}, {over, 1, over, 0}, {}},
      obj_parm{text->pnum, ST_STRING, text->esize, {1}, {}, {"kept"}},
      obj_parm{refr_num_of_sctn_groups, ST_BYTE, 1, {}, {over}, {}},
  });
  ASSERT_FALSE(objects.empty());

  // The database the load replaces: other values everywhere.
  ImageTest::SetUp();
  Fill_every_element(Others);
  std::vector<uint8_t> before(Db_snapshot_size());
  Db_snapshot_take(before.data());

  const size_t n = whole.size();
  struct Case {
    const char* what;
    bytes stream;
    int mode;
    int want;  // -1: whatever the reset-first load gives
  } cases[] = {
      {"whole", whole, LOAD_ALL, STREAM_END},
      {"whole, local set", whole, LOAD_LOCAL, STREAM_END},
      {"whole, backup set", whole, LOAD_BACKUP, STREAM_END},
      {"three listed", listed, LOAD_ALL, STREAM_END},
      {"other bounds", objects, LOAD_ALL, STREAM_END},
      {"header only", Cut(whole, 13), LOAD_ALL, DB_LDFMT},
      {"cut early", Cut(whole, 4321), LOAD_ALL, DB_LDFMT},
      {"cut in the middle", Cut(whole, n / 2 + 7), LOAD_ALL, DB_LDFMT},
      {"cut near the end", Cut(whole, n - 3), LOAD_ALL, DB_LDFMT},
      {"cut, local set", Cut(whole, n / 3), LOAD_LOCAL, DB_LDFMT},
      {"cut listed", Cut(listed, listed.size() - 4), LOAD_ALL, DB_LDFMT},
      {"ended early", Ended_at(whole, 100000), LOAD_ALL, DB_LDFMT},
      {"a run tag", Patched(whole, n / 4, {124, 124, 255, 255, 255, 255}), LOAD_ALL, -1},
      {"a width tag", Patched(whole, 3 * n / 4, {121, 121}), LOAD_ALL, -1},
  };
  int faults = 0;
  for (const Case& c : cases) {
    const outcome reset_first = Load_over(before, c.stream, c.mode, true);
    const outcome deferred = Load_over(before, c.stream, c.mode, false);
    if (c.want >= 0) {
      EXPECT_EQ(deferred.rc, c.want) << c.what;
    }
    faults += deferred.rc != STREAM_END;
    EXPECT_EQ(deferred.rc, reset_first.rc) << c.what;
    EXPECT_EQ(deferred.marks, reset_first.marks) << c.what;
    ASSERT_EQ(deferred.image.size(), reset_first.image.size());
    size_t first = 0;
    while (first < deferred.image.size() && deferred.image[first] == reset_first.image[first])
      ++first;
    EXPECT_EQ(first, deferred.image.size()) << c.what << ": images differ from byte " << first;
    // The comparison means something: the load changed the database.
    EXPECT_NE(deferred.image, before) << c.what;
  }
  EXPECT_GE(faults, 8);
}

TEST_F(StreamLoadReset, AnObjectLoadLeavesTheDatabaseAsItIs) {
  // Object mode hands each parameter to the caller: nothing is reset or
  // stored, whatever the load mode selects.
  Fill_every_element(Steps);
  const bytes whole = Save_stream(SAVE_ALL, nullptr);
  Fill_every_element(Others);
  std::vector<uint8_t> before(Db_snapshot_size()), after(Db_snapshot_size());
  Db_snapshot_take(before.data());
  static std::vector<uint8_t> values(8u << 20);
  for (int mode : {LOAD_BACKUP, LOAD_LOCAL, LOAD_ALL, LOAD_STAMPED}) {
    static db_stream s;
    stream_object o{};
    o.values = values.data();
    o.capacity = static_cast<uint32_t>(values.size());
    ASSERT_EQ(Db_prepare_to_load(&s, 1000, mode, &o), DB_AOK);
    size_t off = 0;
    int32_t n = 0;
    int r = STREAM_BLOCK, objects = 0;
    while (r == STREAM_BLOCK || r == STREAM_OBJECT) {
      if (r == STREAM_BLOCK) {
        n = static_cast<int32_t>(std::min<size_t>(1000, whole.size() - off));
        std::memcpy(Db_stream_block(&s), whole.data() + off, static_cast<size_t>(n));
        off += static_cast<size_t>(n);
      } else {
        ++objects;
      }
      r = Db_load(&s, n);
    }
    EXPECT_EQ(r, STREAM_END) << mode;
    EXPECT_GT(objects, 100) << mode;
    Db_snapshot_take(after.data());
    EXPECT_TRUE(after == before) << mode;
  }
}

}  // namespace
