// Unpacking of the packed field lists, and every compiled screen against its source.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "qx_test_paths.h"

namespace {

screen_rec Rec(const std::vector<uint8_t>& f, int fn, const std::vector<uint8_t>& v, int vn) {
  screen_rec s = {};
  s.f_packed = f.data();
  s.v_packed = v.data();
  s.f_count = static_cast<uint8_t>(fn);
  s.v_count = static_cast<uint8_t>(vn);
  return s;
}

TEST(Unpack, PackedWords) {
  const std::vector<std::pair<std::vector<uint8_t>, int>> cases = {
      {{250}, 5},   {{255}, 0}, {{246}, 9}, {{0x01, 0x2C}, 300}, {{0xF5, 0xFF}, 62975},
      {{0, 10}, 10}};
  for (const auto& [bytes, want] : cases) {
    const uint8_t* p = bytes.data();
    EXPECT_EQ(Unpack_u16(p), want);
    EXPECT_EQ(p, bytes.data() + bytes.size());
  }
}

TEST(Unpack, FixedFields) {
  // First: row 5 follows, the rest as the start record; second: same, phrase 300.
  const std::vector<uint8_t> f = {0x7E, 5, 0x3F, 0x01, 0x2C};
  const std::vector<uint8_t> v = {0};
  const screen_rec s = Rec(f, 2, v, 0);
  f_fld out[2];
  Unpack_f_flds(out, &s);
  EXPECT_EQ(out[0].row, 5);
  EXPECT_EQ(out[0].col, 0);
  EXPECT_EQ(out[0].width, 40);
  EXPECT_EQ(out[0].phrase, 36);
  EXPECT_EQ(out[1].row, 5);
  EXPECT_EQ(out[1].phrase, 300);
}

void Header(std::vector<uint8_t>& v, uint32_t h) {
  v.push_back(static_cast<uint8_t>(h >> 16));
  v.push_back(static_cast<uint8_t>(h >> 8));
  v.push_back(static_cast<uint8_t>(h));
}

TEST(Unpack, VariableFieldBits) {
  constexpr uint32_t ALL = 0x3FFFFF;  // every "same" bit, neither 22 nor 23
  std::vector<uint8_t> w;
  // 1: E and N toggled from the start record (E 0, N 1), pnum 7 follows.
  Header(w, ALL & ~(1u << 6 | 1u << 7 | 1u << 8));
  w.push_back(248);
  // 2: an exact copy of record 1.
  Header(w, ALL);
  // 3: o 40 streamed, then bit 23 adds one; bit 22 makes every link 0xFF.
  Header(w, (ALL & ~(1u << 10)) | 1u << 22 | 1u << 23);
  w.push_back(0);
  w.push_back(40);
  // 4: four links follow; bit 23 with o kept gives o + 1.
  Header(w, (ALL & ~(0xFu << 12)) | 1u << 23);
  for (uint8_t l : {1, 2, 3, 4}) w.push_back(l);
  const std::vector<uint8_t> f = {0};
  const screen_rec s = Rec(f, 0, w, 4);
  v_fld out[4];
  Unpack_v_flds(out, &s);
  EXPECT_EQ(out[0].E, 1);
  EXPECT_EQ(out[0].N, 0);
  EXPECT_EQ(out[0].pnum, 7);
  EXPECT_EQ(out[0].row, 1);
  EXPECT_EQ(out[0].token, TKN_ICON);
  EXPECT_EQ(out[0].links[0], 0xFF);
  EXPECT_EQ(0, memcmp(&out[1], &out[0], sizeof out[0]));
  EXPECT_EQ(out[2].o, 41);
  EXPECT_EQ(out[2].links[3], 0xFF);
  EXPECT_EQ(out[3].o, 42);
  EXPECT_EQ(out[3].links[0], 1);
  EXPECT_EQ(out[3].links[3], 4);
}

// The generator writes every screen it compiled, field by field, in numbers;
// each record must unpack to exactly that.
TEST(Unpack, EveryScreenUnpacksToItsSource) {
  std::ifstream in(QX_BINARY_DIR "/gen/Mmi/screens_dump.txt");
  ASSERT_TRUE(in.good());
  Init_moi_names();
  std::string line;
  int id = FIRST_SCN - 1, nf = 0, nv = 0, screens = 0;
  f_fld f[MAX_F_FLDS];
  v_fld v[MAX_V_FLDS];
  while (std::getline(in, line)) {
    std::istringstream is(line.substr(2));
    std::vector<long> n;
    for (long x; is >> x;) n.push_back(x);
    if (line[0] == 's') {
      const screen_rec* s = Get_screen_rec(++id);
      ASSERT_NE(s, nullptr);
      const std::vector<long> want = {s->nn,       s->nnnn,   s->f_count, s->v_count,
                                      s->initial,  s->u,      s->auth,    s->next_page,
                                      s->enter_fn, s->key_fn, s->exit_fn};
      ASSERT_EQ(n, want) << line;
      Unpack_f_flds(f, s);
      Unpack_v_flds(v, s);
      nf = nv = 0;
      ++screens;
    } else if (line[0] == 'f') {
      const f_fld& r = f[nf++];
      const std::vector<long> got = {r.row, r.col, r.width, r.justify, r.attr, r.spare, r.phrase};
      ASSERT_EQ(n, got) << "screen " << id << " " << line;
    } else {
      const v_fld& r = v[nv++];
      const std::vector<long> got = {
          r.row,  r.col,    r.width, r.justify,   r.attr,     r.token,    r.E,        r.N,
          r.pnum, r.bnum,   r.o,     r.fld_flags, r.links[0], r.links[1], r.links[2], r.links[3],
          r.vif,  r.phrase, r.gef,   r.puf,       r.arf,      r.enter};
      ASSERT_EQ(n, got) << "screen " << id << " " << line;
    }
  }
  EXPECT_EQ(screens, NUM_SCREENS);
}

}  // namespace
