// S-records: decoding lines, loading a stream into an image buffer and
// writing bytes back as records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "service/srec.h"
#include "tests/service/srec_text.h"

namespace {

// Neighbouring bytes differ by 7, so data shifted by a byte is noticed. The cast wraps at 256:
// Bytes(16, 100) passes 254 and goes on with 5.
std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
  std::vector<uint8_t> v(n);
  for (size_t k = 0; k < n; ++k) v[k] = static_cast<uint8_t>(first + k * 7);
  return v;
}

// Holds the two answers of a load together with the loader, so that a test can look at the image,
// the header fields and the error after the end.
struct load_result {
  bool fed, finished;
  srec_loader l;
};

// Runs a complete load: start, the whole text in one feed, then finish. Finish is called after a
// failed feed too, and is told so by r.fed, because it ends the load and leaves the loader free.
load_result Load(int kind, const std::string& text, uint32_t capacity = 0x100000) {
  load_result r{};
  EXPECT_TRUE(Srec_load_start(&r.l, kind, capacity));
  r.fed = Srec_load_feed(&r.l, reinterpret_cast<const uint8_t*>(text.data()), text.size()) == 0;
  r.finished = Srec_load_finish(&r.l, r.fed);
  return r;
}

// The count byte covers address, data and checksum: 0x13 is 19, which is 2 + 16 + 1 for an S1
// line. The checksum is the complement of the low byte of the sum: 09 + 01 + 01 + 02 + 03 + 04 is
// 0x14, so the S3 line ends in EB.
TEST(Srec_decode, LinesAreCheckedAndTheirFieldsRead) {
  const struct {
    std::string line;
    int rc;
    char type;
    uint32_t addr;
    int length;
  } cases[] = {
      {"S1130000285F245F2212226A000424290008237C2A", 0, '1', 0x0000, 16},
      {"S2080123450102030484", 0, '2', 0x012345, 4},
      {"S3090001000001020304EB", 0, '3', 0x00010000, 4},
      {"s3090001000001020304eb", SREC_NO_S, 0, 0, 0},       // a record starts with a capital S
      {"xxS3090001000001020304eb", 0, '3', 0x00010000, 4},  // lower-case digits, lead skipped
      {"S3090001000001020304E", SREC_ODD_LENGTH, 0, 0, 0},
      {"S3030000", SREC_TOO_SHORT, 0, 0, 0},
      {"S30A0001000001020304EB", SREC_BAD_COUNT, 0, 0, 0},
      {"S3030001FB", SREC_BAD_COUNT, 0, 0, 0},  // no room for a four-byte address
      {"S40500010000F9", SREC_BAD_TYPE, 0, 0, 0},
      {"S60500010000F9", SREC_BAD_TYPE, 0, 0, 0},
      {"S3090001000001020304EC", SREC_BAD_DIGIT_OR_SUM, 0, 0, 0},
      {"S30900010000010G0304EB", SREC_BAD_DIGIT_OR_SUM, 0, 0, 0},
      {"S9030000FC", 0, '9', 0, 0},
      {"S70500010000F9", 0, '7', 0x10000, 0},
  };
  for (const auto& c : cases) {
    srec_record rec{};
    EXPECT_EQ(Srec_decode_line(c.line.c_str(), static_cast<int>(c.line.size()), &rec), c.rc)
        << c.line;
    // The fields are compared just for accepted lines, since the table gives no real values for
    // the others.
    if (c.rc != 0) continue;
    EXPECT_EQ(rec.type, c.type) << c.line;
    EXPECT_EQ(rec.address, c.addr) << c.line;
    EXPECT_EQ(rec.length, c.length) << c.line;
  }
  srec_record rec{};
  const std::string s1 = "S1130000285F245F2212226A000424290008237C2A";
  ASSERT_EQ(Srec_decode_line(s1.c_str(), static_cast<int>(s1.size()), &rec), 0);
  // The first data byte follows the two address bytes and the last one stands before the checksum,
  // so these two checks fix both ends of the data.
  EXPECT_EQ(rec.data[0], 0x28);
  EXPECT_EQ(rec.data[15], 0x7C);
}

// The same 32 bytes come in four forms: with LF, with CR, with CRLF plus blank lines, stray text,
// a header and a count record, and without a last line end. Each must give the same image.
TEST(Srec_load, LineEndsBlankLinesAndTextOutsideRecordsAreReadAlike) {
  const std::vector<uint8_t> a = Bytes(16, 1), b = Bytes(16, 100);
  const std::string body[] = {
      Rec('3', 0x10000, a) + "\n" + Rec('3', 0x10010, b) + "\n" + Rec('7', 0x10000, {}) + "\n",
      Rec('3', 0x10000, a) + "\r" + Rec('3', 0x10010, b) + "\r" + Rec('7', 0x10000, {}),
      "S0030000FC\r\n\r\n" + Rec('3', 0x10000, a) + "\r\n  junk " + Rec('3', 0x10010, b) + "\r\n" +
          Rec('5', 0x0002, {}) + "\r\n" + Rec('7', 0x10000, {}) + "\r\nafter the end\n",
      // A last record without its line end is still read.
      Rec('3', 0x10000, a) + "\n" + Rec('3', 0x10010, b) + "\n" + Rec('7', 0x10000, {}),
  };
  for (const std::string& text : body) {
    load_result r = Load(LOAD_KIND_APP_MOT, text);
    ASSERT_TRUE(r.finished) << text << r.l.error;
    EXPECT_EQ(r.l.hdr.load_addr, 0x10000u);
    EXPECT_EQ(r.l.hdr.text_len, 32u);
    EXPECT_EQ(r.l.hdr.data_addr, 0u);
    std::vector<uint8_t> want = a;
    want.insert(want.end(), b.begin(), b.end());
    // The buffer begins with room for the header, so the program bytes are compared from
    // APP_HEADER_SIZE on. Comparing up to the end also checks that nothing was added after them.
    EXPECT_EQ(std::vector<uint8_t>(r.l.buf.begin() + APP_HEADER_SIZE, r.l.buf.end()), want);
  }
  // Fed a byte at a time, the same.
  load_result r{};
  const std::string& text = body[2];
  ASSERT_TRUE(Srec_load_start(&r.l, LOAD_KIND_APP_MOT, 0x100000));
  // Single bytes split the CRLF pairs and the records across feeds, so the loader has to carry its
  // state from one call to the next.
  for (char c : text) ASSERT_EQ(Srec_load_feed(&r.l, reinterpret_cast<uint8_t*>(&c), 1), 0);
  EXPECT_TRUE(Srec_load_finish(&r.l, true));
  EXPECT_EQ(r.l.hdr.text_len, 32u);
}

// A record at 0x410000 opens the data segment, and its bytes are stored right after the text.
// Another distant address is just a gap in the text, so the image grows to cover it.
TEST(Srec_load, AJumpToADataAddressStartsTheDataSegment) {
  const std::vector<uint8_t> t = Bytes(20, 3), d = Bytes(8, 50);
  // Data at 0x410000 follows the text directly in the buffer.
  load_result r = Load(LOAD_KIND_CMOT, Rec('3', 0x10000, t) + "\n" + Rec('3', 0x410000, d) + "\n" +
                                           Rec('7', 0x10000, {}) + "\n");
  ASSERT_TRUE(r.finished) << r.l.error;
  EXPECT_EQ(r.l.hdr.text_len, 20u);
  EXPECT_EQ(r.l.hdr.data_addr, 0x410000u);
  EXPECT_EQ(r.l.hdr.data_len, 8u);
  // 20 bytes of text and 8 of data make 28: the distance between the two addresses takes no room.
  EXPECT_EQ(r.l.buf.size(), APP_HEADER_SIZE + 28u);
  unsigned ts = 0, ds = 0;
  for (uint8_t x : t) ts += x;
  for (uint8_t x : d) ds += x;
  EXPECT_EQ(r.l.hdr.text_sum, ts);  // a compressed load sums its blocks
  EXPECT_EQ(r.l.hdr.data_sum, ds);

  // At 0x420000 the data stays in the text, the gap as zero bytes.
  r = Load(LOAD_KIND_APP_MOT,
           Rec('3', 0x10000, t) + "\n" + Rec('3', 0x420000, d) + "\n" + Rec('7', 0x10000, {}),
           0x500000);
  ASSERT_TRUE(r.finished) << r.l.error;
  EXPECT_EQ(r.l.hdr.data_addr, 0u);
  // The last record begins 0x410000 bytes into the text and adds 8, which is why this load needs
  // the larger capacity.
  EXPECT_EQ(r.l.hdr.text_len, 0x420000u - 0x10000u + 8u);
  EXPECT_EQ(r.l.buf[APP_HEADER_SIZE + 20], 0);
  EXPECT_EQ(r.l.buf[APP_HEADER_SIZE + 0x410000], d[0]);
  EXPECT_EQ(r.l.hdr.text_sum, 0u);  // an application load leaves the sums to the compressor
}

// The capacity is 0x1000 for these cases, and the buffer holds the header too: a record that ends
// 22 bytes below 0x1000 is still refused. A record at 0xFFFFFFF0 with 20 bytes would run past 32
// bits and must not wrap round to a low address. The sequence error gives the address expected,
// 0x10014 after 20 bytes, and then the one found.
TEST(Srec_load, RecordsThatDoNotFitAreRefusedWithTheirLine) {
  const std::vector<uint8_t> t = Bytes(20, 3);
  const std::string end = Rec('7', 0x10000, {});
  const struct {
    int kind;
    std::string text;
    const char* error;
    // Lines count from 1, blank ones included. 0 means that the fault belongs to no line, as with
    // a missing end record.
    int line;
  } cases[] = {
      {LOAD_KIND_APP_MOT, Rec('3', 0x8000, t) + "\n", "SREC: Bad address (00008000)", 1},
      {LOAD_KIND_APP_MOT, "S0030000FC\n" + Rec('3', 0x10000, t) + "\n" + Rec('3', 0x10004, t),
       "SREC: Bad sequence (00010014,00010004)", 3},
      {LOAD_KIND_CMOT, Rec('3', 0x10000, t) + "\n\n" + Rec('3', 0x10000 + 0x1000 - 42, t),
       "SREC: Bad addr,len (00010FD6,00000014)", 3},
      {LOAD_KIND_APP_MOT, Rec('3', 0xFFFFFFF0, t), "SREC: Bad addr,len (FFFFFFF0,00000014)", 1},
      {LOAD_KIND_APP_MOT, "S0030000FC\n" + end + "\n", "SREC ERROR: no data records", 2},
      {LOAD_KIND_APP_MOT, Rec('3', 0x10000, t, 1), "checksum wrong", 1},
      {LOAD_KIND_APP_MOT, "\n\nS3 090001000001020304EB\n", "odd number of characters", 3},
      {LOAD_KIND_APP_MOT, Rec('3', 0x10000, t) + "\nS30900010014010G0304EB", "not a hex digit", 2},
      {LOAD_KIND_APP_MOT, "\r\n" + Rec('3', 0x10000, Bytes(24, 1)), "longer than 60 characters", 2},
      {LOAD_KIND_BOOT_MOT, Rec('3', 0x10000, t) + "\n" + Rec('3', 0x10000, t),
       "SREC: Bad addr,len (00010000,00000014)", 2},
      {LOAD_KIND_BOOT_MOT, Rec('3', 0x10000, t) + "\n" + Rec('3', 0x10000 + 0x1000 - 30, t),
       "SREC: Bad addr,len (00010FE2,00000014)", 2},
      // Exactly one end record, last: a text cut at a record's end has none,
      // and nothing but the compressed form's trailer may follow it.
      {LOAD_KIND_APP_MOT, Rec('3', 0x10000, t) + "\n" + Rec('3', 0x10014, t) + "\n",
       "no end record: the text ends before the program does", 0},
      {LOAD_KIND_CMOT, Rec('3', 0x10000, t), "no end record: the text ends before the program does",
       0},
      {LOAD_KIND_BOOT_MOT, Rec('3', 0x10000, t) + "\n\n",
       "no end record: the text ends before the program does", 0},
      {LOAD_KIND_APP_MOT,
       Rec('3', 0x10000, t) + "\n" + end + "\n" + Rec('3', 0x10014, t) + "\n" + end + "\n",
       "a record after the end record", 3},
      {LOAD_KIND_APP_MOT, Rec('3', 0x10000, t) + "\r\n" + end + "\r\n\r\n" + end,
       "a record after the end record", 4},
      {LOAD_KIND_APP_MOT, Rec('3', 0x10000, t) + "\n" + end + "\n" + SREC_TRAILER_TEXT,
       "a record after the end record", 3},
      {LOAD_KIND_CMOT,
       Rec('3', 0x10000, t) + "\n" + end + "\n" + SREC_TRAILER_TEXT + "\n" + SREC_TRAILER_TEXT,
       "a record after the end record", 4},
      {LOAD_KIND_CMOT, Rec('3', 0x10000, t) + "\n" + end + "\n" + SREC_TRAILER_TEXT + "\n" + end,
       "a record after the end record", 4},
  };
  for (const auto& c : cases) {
    load_result r = Load(c.kind, c.text, 0x1000);
    EXPECT_FALSE(r.finished) << c.text;
    EXPECT_EQ(r.l.error, c.error) << c.text;
    EXPECT_EQ(r.l.error_line, c.line) << c.text;
    // A failed load must not keep the loader busy, or no new load could start.
    EXPECT_FALSE(r.l.busy);
  }
  // 60 characters are a line; the longest record that fits.
  load_result r = Load(LOAD_KIND_APP_MOT, Rec('3', 0x10000, Bytes(23, 1)) + "\n" + end);
  EXPECT_TRUE(r.finished) << r.l.error;
  EXPECT_EQ(Rec('3', 0x10000, Bytes(23, 1)).size(), 60u);
  // The compressed form's trailer after its end record, with or without its
  // line end, and text outside records after the end.
  for (const char* after : {"", "\n", "\r\n  \n"}) {
    r = Load(LOAD_KIND_CMOT, Rec('3', 0x10000, t) + "\n" + end + "\n" + SREC_TRAILER_TEXT + after);
    EXPECT_TRUE(r.finished) << r.l.error;
  }
  // Nothing at all: no data, no error line.
  r = Load(LOAD_KIND_APP_MOT, "\n\n");
  EXPECT_FALSE(r.finished);
  // The load fails here with an empty error text, so a caller must go by the result of finish and
  // not by the text.
  EXPECT_EQ(r.l.error, "");
}

// The second record lies 16 bytes after the first, so its data starts at offset 16 and the length
// is 16 + 4 = 20. The bytes between are zero and add nothing to the sum.
TEST(Srec_load, BootRecordsArePlacedByAddressBehindTheHeader) {
  const std::vector<uint8_t> a = Bytes(4, 1), b = Bytes(4, 9);
  load_result r = Load(LOAD_KIND_BOOT_MOT,
                       Rec('2', 0x20000, a) + "\n" + Rec('2', 0x20010, b) + "\n" + Rec('8', 0, {}));
  ASSERT_TRUE(r.finished) << r.l.error;
  EXPECT_EQ(r.l.hdr.tag, static_cast<uint32_t>(LOAD_KIND_BOOT_MOT));
  EXPECT_EQ(r.l.hdr.header_size, BOOT_HEADER_SIZE);
  EXPECT_EQ(r.l.hdr.load_addr, 0x20000u);
  EXPECT_EQ(r.l.hdr.text_len, 20u);
  EXPECT_EQ(r.l.hdr.text_sum, 1u + 8 + 15 + 22 + 9 + 16 + 23 + 30);
  EXPECT_EQ(r.l.buf[BOOT_HEADER_SIZE + 16], 9);
  EXPECT_EQ(r.l.buf[BOOT_HEADER_SIZE + 8], 0);
}

TEST(Srec_load, InputThatIsNotRecordTextIsTakenRaw) {
  std::string raw = std::string("\xA7\x74\xEA\xDE", 4) + std::string(60, 'x');
  load_result r = Load(LOAD_KIND_CMOT, raw);
  ASSERT_TRUE(r.finished);
  EXPECT_TRUE(r.l.raw);
  // Raw input changes the kind: the load was started as LOAD_KIND_CMOT but ends with the image tag
  // as its kind.
  EXPECT_EQ(r.l.kind, static_cast<int>(APP_IMAGE_TAG));
  EXPECT_EQ(std::string(r.l.buf.begin(), r.l.buf.end()), raw);
  // The input is 64 bytes long and the capacity 40. The message gives the length in hex, so
  // 00000040 is the 64 bytes offered and not the capacity.
  r = Load(LOAD_KIND_BOOT_MOT, raw, 40);
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.l.kind, static_cast<int>(BOOT_IMAGE_TAG));
  EXPECT_EQ(r.l.error, "LOAD: Bad addr,len (00000000,00000040)");
  // Nothing of a refused raw input stays in the buffer.
  EXPECT_TRUE(r.l.buf.empty());
}

// Start refuses an unknown kind, and also a loader that is still busy. Finish frees the loader
// even when it reports failure, so the last start succeeds.
TEST(Srec_load, OneLoadAtATime) {
  srec_loader l{};
  EXPECT_FALSE(Srec_load_start(&l, 4, 0x1000));
  ASSERT_TRUE(Srec_load_start(&l, LOAD_KIND_APP_MOT, 0x1000));
  EXPECT_FALSE(Srec_load_start(&l, LOAD_KIND_APP_MOT, 0x1000));
  EXPECT_FALSE(Srec_load_finish(&l, true));  // nothing stored
  EXPECT_TRUE(Srec_load_start(&l, LOAD_KIND_APP_MOT, 0x1000));
}

// A full record carries 20 data bytes, and its count 0x19 is 25: 4 for the address, 20 of data and
// 1 checksum. The return value is the number of characters written, line ends included.
TEST(Srec_write, RecordsHeaderEndAndTrailerAreWrittenAsTheFormatSays) {
  std::vector<uint8_t> d(20);
  for (int k = 0; k < 20; ++k) d[k] = static_cast<uint8_t>(k);
  std::string out;
  const size_t n =
      Write_srecords(&out, 1000, d.data(), d.size(), false, 0x10000, true, 0x10000, true);
  EXPECT_EQ(n, out.size());
  EXPECT_EQ(out,
            "S0030000FC\n"
            "S31900010000000102030405060708090A0B0C0D0E0F1011121327\n"
            "S70500010000F9\n"
            "S00000000000000000000000000000000000000000000000000000");
}

// Zeros are skipped just where a new record would begin. In the second case bytes 20 to 23 are
// zero, so the next record starts at 0x100 + 24 = 0x118. Zeros inside a record stay, and the last
// byte is written even if zero, so the records still show where the data ends: 45 bytes end at
// 0x12C.
TEST(Srec_write, ZeroRunsAtARecordStartAreLeftOutButNotTheLastByte) {
  const struct {
    std::vector<uint8_t> data;
    std::vector<std::pair<uint32_t, size_t>> records;  // address, bytes
  } cases[] = {
      {{0, 0, 0, 1}, {{0x100, 4}}},  // the first byte is always written
      {[] {
         std::vector<uint8_t> v(25, 9);
         for (int k = 20; k < 24; ++k) v[k] = 0;
         return v;
       }(),
       {{0x100, 20}, {0x118, 1}}},
      {[] {
         std::vector<uint8_t> v(45, 9);
         for (int k = 20; k < 45; ++k) v[k] = 0;
         return v;
       }(),
       {{0x100, 20}, {0x12C, 1}}},
      {std::vector<uint8_t>(21, 0), {{0x100, 20}, {0x114, 1}}},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_NE(
        Write_srecords(&out, 100000, c.data.data(), c.data.size(), true, 0x100, false, 0, false),
        0u);
    std::vector<std::pair<uint32_t, size_t>> got;
    // Each record ends with a line end, so the step past it lands on the next record, or on
    // out.size() after the last one, which ends the loop.
    for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
      srec_record rec{};
      const size_t end = out.find('\n', at);
      ASSERT_EQ(Srec_decode_line(out.c_str() + at, static_cast<int>(end - at), &rec), 0);
      got.push_back({rec.address, static_cast<size_t>(rec.length)});
    }
    EXPECT_EQ(got, c.records) << out;
  }
}

TEST(Srec_write, AnOutputThatWouldRunOutOfRoomIsEmpty) {
  const std::vector<uint8_t> d = Bytes(100, 1);
  // The earlier text shows whether a refused write touches the output: it must remain as it was,
  // with no partial records.
  std::string out = "kept";
  // Five records of 55 characters need 4 * 55 + 57 characters of room.
  EXPECT_EQ(Write_srecords(&out, 4 * 55 + 56, d.data(), d.size(), false, 0x100, false, 0, false),
            0u);
  EXPECT_EQ(out, "kept");
  // 100 bytes make five records of 20, each 55 characters with its line end. The room asked for
  // the last one is 57, two more than it uses, so 277 is the smallest room that works although 275
  // are written.
  EXPECT_EQ(Write_srecords(&out, 4 * 55 + 57, d.data(), d.size(), false, 0x100, false, 0, false),
            5 * 55u);
}

}  // namespace
