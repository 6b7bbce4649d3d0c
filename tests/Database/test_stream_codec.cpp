// The block stream's byte layout: the worked examples byte for byte, the number
// coding (widths, escapes, runs), the bound cache and the block contract.
#include "stream_fixture.h"

using StreamCodec = StreamTest;

namespace {

// Header of a list save: bytes 3 and 4 hold the number of parameters, 2 here and 0 in the empty
// stream further down, and the last five are month, day, year, hour and minute, 12-13-09 14:35. A
// test that saves another number of parameters can't reuse it as it stands.
const bytes kHeaderDec2009 =
    Hex({0x00, 0x04, 0x00, 0x02, 0x00, 0x04, 0x9C, 0x15, 0x0C, 0x0D, 0x09, 0x0E, 0x23});

// The records of an object stream: everything between header and end marker.
bytes Body(const bytes& stream) {
  // 13 header bytes and 2 of the end marker make 15; with a shorter stream the first iterator
  // would lie behind the second.
  if (stream.size() < 15) return {};
  return bytes(stream.begin() + 13, stream.end() - 2);
}

// 0, 5 5, 7 x 10, 8 x 287.
std::vector<int32_t> Values_300() {
  // The groups of 2, 10 and 287 equal elements leave 1, 9 and 286 repeats after the first of each,
  // which need the three count forms: none, one byte and two bytes.
  std::vector<int32_t> v(300, 8);
  v[0] = 0;
  v[1] = v[2] = 5;
  for (int i = 3; i < 13; ++i) v[static_cast<size_t>(i)] = 7;
  return v;
}

// Empty bounds make a scalar. Otherwise callers keep the product of the bounds equal to the number
// of values, as with {300, 300} and 90,000 values.
obj_parm Byte_array(uint16_t pnum, std::vector<uint16_t> bounds, std::vector<int32_t> v) {
  return obj_parm{pnum, ST_BYTE, 1, std::move(bounds), std::move(v), {}};
}

}  // namespace

TEST_F(StreamCodec, WorkedExampleOfTwoByteParameters) {
  // Stored as a loaded database holds them (the layout hooks are not asked).
  Db_raw_put(refr_num_of_sctn_groups, 2);
  Db_raw_put(refr_two_stage_cntl_enabl, 1, 3);
  const uint16_t list[] = {2, refr_num_of_sctn_groups, refr_two_stage_cntl_enabl};
  int rc = 0;
  const bytes s = Save_stream(SAVE_LIST, list, 1000, &rc);
  ASSERT_EQ(rc, STREAM_END);
  bytes want = kHeaderDec2009;
  // The first three bytes are the scalar 2. Then 41 opens the next record, 05 is its bound, 7D 02
  // stands for two zeros, 01 is element 3, 00 is element 4, and 7E repeats that for element 5. The
  // leading zeros already form a run because the value before the first element counts as 0.
  const bytes rest = Hex({0x00, 0x03, 0x02, 0x41, 0x05, 0x7D, 0x02, 0x01, 0x00, 0x7E, 0x00, 0x00});
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(Hex_text(s), Hex_text(want));

  // Into a cleared database, both come back.
  for (int mode : {LOAD_ALL, LOAD_LOADABLE}) {
    // Clearing in each pass keeps the second mode from succeeding on values the first one loaded.
    Db_fill_all_defaults();
    ASSERT_EQ(Db_getval(refr_num_of_sctn_groups), 0);
    ASSERT_EQ(Load_stream(s, mode), STREAM_END) << mode;
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2) << mode;
    for (int rk = 1; rk <= 5; ++rk)
      EXPECT_EQ(Db_getval(refr_two_stage_cntl_enabl, rk), rk == 3 ? 1 : 0) << mode << " " << rk;
  }
}

// The 0x10 in front of each text is the element size, 16. The letter y is 0x79, which is also a
// width tag, so 0x7F goes before it.
TEST_F(StreamCodec, TextRecordsAndTheEscapedCharacter) {
  const uint16_t list[] = {1, syst_store_name};
  struct Case {
    const char* text;
    bytes record;
  } cases[] = {
      {"Shop", Hex({0xF0, 0x12, 0xDD, 0x10, 0x53, 0x68, 0x6F, 0x70, 0x00})},
      {"Any", Hex({0xF0, 0x12, 0xDD, 0x10, 0x41, 0x6E, 0x7F, 0x79, 0x00})},
      // 15 characters fill the element: no terminator.
      {"ABCDEFGHIJKLMNO", Hex({0xF0, 0x12, 0xDD, 0x10, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                               0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F})},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Db_puts(c.text, syst_store_name), DB_AOK);
    const bytes s = Save_stream(SAVE_LIST, list);
    EXPECT_EQ(Hex_text(Body(s)), Hex_text(c.record)) << c.text;
    Db_fill_all_defaults();
    ASSERT_EQ(Load_stream(s, LOAD_ALL), STREAM_END);
    char back[16] = {};
    Db_gets(back, syst_store_name);
    EXPECT_STREQ(back, c.text);
  }
}

// With no parameters there is nothing between the 13 header bytes and the two zero bytes of the
// end marker, so 15 bytes is the shortest complete stream.
TEST_F(StreamCodec, EmptySelectionIsHeaderAndEndMarker) {
  const bytes s = Object_stream({});
  EXPECT_EQ(Hex_text(s), Hex_text(Hex({0, 5, 0, 0, 0, 4, 0x9C, 0x15, 12, 13, 9, 14, 35, 0, 0})));
  EXPECT_EQ(Check_stream(s), STREAM_END);
}

// In the third case 80 is -128, FF is the step of -1 to -129, 79 announces four bytes for the step
// of 70129 (0x111F1) to 70000, and 7B returns to one byte for the last step of 1. In the second,
// 7A announces two bytes for 0x7905; the step to 0xF20A is 0x7905 again, and with no width tag in
// front its first byte would read as one, hence the 7F.
TEST_F(StreamCodec, NumberCoding) {
  struct Case {
    const char* what;
    std::vector<obj_parm> parms;
    bytes body;
  } cases[] = {
      {"a byte whose value reads as a tag is escaped",
       {Byte_array(1002, {}, {121})},
       Hex({0x00, 0x03, 0x7F, 0x79})},
      {"a value right after a width tag is not escaped; at the same width it is",
       {obj_parm{1002, ST_INT, 4, {2}, {0x7905, 0xF20A}, {}}},
       Hex({0x11, 0x03, 0x02, 0x7A, 0x79, 0x05, 0x7F, 0x79, 0x05})},
      {"differences take the smallest signed width",
       {obj_parm{1002, ST_INT, 4, {4}, {-128, -129, 70000, 70001}, {}}},
       Hex({0x11, 0x03, 0x04, 0x80, 0xFF, 0x79, 0x00, 0x01, 0x11, 0xF1, 0x7B, 0x01})},
      {"runs: once, counted by a byte, counted by two bytes",
       {Byte_array(1002, {300}, Values_300())},
       Hex({0x01, 0x03, 0x7A, 0x01, 0x2C, 0x7E, 0x05, 0x7E, 0x07, 0x7D, 0x09, 0x08, 0x7C, 0x01,
            0x1E})},
      {"texts of size - 1 characters have no terminator, an empty one is 0",
       {obj_parm{1002, ST_STRING, 5, {3}, {}, {"abcd", "", "ab"}}},
       Hex({0x31, 0x03, 0x03, 0x05, 0x61, 0x62, 0x63, 0x64, 0x00, 0x61, 0x62, 0x00})},
      {"repeated texts and records are element runs",
       {obj_parm{1002, ST_STRING, 4, {4}, {}, {"ab", "ab", "ab", "x"}},
        obj_parm{
            1003, ST_RECORD, 2, {2}, {}, {std::string("\x01\x02", 2), std::string("\x01\x02", 2)}}},
       Hex({0x31, 0x03, 0x04, 0x7E, 0x61, 0x62, 0x00, 0x7A, 0x02, 0x78, 0x00,  //
            0x71, 0x02, 0x00, 0x02, 0x01, 0x02, 0x7B})},
  };
  for (const Case& c : cases) {
    const bytes s = Object_stream(c.parms);
    EXPECT_EQ(Hex_text(Body(s)), Hex_text(c.body)) << c.what;
    // Comparing bytes pins only the writer; this also has the reader accept them.
    EXPECT_EQ(Check_stream(s), STREAM_END) << c.what;
  }
}

TEST_F(StreamCodec, BoundCacheTakesTwelveTriples) {
  // Twelve distinct bound triples, then the first again: entry 11, code 15.
  std::vector<obj_parm> parms;
  // Bounds 2 to 13 give exactly twelve distinct triples under the numbers 1004 to 1015, so the
  // cache is full but nothing has been pushed out yet.
  for (uint16_t b = 2; b <= 13; ++b)
    parms.push_back(Byte_array(1002 + b, {b}, std::vector<int32_t>(b, 1)));
  parms.push_back(Byte_array(1016, {2}, {1, 1}));
  bytes s = Object_stream(parms);
  ASSERT_FALSE(s.empty());
  // The last record: diff 1, class 0, code 15, then its two elements (a run).
  EXPECT_EQ(Hex_text(bytes(s.end() - 5, s.end() - 2)), "4F 01 7E ");
  EXPECT_EQ(Check_stream(s), STREAM_END);
  // A thirteenth distinct triple in between pushes the first one out.
  parms.insert(parms.end() - 1, Byte_array(1015, {14}, std::vector<int32_t>(14, 1)));
  // The step from 1015 to 1017 is 2, which makes the tag byte 81 instead of 4F: difference 2, and
  // code 1 for a single bound written out again, the 02 that follows.
  parms.back().pnum = 1017;
  s = Object_stream(parms);
  EXPECT_EQ(Hex_text(bytes(s.end() - 6, s.end() - 2)), "81 02 01 7E ");
  // Triples are told apart by their number of bounds.
  s = Object_stream({Byte_array(1002, {3}, {1, 1, 1}), Byte_array(1003, {3, 1}, {1, 1, 1}),
                     Byte_array(1004, {3, 2}, std::vector<int32_t>(6, 1)),
                     Byte_array(1005, {3}, {1, 1, 1})});
  stream_object o{};
  std::vector<uint8_t> buf(1000);
  o.values = buf.data();
  o.capacity = 1000;
  static db_stream ls;
  ASSERT_EQ(Db_prepare_to_load(&ls, 1000, LOAD_ALL, &o), DB_AOK);
  std::memcpy(Db_stream_block(&ls), s.data(), s.size());
  // The first call consumes the header and returns STREAM_OBJECT as well, so the parameters start
  // with the second call.
  ASSERT_EQ(Db_load(&ls, static_cast<int32_t>(s.size())), STREAM_OBJECT);  // header
  const int want_ndims[] = {1, 1, 2, 1};
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(Db_load(&ls, static_cast<int32_t>(s.size())), STREAM_OBJECT) << k;
    EXPECT_EQ(o.pnum, 1002 + k);
    // {3} and {3, 1} hold the same three elements and share the first bound, so only the number of
    // dimensions shows that the fourth record didn't pick up the second one's entry.
    EXPECT_EQ(o.ndims, want_ndims[k]) << k;
    EXPECT_EQ(o.bounds[0], 3);
  }
  EXPECT_EQ(Db_load(&ls, static_cast<int32_t>(s.size())), STREAM_END);
}

TEST_F(StreamCodec, RunsBeyond65535UseTheFourByteForm) {
  // 90,000 equal elements: 124 124 and four bytes.
  std::vector<int32_t> v(90000, 0);
  // The first 7E repeats the bound 300. All 90,000 zeros are repeats of the initial 0, and
  // 0x00015F90 is 90,000.
  bytes s = Object_stream({Byte_array(1002, {300, 300}, v)});
  EXPECT_EQ(
      Hex_text(Body(s)),
      Hex_text(Hex({0x02, 0x03, 0x7A, 0x01, 0x2C, 0x7E, 0x7C, 0x7C, 0x00, 0x01, 0x5F, 0x90})));
  // A two-byte count that would read as that form is split.
  for (size_t i = 31744; i < v.size(); ++i) v[i] = 1;
  // 31744 is 0x7C00, so 7C followed by that count would start with 7C 7C. The writer emits 31743
  // (0x7BFF) and one single repeat. The ones follow as a literal 1 and 58255 (0xE38F) repeats.
  s = Object_stream({Byte_array(1002, {300, 300}, v)});
  // Offset 19 skips the 13 header bytes and the 6 bytes of tag, number and bounds.
  EXPECT_EQ(Hex_text(bytes(s.begin() + 19, s.end() - 2)),
            Hex_text(Hex({0x7C, 0x7B, 0xFF, 0x7E, 0x01, 0x7C, 0xE3, 0x8F})));
  std::vector<uint8_t> buf(100000);
  stream_object o{};
  o.values = buf.data();
  o.capacity = static_cast<uint32_t>(buf.size());
  static db_stream ls;
  ASSERT_EQ(Db_prepare_to_load(&ls, 1000, LOAD_ALL, &o), DB_AOK);
  std::memcpy(Db_stream_block(&ls), s.data(), s.size());
  ASSERT_EQ(Db_load(&ls, static_cast<int32_t>(s.size())), STREAM_OBJECT);
  ASSERT_EQ(Db_load(&ls, static_cast<int32_t>(s.size())), STREAM_OBJECT);
  // The elements on both sides of the change, and the last one, show that the split run neither
  // lost nor gained an element.
  EXPECT_EQ(buf[31743], 0);
  EXPECT_EQ(buf[31744], 1);
  EXPECT_EQ(buf[89999], 1);
  EXPECT_EQ(Db_load(&ls, static_cast<int32_t>(s.size())), STREAM_END);
  // The four-byte form in a parameter of fewer elements is malformed.
  s = Object_stream({Byte_array(1002, {300}, std::vector<int32_t>(300, 0))});
  // 18 bytes are the header plus tag, number and the bound 300 in its three bytes; the run is then
  // replaced by the same count of 300 in four-byte form.
  bytes bad(s.begin(), s.begin() + 18);
  const bytes tail = Hex({0x7C, 0x7C, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x00});
  bad.insert(bad.end(), tail.begin(), tail.end());
  EXPECT_EQ(Check_stream(bad), DB_LDFMT);
}

TEST_F(StreamCodec, SaveEndingOnABlockBoundary) {
  // Header 13, a record of 8 bytes, one of 2 + 85, the end marker: 110 bytes.
  std::vector<int32_t> distinct(85);
  // Distinct values keep runs out, and 1 to 85 stay below the tag bytes, so nothing is escaped and
  // each element takes exactly one byte. Other values would move the end off the block boundary.
  for (int i = 0; i < 85; ++i) distinct[static_cast<size_t>(i)] = i + 1;
  const std::vector<obj_parm> parms = {Byte_array(1002, {5}, {1, 2, 3, 4, 5}),
                                       Byte_array(1003, {85}, distinct)};
  const bytes whole = Object_stream(parms);
  ASSERT_EQ(whole.size(), 110u);
  EXPECT_EQ(Object_stream(parms, 55), whole);
  // By hand: two full blocks, then the end with nothing in the last block.
  static db_stream s;
  std::vector<uint8_t> values(1000);
  stream_object o{};
  o.values = values.data();
  o.capacity = 1000;
  // The header is handed over in the values buffer, before the save is prepared; afterwards the
  // same buffer carries each parameter's elements.
  std::memcpy(values.data(), whole.data(), 13);
  ASSERT_EQ(Db_prepare_to_save(&s, 55, SAVE_OBJECT, &o), DB_AOK);
  std::vector<int> results;
  size_t next = 0;
  // The bound only keeps a save that never reports its end from looping forever.
  for (int guard = 0; guard < 20; ++guard) {
    const int r = Db_save(&s);
    results.push_back(r);
    if (r == STREAM_END) break;
    if (r != STREAM_OBJECT) continue;
    if (next == parms.size()) {
      // Clearing the remaining count is how the caller says that no further object follows.
      s.remaining = 0;
      continue;
    }
    const obj_parm& p = parms[next++];
    o.pnum = p.pnum;
    o.dtype = ST_BYTE;
    o.esize = 1;
    o.ndims = 1;
    o.bounds[0] = p.bounds[0];
    for (size_t i = 0; i < p.numbers.size(); ++i) values[i] = static_cast<uint8_t>(p.numbers[i]);
  }
  // The first two requests fetch the two parameters. Block one fills up inside the second, the
  // third request finds no more objects, and the end marker then fills block two exactly, leaving
  // the final call nothing to deliver.
  EXPECT_EQ(results, (std::vector<int>{STREAM_OBJECT, STREAM_OBJECT, STREAM_BLOCK, STREAM_OBJECT,
                                       STREAM_BLOCK, STREAM_END}));
  EXPECT_EQ(s.end_position, 0);
}
