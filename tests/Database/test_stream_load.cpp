// Block-stream loads: conversions, range repair, re-indexing, the checks of
// a malformed body, and round trips over every block length.
#include <algorithm>
#include <random>

#include "Database/engine/index_codes.h"
#include "Database/image/db_migrate.h"
#include "slib/util.h"
#include "stream_fixture.h"

using StreamLoad = StreamTest;

namespace {

// The first scalar parameter of a type whose range holds lo..hi.
int32_t Find_scalar(uint8_t dtype, int32_t lo, int32_t hi) {
  // Walks parm_defs from its start, so the same parameter is found on each run. Parameters with
  // FA_R or an initialiser, and the parameter parm_count_pnum, are passed over. The result is 0
  // when none fits, and callers must check for it before use.
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    if (d.dtype == dtype && d.ndims == 0 && d.min <= lo && d.max >= hi && !(d.flags_a & FA_R) &&
        d.initialiser == nullptr && d.pnum != parm_count_pnum)
      return d.pnum;
  }
  return 0;
}

// Puts a well-formed 13-byte header in front of a raw body, so that a test can spoil the body
// alone. No end marker is added: a body that should end properly carries its own two zero bytes.
bytes Stream_of(std::initializer_list<int> body, int count = 1) {
  // Byte 1 is the mode and bytes 2 and 3 the record count, of which only the low byte is filled
  // here. Bytes 4 to 7 hold the version code, high byte first: 00 04 9C 15 is 302101. Month, day,
  // year, hour and minute follow.
  bytes s = Hex({0, 2, 0, count, 0, 4, 0x9C, 0x15, 12, 13, 9, 14, 35});
  const bytes b = Hex(body);
  s.insert(s.end(), b.begin(), b.end());
  return s;
}

// The objects of a stream as an object-mode load hands them over.
struct decoded {
  // A copy of the description as it stood at this object. Its values pointer still leads to the
  // buffer that the next object overwrites, which is why the bytes are copied into values.
  stream_object o;
  bytes values;
};
// Plays the caller's part of an object-mode load: it fills the stream's block whenever Db_load
// asks for one, and copies each object out before calling again. An empty result means that the
// load was refused or ended in an error.
std::vector<decoded> Decode(const bytes& s, int32_t length) {
  static db_stream ls;
  static std::vector<uint8_t> buf(8u << 20);
  std::vector<decoded> out;
  // The object belongs to the caller: the load fills in its description and writes the elements to
  // o.values, here a buffer of 8 MB that all calls share.
  stream_object o{};
  o.values = buf.data();
  o.capacity = static_cast<uint32_t>(buf.size());
  if (Db_prepare_to_load(&ls, length, LOAD_ALL, &o) != DB_AOK) return out;
  size_t off = 0;
  int32_t n = 0;
  // need starts true because the first block must be in place before the first Db_load call.
  bool need = true, header = true;
  for (;;) {
    if (need) {
      // The last block is usually shorter than length, so n tells Db_load how many of its bytes
      // are real. For 2,500 bytes in blocks of 1,000 the sizes are 1,000, 1,000 and 500.
      n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(length), s.size() - off));
      std::memcpy(Db_stream_block(&ls), s.data() + off, static_cast<size_t>(n));
      off += static_cast<size_t>(n);
    }
    // After STREAM_OBJECT the same block is still being read, so the next call passes the same n
    // and nothing is refilled. Only STREAM_BLOCK asks for more bytes.
    const int r = Db_load(&ls, n);
    need = r == STREAM_BLOCK;
    if (r == STREAM_OBJECT) {
      // The first object handed over is the stream's header, 13 plain bytes whose size does not
      // follow from bounds. It takes place 0 in the result, so parameter i of a stream is found at
      // i + 1.
      if (header) {
        header = false;
        out.push_back({o, bytes(buf.begin(), buf.begin() + 13)});
        continue;
      }
      // The bounds multiply to the element count, and an object without indices keeps the 1 it
      // starts with. Bounds 40, 6 and 3 give 720 elements.
      int32_t total = 1;
      for (int i = 0; i < o.ndims; ++i) total *= o.bounds[i];
      const size_t size = static_cast<size_t>(total) * (o.dtype == ST_BYTE ? 1 : o.esize);
      out.push_back({o, bytes(buf.begin(), buf.begin() + static_cast<long>(size))});
      continue;
    }
    if (r == STREAM_END) return out;
    // A partly decoded stream is thrown away, so an error shows up in the callers as a wrong
    // number of objects.
    if (r != STREAM_BLOCK) return {};
  }
}

// The objects of parms streamed in blocks of every length decode as in blocks
// of 1,000, and what comes out is what went in.
void Expect_round_trips(const std::vector<obj_parm>& parms) {
  // The stream written in blocks of 1,000 is the yardstick: each other length must write the same
  // bytes and read the same objects from them.
  const bytes reference = Object_stream(parms, 1000);
  // A reference that fitted into one block would never make a value cross a block boundary at this
  // length, and the comparison would prove little.
  ASSERT_GT(reference.size(), 1000u);
  const std::vector<decoded> want = Decode(reference, 1000);
  ASSERT_EQ(want.size(), parms.size() + 1);
  // Tries each length from the smallest allowed up to 600. The extra round 601 stands for a length
  // of 1,000.
  for (int32_t len = STREAM_MIN_BLOCK; len <= 601; ++len) {
    const int32_t l = len == 601 ? 1000 : len;
    const bytes again = Object_stream(parms, l);
    // diff ends as the length of the common start of both streams. If it reaches reference.size()
    // and the sizes agree, the streams are equal; otherwise it is the place to look at.
    size_t diff = 0;
    while (diff < again.size() && diff < reference.size() && again[diff] == reference[diff]) ++diff;
    EXPECT_EQ(again.size(), reference.size()) << l << " first difference at " << diff;
    ASSERT_EQ(diff, reference.size())
        << l << " first difference at " << diff << ": "
        << Hex_text(bytes(again.begin() + static_cast<long>(diff) - 5,
                          again.begin() + static_cast<long>(diff) + 10))
        << " / "
        << Hex_text(bytes(reference.begin() + static_cast<long>(diff) - 5,
                          reference.begin() + static_cast<long>(diff) + 10));
    // Reading uses the reference rather than the stream just written, so a fault in the writer at
    // this length cannot hide one in the reader.
    const std::vector<decoded> got = Decode(reference, l);
    ASSERT_EQ(got.size(), want.size()) << l;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].o.pnum, want[i].o.pnum) << l;
      ASSERT_EQ(got[i].values, want[i].values) << l << " " << i;
    }
  }
  // What came out is what went in.
  for (size_t i = 0; i < parms.size(); ++i) {
    const obj_parm& p = parms[i];
    // One place further on than in parms, because want starts with the header.
    const decoded& d = want[i + 1];
    EXPECT_EQ(d.o.pnum, p.pnum);
    EXPECT_EQ(d.o.dtype, p.dtype);
    if (p.dtype == ST_STRING) {
      // Texts are compared up to their first NUL on both sides, since what follows it does not
      // belong to the text.
      for (size_t e = 0; e < p.texts.size(); ++e)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d.values[e * p.esize])),
                  p.texts[e].substr(0, p.texts[e].find('\0')))
            << i << " " << e;
    } else if (p.dtype == ST_RECORD) {
      // Records may hold zero bytes anywhere, so their whole esize is compared. Each record given
      // to the writer must therefore already have exactly that length.
      for (size_t e = 0; e < p.texts.size(); ++e)
        EXPECT_EQ(bytes(d.values.begin() + static_cast<long>(e * p.esize),
                        d.values.begin() + static_cast<long>((e + 1) * p.esize)),
                  bytes(p.texts[e].begin(), p.texts[e].end()))
            << i << " " << e;
    } else {
      for (size_t e = 0; e < p.numbers.size(); ++e) {
        // A byte object is decoded to one byte per element, whole numbers and tenths to four. v
        // starts at 0, so a byte such as 200 reads as 200 and not as a negative number.
        const int w = p.dtype == ST_BYTE ? 1 : 4;
        int32_t v = 0;
        std::memcpy(&v, &d.values[e * static_cast<size_t>(w)], static_cast<size_t>(w));
        EXPECT_EQ(v, p.numbers[e]) << i << " " << e;
      }
    }
  }
}

}  // namespace

// Loads one scalar at a time into a parameter of the other scale. Tenths going to whole numbers
// round half away from zero: 25 becomes 3, -25 becomes -3 and 24 becomes 2. Whole numbers going to
// tenths are multiplied by ten, and a byte of 200 is taken as unsigned.
TEST_F(StreamLoad, TenthsAndWholeNumbersConvert) {
  // Both ranges reach from -1000 to 1000, so all results below lie inside them and no value is
  // replaced by a default, which would hide a wrong conversion.
  const int32_t whole = Find_scalar(DT_S32, -1000, 1000);
  const int32_t tenths = Find_scalar(DT_TENTHS, -1000, 1000);
  ASSERT_NE(whole, 0);
  ASSERT_NE(tenths, 0);
  struct Case {
    int32_t pnum;
    uint8_t stype;
    int32_t in;
    int32_t want;
  } cases[] = {
      {whole, ST_TENTHS, 25, 3},   {whole, ST_TENTHS, -25, -3}, {whole, ST_TENTHS, 24, 2},
      {whole, ST_TENTHS, -24, -2}, {tenths, ST_INT, 7, 70},     {tenths, ST_INT, -7, -70},
      {tenths, ST_TENTHS, 55, 55}, {whole, ST_BYTE, 200, 200},
  };
  for (const Case& c : cases) {
    const bytes s = Object_stream({obj_parm{static_cast<uint16_t>(c.pnum),
                                            c.stype,
                                            static_cast<uint8_t>(c.stype == ST_BYTE ? 1 : 4),
                                            {},
                                            {c.in},
                                            {}}});
    ASSERT_EQ(Load_stream(s, LOAD_ALL), STREAM_END);
    EXPECT_EQ(Db_raw_get(c.pnum), c.want) << c.pnum << " " << int(c.stype) << " " << c.in;
  }
}

// Loads single values that a parameter can take only after a conversion or not at all, and checks
// both what is stored and whether the load marked the parameter as changed.
TEST_F(StreamLoad, ValuesTheParameterCannotTakeBecomeDefaults) {
  // refr_num_of_sctn_groups: 0..5, default 0.
  const int32_t pidx = Db_pidx(refr_num_of_sctn_groups);
  struct Case {
    const char* what;
    obj_parm parm;
    int32_t want;
    // The expected entry in db_load_marks. It is 0 only for a value taken as it came; a default
    // put in its place gives 1, and so does a value of another stream type, even where the number
    // stays the same, as with the whole number 5.
    uint8_t mark;
  } cases[] = {
      {"in range", obj_parm{refr_num_of_sctn_groups, ST_BYTE, 1, {}, {4}, {}}, 4, 0},
      {"out of range", obj_parm{refr_num_of_sctn_groups, ST_BYTE, 1, {}, {9}, {}}, 0, 1},
      {"a text", obj_parm{refr_num_of_sctn_groups, ST_STRING, 4, {}, {}, {"3"}}, 0, 1},
      {"another type in range", obj_parm{refr_num_of_sctn_groups, ST_INT, 4, {}, {5}, {}}, 5, 1},
  };
  // The cases build on each other: the 9 arrives after a 4 was loaded, so reading 0 shows that the
  // old value does not survive a refused one.
  for (const Case& c : cases) {
    ASSERT_EQ(Load_stream(Object_stream({c.parm}), LOAD_ALL), STREAM_END) << c.what;
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), c.want) << c.what;
    EXPECT_EQ(db_load_marks[pidx], c.mark) << c.what;
  }
  // The view password was a text: a stored decimal text keeps its number,
  // anything else (or a number out of its range) becomes the default.
  struct Was_text {
    const char* text;
    int32_t want;
  } passwords[] = {{"12345", 12345}, {" 42 ", 42}, {"99999", 99999}, {"100000", 0},
                   {"12a45", 0},     {"", 0},      {"-5", 0}};
  // Blanks around the digits are accepted, as " 42 " shows, while a letter among them, an empty
  // text or a number outside the range gives 0.
  for (const Was_text& p : passwords) {
    // A 7 that none of the texts can produce is stored first, so a load that left the old value
    // alone would be noticed.
    Db_raw_put(syst_auth_view_password, 7);
    ASSERT_EQ(Load_stream(Object_stream(
                              {obj_parm{syst_auth_view_password, ST_STRING, 16, {}, {}, {p.text}}}),
                          LOAD_ALL),
              STREAM_END)
        << p.text;
    EXPECT_EQ(Db_getval(syst_auth_view_password), p.want) << '"' << p.text << '"';
  }
  // A number into a text parameter: the default fill.
  ASSERT_EQ(Db_puts("Shop", syst_store_name), DB_AOK);
  ASSERT_EQ(
      Load_stream(Object_stream({obj_parm{syst_store_name, ST_INT, 4, {}, {7}, {}}}), LOAD_ALL),
      STREAM_END);
  // Starts as "x" so that an empty result must come from Db_gets and not from the array's initial
  // contents.
  char text[16] = "x";
  Db_gets(text, syst_store_name);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(db_load_marks[Db_pidx(syst_store_name)], 1);
  // A text longer than the parameter is cut to its size.
  ASSERT_EQ(Load_stream(Object_stream({obj_parm{
                            syst_store_name, ST_STRING, 30, {}, {}, {"A store name of 25 chars"}}}),
                        LOAD_ALL),
            STREAM_END);
  Db_gets(text, syst_store_name);
  // These 15 characters and their NUL fill the 16 bytes exactly; the rest of the 24-character text
  // is gone.
  EXPECT_STREQ(text, "A store name of");
}

// A parameter's bounds as a stream record gives them.
std::vector<uint16_t> Bounds_of(const parm_def& d) {
  // Each entry of d.dims selects a row of dim_defs, whose bound is the number of positions of that
  // index. A scalar gives an empty list, as a stream object without indices has.
  std::vector<uint16_t> b;
  for (int k = 0; k < d.ndims; ++k) b.push_back(static_cast<uint16_t>(dim_defs[d.dims[k]].bound));
  return b;
}

// For each pairing of home type and stream type, loads four arrangements of values into one
// parameter and then checks each element on its own, so that a refused value can neither stay nor
// disturb its neighbours.
TEST_F(StreamLoad, StretchesOfSmallValuesKeepEachRefusedOneAtItsDefault) {
  // A loadable parameter of each element size with a narrow range and no
  // initialiser (a loadable load runs no corrections after it), loaded from
  // one-byte values (as they stand) and from small steps (whole numbers):
  // long stretches all in range, and stretches with values outside it first,
  // in the middle and last.
  struct Target {
    uint8_t dtype;
    uint8_t stype;
  } targets[] = {{DT_U8, ST_BYTE}, {DT_U16, ST_BYTE}, {DT_U16, ST_INT},
                 {DT_S16, ST_INT}, {DT_S32, ST_BYTE}, {DT_S32, ST_INT}};
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  auto num = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  int tried = 0;
  for (const Target& t : targets) {
    const parm_def* d = nullptr;
    for (int p = 0; p < parm_count && !d; ++p) {
      const parm_def& c = parm_defs[p];
      // The limits serve the values made below: a maximum under 250 leaves room for a refused
      // value that still fits in one byte, and a default not above the maximum means that such a
      // value is never accepted for being the default.
      if (c.dtype == t.dtype && c.ndims >= 1 && c.ndims <= 2 && Db_parm_elems(c) >= 40 &&
          Db_parm_elems(c) <= 5000 && !c.initialiser && (c.flags_b & FB_LOADABLE) &&
          !(c.flags_a & FA_R) && c.min >= -200 && c.max >= 20 && c.max < 250 && c.dflt <= c.max)
        d = &c;
    }
    // The dictionary need not have a fitting parameter of each type. A missing one is skipped, and
    // the count at the end keeps the test from passing with hardly anything tried.
    if (!d) continue;
    ++tried;
    const int32_t n = static_cast<int32_t>(Db_parm_elems(*d));
    for (int shape = 0; shape < 4; ++shape) {
      std::vector<int32_t> values(static_cast<size_t>(n));
      // Values near each other: one byte each, as they stand or as steps.
      const int32_t lo = t.stype == ST_BYTE ? std::max(d->min, 0) : d->min;
      // Starts at the lowest value that both the parameter and the stream type can carry: a byte
      // object has no negative numbers, so there it is at least 0.
      int32_t v = lo;
      for (int32_t& x : values) x = v = std::clamp(v + num(-40, 40), lo, d->max);
      // 0: all in range; 1: the first out; 2: a few in the middle; 3: the last.
      const int32_t out = std::min(d->max + num(1, 4), 252);
      if (shape == 1) values.front() = out;
      // Refused values stand seven apart, with accepted ones between them. For 40 elements they
      // are numbers 13, 20, 27 and 34, and the last three elements stay in range.
      if (shape == 2)
        for (int32_t e = n / 3; e < n - 3; e += 7) values[static_cast<size_t>(e)] = out;
      if (shape == 3) values.back() = out;
      const bytes st = Object_stream({obj_parm{d->pnum,
                                               t.stype,
                                               static_cast<uint8_t>(t.stype == ST_BYTE ? 1 : 4),
                                               Bounds_of(*d),
                                               values,
                                               {}}});
      ASSERT_EQ(Load_stream(st, LOAD_LOADABLE), STREAM_END) << d->pnum;
      const uint8_t* home = Db_elem_ptr(d, 0);
      for (int32_t e = 0; e < n; ++e) {
        const int32_t v = values[static_cast<size_t>(e)];
        // The default counts as acceptable even if it lies outside min to max, so it has to be
        // tested apart from the range.
        const bool admitted = v == d->dflt || (v >= d->min && v <= d->max);
        uint32_t got = 0;
        std::memcpy(&got, home + static_cast<size_t>(e) * d->esize, d->esize);
        ASSERT_EQ(static_cast<int32_t>(got), admitted ? v : d->dflt)
            << d->pnum << " shape " << shape << " element " << e << " value " << v;
      }
    }
  }
  EXPECT_GE(tried, 3);
}

// Moves the refused value through a stretch of accepted bytes and checks that it alone, and the
// tag value after it, fall back to the default.
TEST_F(StreamLoad, ShortStretchesEndingInARefusedValueKeepItAtItsDefault) {
  // A byte parameter with a narrow range: k values it takes, one it does not
  // (the last of a stretch: a value of the tag range, escaped, follows it),
  // then values again.
  const parm_def* d = nullptr;
  for (int p = 0; p < parm_count && !d; ++p) {
    const parm_def& c = parm_defs[p];
    // A maximum of at least 2 admits the filling values 0 to 2. One below 110 keeps the refused
    // value, the maximum plus 1, under the tag range, and leaves 121 out of range as well.
    if (c.dtype == DT_U8 && c.ndims >= 1 && Db_parm_elems(c) >= 40 && Db_parm_elems(c) <= 5000 &&
        !c.initialiser && (c.flags_b & FB_LOADABLE) && !(c.flags_a & FA_R) && c.min == 0 &&
        c.max >= 2 && c.max < 110 && c.dflt <= c.max)
      d = &c;
  }
  ASSERT_NE(d, nullptr);
  const int32_t n = static_cast<int32_t>(Db_parm_elems(*d));
  // The refused value is the last of a stretch of k + 1 bytes, so 7, 15 and 31 give stretches of
  // exactly 8, 16 and 32, and the neighbouring values fall just short of these or run past them.
  for (int32_t k : {0, 1, 2, 7, 8, 14, 15, 16, 17, 31, 33}) {
    std::vector<int32_t> values(static_cast<size_t>(n));
    // Repeats 0, 1, 1, 2, so neighbours mostly differ and the stretch is not just one long run of
    // a single value.
    for (int32_t e = 0; e < n; ++e) values[static_cast<size_t>(e)] = e % 2 + (e / 2) % 2;
    values[static_cast<size_t>(k)] = d->max + 1;
    values[static_cast<size_t>(k + 1)] = 121;
    const bytes st = Object_stream({obj_parm{d->pnum, ST_BYTE, 1, Bounds_of(*d), values, {}}});
    ASSERT_EQ(Load_stream(st, LOAD_LOADABLE), STREAM_END) << k;
    const uint8_t* home = Db_elem_ptr(d, 0);
    for (int32_t e = 0; e < n; ++e) {
      const int32_t v = values[static_cast<size_t>(e)];
      ASSERT_EQ(home[e], v <= d->max ? v : d->dflt) << "k " << k << " element " << e;
    }
  }
}

// Walks values in small steps across the edges of a wide range. An element is judged by its own
// value and not by its step, so those after a refused one must still come out right.
TEST_F(StreamLoad, SmallStepsAcrossAWideRangeKeepEachRefusedOneAtItsDefault) {
  // Whole numbers of two and four bytes saved as one-byte steps: far inside
  // a wide range, then walking out of it at the bottom and at the top, with
  // steps of every size up to the largest a byte holds.
  std::mt19937 rng(11);
  auto num = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  int tried = 0;
  for (uint8_t dtype : {DT_S16, DT_TENTHS, DT_S32}) {
    const parm_def* d = nullptr;
    for (int p = 0; p < parm_count && !d; ++p) {
      const parm_def& c = parm_defs[p];
      // The range must be at least 6,000 wide and end 3,000 or more short of the 32-bit limits,
      // because the values go up to 2,000 beyond it. The width is worked out in 64 bits, where it
      // cannot overflow.
      if (c.dtype == dtype && c.ndims >= 1 && Db_parm_elems(c) >= 200 &&
          Db_parm_elems(c) <= 20000 && !c.initialiser && (c.flags_b & FB_LOADABLE) &&
          !(c.flags_a & FA_R) && int64_t{c.max} - c.min >= 6000 && c.min > INT32_MIN + 3000 &&
          c.max < INT32_MAX - 3000)
        d = &c;
    }
    if (!d) continue;
    ++tried;
    // The stream type has the same scale as the parameter, so no value is multiplied or rounded on
    // its way in.
    const uint8_t stype = dtype == DT_TENTHS ? ST_TENTHS : ST_INT;
    const int32_t n = static_cast<int32_t>(Db_parm_elems(*d));
    const int32_t mid = static_cast<int32_t>((int64_t{d->min} + d->max) / 2);
    for (int shape = 0; shape < 4; ++shape) {
      // 0: around the middle; 1: down past the bottom; 2: up past the top;
      // 3: just above the bottom, one value below it in the middle.
      int32_t v = shape == 0 ? mid : shape == 1 ? d->min + 1500 : d->max - 1500;
      // With a random part of up to 96 either way, steps stay between -126 and 126 and fit in a
      // signed byte. A drift of 30 covers the 1,500 to the edge in about 50 elements, well within
      // the 200 or more there are.
      const int32_t drift = shape == 0 ? 0 : shape == 1 ? -30 : 30;
      std::vector<int32_t> values(static_cast<size_t>(n));
      for (int32_t e = 0; e < n; ++e) {
        v += drift + num(-96, 96);
        // Stops the walk 2,000 outside the range, so that a long parameter cannot carry it to an
        // overflow.
        v = std::clamp(v, d->min - 2000, d->max + 2000);
        values[static_cast<size_t>(e)] = shape < 3 ? v : d->min + 5 + e % 3;
      }
      // The only refused value of shape 3: the walk is not used there, the others lie 5 to 7 above
      // the minimum, and the load has to step about 10 down and back up again.
      if (shape == 3) values[static_cast<size_t>(n / 2 + 3)] = d->min - 5;
      const bytes st = Object_stream({obj_parm{d->pnum, stype, 4, Bounds_of(*d), values, {}}});
      ASSERT_EQ(Load_stream(st, LOAD_LOADABLE), STREAM_END) << d->pnum;
      const uint8_t* home = Db_elem_ptr(d, 0);
      int refused = 0;
      for (int32_t e = 0; e < n; ++e) {
        const int32_t x = values[static_cast<size_t>(e)];
        const bool admitted = x == d->dflt || (x >= d->min && x <= d->max);
        refused += !admitted;
        int32_t got = 0;
        // A two-byte home is read through int16_t so that a negative value keeps its sign when it
        // is widened.
        if (d->esize == 2) {
          int16_t h;
          std::memcpy(&h, home + static_cast<size_t>(e) * 2, 2);
          got = h;
        } else {
          std::memcpy(&got, home + static_cast<size_t>(e) * 4, 4);
        }
        ASSERT_EQ(got, admitted ? x : d->dflt)
            << d->pnum << " shape " << shape << " element " << e << " value " << x;
      }
      // Shape 0 may stay in range throughout. The others must have produced refused values, or
      // they would test nothing.
      if (shape > 0) {
        EXPECT_GT(refused, 0) << d->pnum << " shape " << shape;
      }
    }
  }
  EXPECT_GE(tried, 2);
}

// Loads texts of the parameter's own size and compares its whole home byte by byte, including the
// zeros after the text.
TEST_F(StreamLoad, TextsOfTheParametersOwnSizeKeepWholeCharacters) {
  // A loadable text parameter whose range holds every character.
  const parm_def* d = nullptr;
  for (int p = 0; p < parm_count && !d; ++p) {
    const parm_def& c = parm_defs[p];
    if (c.dtype == DT_STRING && c.ndims == 0 && c.esize >= 8 && c.min <= 1 && c.max >= 255 &&
        !c.initialiser && (c.flags_b & FB_LOADABLE) && !(c.flags_a & FA_R))
      d = &c;
  }
  ASSERT_NE(d, nullptr);
  // Looks for a byte that Is_mb_lead takes as the start of a two-byte character, rather than
  // relying on a fixed one.
  int lead = 0x80;
  while (lead < 256 && !Is_mb_lead(static_cast<uint8_t>(lead))) ++lead;
  ASSERT_LT(lead, 256);
  // One byte of the home is kept for the closing NUL. With an esize of 8, seven As and a lead
  // byte's worth of trimming are the limits: six As and a lone lead byte keep only the As, while
  // five As and a whole pair fit.
  const int room = d->esize - 1;
  const std::string full(static_cast<size_t>(room), 'A');
  const std::string pair = std::string(1, static_cast<char>(lead)) + "b";
  struct Case {
    std::string in, want;
  } cases[] = {
      {"Shop", "Shop"},
      {"", ""},
      {full, full},
      // A two-byte character cut by the end goes; a whole one stays.
      {full.substr(1) + static_cast<char>(lead), full.substr(1)},
      {full.substr(2) + pair, full.substr(2) + pair},
      {"x" + pair + "y", "x" + pair + "y"},
  };
  for (const Case& c : cases) {
    // Fills the home with seven z first, which fit since esize is at least 8. Any byte that the
    // load failed to clear would then show up.
    Db_puts("zzzzzzz", d->pnum);
    const bytes st = Object_stream({obj_parm{d->pnum, ST_STRING, d->esize, {}, {}, {c.in}}});
    ASSERT_EQ(Load_stream(st, LOAD_LOADABLE), STREAM_END) << c.in;
    const uint8_t* home = Db_elem_ptr(d, 0);
    std::vector<uint8_t> want(static_cast<size_t>(d->esize), 0);
    std::memcpy(want.data(), c.want.data(), c.want.size());
    EXPECT_EQ(std::vector<uint8_t>(home, home + d->esize), want) << c.in;
  }
}

TEST_F(StreamLoad, OtherBoundsKeepTheCommonIndices) {
  // refr_two_stage_cntl_enabl: one index of 5 racks.
  struct Case {
    // The bounds the stream declares, against the parameter's own 5. With 7 the last two values
    // are dropped, with 3 racks 4 and 5 get the default, and a value without an index goes to rack
    // 1 only.
    std::vector<uint16_t> bounds;
    std::vector<int32_t> values;
    std::vector<int32_t> want;
  } cases[] = {
      {{7}, {1, 0, 1, 0, 1, 1, 1}, {1, 0, 1, 0, 1}},
      {{3}, {1, 1, 1}, {1, 1, 1, 0, 0}},
      {{}, {1}, {1, 0, 0, 0, 0}},
      {{2, 2}, {1, 0, 0, 1}, {1, 0, 0, 0, 0}},  // (1,1) (1,2) (2,1) (2,2): only [i][1] count
  };
  for (const Case& c : cases) {
    for (int mode : {LOAD_ALL, LOAD_LOADABLE}) {
      // All racks start at 1, so each 0 expected afterwards must have been put there by the load.
      Db_putval(1, refr_two_stage_cntl_enabl, IDX_ALL);
      const bytes s =
          Object_stream({obj_parm{refr_two_stage_cntl_enabl, ST_BYTE, 1, c.bounds, c.values, {}}});
      ASSERT_EQ(Load_stream(s, mode), STREAM_END);
      for (int rk = 1; rk <= 5; ++rk)
        EXPECT_EQ(Db_getval(refr_two_stage_cntl_enabl, rk), c.want[static_cast<size_t>(rk - 1)])
            << c.bounds.size() << " " << mode << " " << rk;
    }
  }
}

TEST_F(StreamLoad, MalformedStreamsAreRefused) {
  struct Case {
    const char* what;
    // The header cases spell out the whole stream. The others put a body behind the sound header
    // of Stream_of, so the refusal can only come from the body or from its record count.
    bytes stream;
  } cases[] = {
      {"mode above 5", Hex({0, 6, 0, 0, 0, 4, 0x9C, 0x15, 12, 13, 9, 14, 35, 0, 0})},
      {"version code with its top bit",
       Hex({0, 2, 0, 0, 0x80, 4, 0x9C, 0x15, 12, 13, 9, 14, 35, 0, 0})},
      {"month 0", Hex({0, 2, 0, 0, 0, 4, 0x9C, 0x15, 0, 13, 9, 14, 35, 0, 0})},
      {"month 13", Hex({0, 2, 0, 0, 0, 4, 0x9C, 0x15, 13, 13, 9, 14, 35, 0, 0})},
      {"day 32", Hex({0, 2, 0, 0, 0, 4, 0x9C, 0x15, 12, 32, 9, 14, 35, 0, 0})},
      {"year 100", Hex({0, 2, 0, 0, 0, 4, 0x9C, 0x15, 12, 13, 100, 14, 35, 0, 0})},
      {"hour 24", Hex({0, 2, 0, 0, 0, 4, 0x9C, 0x15, 12, 13, 9, 24, 35, 0, 0})},
      {"minute 60", Hex({0, 2, 0, 0, 0, 4, 0x9C, 0x15, 12, 13, 9, 14, 60, 0, 0})},
      {"a header cut short", Hex({0, 2, 0, 0, 0, 4, 0x9C})},
      {"a cache entry not in use", Stream_of({0x04, 0x03, 0x01, 0, 0})},
      {"a bound of 0", Stream_of({0x01, 0x03, 0x00, 0x01, 0, 0})},
      {"bounds of more than 1,000,000 elements",
       Stream_of({0x03, 0x03, 0x02, 0x7A, 0x03, 0xE8, 0x7E, 0x01, 0x7C, 0x7C, 0, 0x1E, 0x84, 0x7F,
                  0, 0})},
      {"a text of size 64", Stream_of({0x30, 0x03, 0x40, 0x41, 0x00, 0, 0})},
      {"a record of size 0", Stream_of({0x30, 0x03, 0x00, 0x7E, 0x41, 0, 0})},
      {"a record of size 64", Stream_of({0x30, 0x03, 0x00, 0x40, 0x41, 0, 0})},
      {"a run longer than the elements", Stream_of({0x01, 0x03, 0x05, 0x7D, 0x06, 0, 0})},
      {"a run longer than the characters", Stream_of({0x30, 0x03, 0x05, 0x41, 0x7D, 0x04, 0, 0})},
      {"a width tag inside a text",
       Stream_of({0x30, 0x03, 0x05, 0x41, 0x7A, 0x00, 0x42, 0x00, 0, 0})},
      {"a zero character", Stream_of({0x30, 0x03, 0x05, 0x7E, 0x00, 0, 0})},
      {"an element run longer than the elements",
       Stream_of({0x31, 0x03, 0x02, 0x05, 0x41, 0x00, 0x7A, 0x02, 0, 0})},
      {"fewer records than the header", Stream_of({0x00, 0x03, 0x02, 0, 0}, 2)},
      {"more records than the header", Stream_of({0x00, 0x03, 0x02, 0x40, 0x01, 0, 0}, 1)},
      {"no end marker", Stream_of({0x00, 0x03, 0x02})},
      {"an end marker cut in half", Stream_of({0x00, 0x03, 0x02, 0x00})},
      {"a value cut short", Stream_of({0x10, 0x03, 0x7A, 0x01})},
  };
  for (const Case& c : cases) {
    // Checking and loading must agree, so each stream has to be refused with the same result by
    // both.
    EXPECT_EQ(Check_stream(c.stream), DB_LDFMT) << c.what;
    EXPECT_EQ(Load_stream(c.stream, LOAD_ALL), DB_LDFMT) << c.what;
  }
  // A stream whose header is refused leaves the database as it was.
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  // The first case fails on its mode byte, before any record is read, so the 3 stored above must
  // still be there.
  EXPECT_EQ(Load_stream(cases[0].stream, LOAD_ALL), DB_LDFMT);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
}

// Pins down the result of each bad argument and which one wins when two are bad: the block length
// is judged before the mode, for saves and loads alike.
TEST_F(StreamLoad, PrepareResults) {
  static db_stream s;
  // A list starts with the number of entries that follow, and these must be known parameters in
  // strictly rising order. A repeated number is therefore refused with the same result as a wrong
  // order.
  const uint16_t good[] = {2, 1002, 1003};
  const uint16_t empty[] = {0};
  const uint16_t all[] = {0xFFFF};
  const uint16_t unknown[] = {2, 1002, 1020};
  const uint16_t unordered[] = {2, 1003, 1002};
  const uint16_t repeated[] = {2, 1003, 1003};
  // 54 and 55 stand on either side of the smallest block length that is accepted.
  EXPECT_EQ(Db_prepare_to_save(&s, 54, SAVE_LIST, good), DB_BUFLEN);
  EXPECT_EQ(Db_prepare_to_save(&s, 55, SAVE_LIST, good), DB_AOK);
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, 6, nullptr), DB_CRITER);
  EXPECT_EQ(Db_prepare_to_save(&s, 54, 6, nullptr), DB_BUFLEN);  // length before mode
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_LIST, empty), DB_LSTLEN);
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_LIST, all), DB_LSTLEN);
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_LIST, unknown), DB_PNUM);
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_LIST, unordered), DB_LSTORD);
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_LIST, repeated), DB_LSTORD);
  EXPECT_EQ(Db_prepare_to_load(&s, 54, LOAD_ALL, nullptr), DB_BUFLEN);
  EXPECT_EQ(Db_prepare_to_load(&s, 54, 6, nullptr), DB_BUFLEN);
  EXPECT_EQ(Db_prepare_to_load(&s, 1000, 6, nullptr), DB_CRITER);
  EXPECT_EQ(Db_prepare_to_load(&s, 1000, -1, nullptr), DB_CRITER);
}

// Builds 40 random objects, eight each of bytes, whole numbers, tenths, texts and records, and has
// Expect_round_trips write and read them at each block length.
TEST_F(StreamLoad, ObjectStreamsRoundTripOverEveryBlockLength) {
  std::mt19937 rng(7);
  auto num = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  std::vector<obj_parm> parms;
  int pidx = 2;
  for (int k = 0; k < 40; ++k) {
    obj_parm p{};
    // Known numbers that a whole load takes, with small and large steps.
    do pidx += k % 5 == 4 ? 40 : 1 + k % 3;
    while (parm_defs[pidx].pnum >= parm_number && parm_defs[pidx].pnum <= parm_dbfcache);
    // pidx only ever moves up, so the numbers rise and no parameter comes twice. The loop above
    // steps over the image's own parameters.
    p.pnum = parm_defs[pidx].pnum;
    // The number of indices, from a scalar up to three. The largest object has 40 by 6 by 3, which
    // is 720 elements.
    const int shape = num(0, 3);
    if (shape >= 1) p.bounds.push_back(static_cast<uint16_t>(num(1, 40)));
    if (shape >= 2) p.bounds.push_back(static_cast<uint16_t>(num(1, 6)));
    if (shape >= 3) p.bounds.push_back(static_cast<uint16_t>(num(2, 3)));
    size_t total = 1;
    for (uint16_t b : p.bounds) total *= b;
    switch (k % 5) {
      case 0:
        p.dtype = ST_BYTE;
        p.esize = 1;
        // About three in four values lie around the tag range of 121 to 127, so bytes that need
        // escaping stand next to plain ones; the zeros between them make repeats.
        for (size_t i = 0; i < total; ++i) p.numbers.push_back(num(0, 3) ? num(118, 130) : 0);
        break;
      case 1:
      case 2: {
        p.dtype = k % 5 == 1 ? ST_INT : ST_TENTHS;
        p.esize = 4;
        int32_t v = 0;
        for (size_t i = 0; i < total; ++i) {
          // A step of 3 or 4 gives 0x7A7B7C7D, whose four bytes, 122 to 125, are all tag values,
          // so the reader must not take the inside of a number for a tag.
          const int step = num(0, 4);
          v = step == 0   ? v
              : step == 1 ? v + num(-200, 200)
              : step == 2 ? num(INT32_MIN, INT32_MAX)
                          : 0x7A7B7C7D;
          p.numbers.push_back(v);
        }
        break;
      }
      default:
        p.dtype = k % 5 == 3 ? ST_STRING : ST_RECORD;
        // 63 is the largest element size used, since the reader refuses texts and records of size
        // 64.
        p.esize = static_cast<uint8_t>(num(2, 63));
        for (size_t i = 0; i < total; ++i) {
          std::string t;
          // At most esize - 1 characters, which leaves room for a text's NUL. About one in three
          // is exactly that long, to reach the limit.
          const int len = num(0, 2) ? num(0, p.esize - 1) : p.esize - 1;
          for (int c = 0; c < len; ++c) {
            // Texts are copied as the display's character set has them: no
            // lead bytes of two-byte characters here.
            const int ch = num(1, 3) == 1 ? num(121, 127) : num(1, 255);
            t += static_cast<char>(Is_mb_lead(static_cast<uint8_t>(ch)) ? 'a' : ch);
          }
          // Brings a record to its full size, with zeros or with 121, so that some records end in
          // a tag value.
          if (p.dtype == ST_RECORD) t.resize(p.esize, static_cast<char>(num(0, 1) ? 0 : 121));
          // Repeats the element before it about once in three, to give runs of whole elements as
          // well as runs of characters.
          if (!p.texts.empty() && num(0, 2) == 0) t = p.texts.back();
          p.texts.push_back(t);
        }
        break;
    }
    parms.push_back(p);
  }
  Expect_round_trips(parms);
}

// Long stretches of one-byte values (small numbers, small steps) with a tag
// value, a wider step or a repeat now and then: the reader takes such
// stretches a group at a time and must give the same objects.
TEST_F(StreamLoad, OneByteStretchesRoundTripOverEveryBlockLength) {
  std::mt19937 rng(11);
  auto num = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  std::vector<obj_parm> parms;
  int pidx = 5;
  for (int k = 0; k < 12; ++k) {
    obj_parm p{};
    do pidx += 1 + k % 4;
    while (parm_defs[pidx].pnum >= parm_number && parm_defs[pidx].pnum <= parm_dbfcache);
    p.pnum = parm_defs[pidx].pnum;
    // Between 60 and 360 elements, so the stretches are long enough to be cut by the shorter block
    // lengths.
    p.bounds = {static_cast<uint16_t>(num(20, 40)), static_cast<uint16_t>(num(3, 9))};
    const size_t total = size_t{p.bounds[0]} * p.bounds[1];
    const int rare = 1 + k % 3 * 20;  // one in about 1, 21 or 41 elements
    if (k % 2 == 0) {
      p.dtype = ST_BYTE;
      p.esize = 1;
      for (size_t i = 0; i < total; ++i)
        p.numbers.push_back(num(0, rare) == 0 ? num(121, 127)
                                              : num(0, 120) + (num(0, 1) ? 135 : 0));
    } else {
      // The odd rounds take turns: k of 1, 5 and 9 gives whole numbers, 3, 7 and 11 tenths.
      p.dtype = k % 4 == 1 ? ST_INT : ST_TENTHS;
      p.esize = 4;
      int32_t v = num(-1000, 1000);
      for (size_t i = 0; i < total; ++i) {
        const int pick = num(0, rare);
        // A pick of 0 jumps by up to 30,000, mostly too far for a one-byte step, a pick of 1
        // repeats the value, and the others move by at most 120. Where rare is 1, as for k of 3
        // and 9, only the first two occur.
        v = pick == 0 ? v + num(-30000, 30000) : pick == 1 ? v : v + num(-120, 120);
        p.numbers.push_back(v);
      }
    }
    parms.push_back(p);
  }
  Expect_round_trips(parms);
}

// Only a whole load takes over the version found in the stream's header; the other two modes leave
// the noted version alone.
TEST_F(StreamLoad, LoadNotesTheStreamVersion) {
  // Version code 302050: version 2050 of this program's kind.
  bytes s = Object_stream({obj_parm{refr_num_of_sctn_groups, ST_BYTE, 1, {}, {2}, {}}});
  // Overwrites the version code in the header, high byte first: 00 04 9B E2 is 302050.
  s[4] = 0x00;
  s[5] = 0x04;
  s[6] = 0x9B;
  s[7] = 0xE2;
  struct Case {
    int mode;
    int32_t want;
  } cases[] = {{LOAD_LOADABLE, DB_VERSION}, {LOAD_STAMPED, DB_VERSION}, {LOAD_ALL, 2050}};
  for (const Case& c : cases) {
    // Set again before each load, so that the 2050 of one case cannot be mistaken for the result
    // of the next.
    db_migrate_state.loaded_db_version = DB_VERSION;
    ASSERT_EQ(Load_stream(s, c.mode), STREAM_END);
    EXPECT_EQ(db_migrate_state.loaded_db_version, c.want) << c.mode;
  }
  // The state outlives this test, so the running version is put back for the tests after it.
  db_migrate_state.loaded_db_version = DB_VERSION;
}

// A settings file of a program that kept a dial-out schedule's times and
// masks as one text each: a text of the row's form loads into every
// destination's every schedule, any other text (or a value out of range)
// leaves the default there.
TEST_F(StreamLoad, OneScheduleTextLoadsIntoEveryDestinationsSchedules) {
  const struct {
    int32_t pnum;
    const char* text;
    // Times are kept as hours times 100 plus minutes, so " 8:05 " gives 805. "24:00", "0860" and
    // "7:5" are not times and give the default 0. The defaults of the two masks are 127 for days
    // and 255 for hdays.
    int32_t want;
  } cases[] = {{comm_phone_sched_start, "0800", 800},   {comm_phone_sched_start, " 8:05 ", 805},
               {comm_phone_sched_start, "23:59", 2359}, {comm_phone_sched_start, "24:00", 0},
               {comm_phone_sched_start, "7:5", 0},      {comm_phone_sched_start, "0860", 0},
               {comm_phone_sched_stop, "1700", 1700},   {comm_phone_sched_stop, "", 0},
               {comm_phone_sched_days, "62", 62},       {comm_phone_sched_days, "300", 127},
               {comm_phone_sched_days, "Mon-Fri", 127}, {comm_phone_sched_hdays, "3", 3},
               {comm_phone_sched_hdays, "-1", 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pnum << " \"" << c.text << '"');
    // None of the cases expects 1, so a value that the load left in place would fail the check.
    Db_putval(1, c.pnum, 2, 2);  // what the unit held before
    ASSERT_EQ(Load_stream(Object_stream({obj_parm{
                              static_cast<uint16_t>(c.pnum), ST_STRING, 16, {}, {}, {c.text}}}),
                          LOAD_ALL),
              STREAM_END);
    // The single text must reach all 24 elements, 8 destinations by 3 schedules, unlike the scalar
    // in the test of other bounds, which fills only the first element.
    for (int d = 1; d <= 8; ++d)
      for (int k = 1; k <= 3; ++k) ASSERT_EQ(Db_getval(c.pnum, d, k), c.want) << d << "/" << k;
  }
}
