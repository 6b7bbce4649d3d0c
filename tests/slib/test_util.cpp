/*
 * Exercises small utilities: countdown timers, clock arithmetic, bit arrays, byte swaps, a pointer
 * ring, text and memory helpers, user connections, key posting and a debug pause. Most tests call
 * a function on a local buffer, often filled with a marker byte first so that a write past the
 * permitted end shows. Unit identity, user connections and the pause reach the rest of the program
 * through the global util_link, whose hooks their fixtures clear before and after each test. The
 * key test drains the task queue by hand, and the pause tests run the message loop on a virtual
 * clock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel_test_env.h"
#include "platform/clock.h"
#include "platform/loop.h"
#include "slib/util.h"

namespace {

// The value itself holds the state: 0 has run out, 0xFFFF is stopped, and the values tested
// between them are running. Counting down stops at 0, so 5 less 10 gives 0 and does not wrap into
// the stopped value.
TEST(Countdown16, StatesAndCounting) {
  uint16_t t;
  Set_timer16(&t, 5);
  EXPECT_TRUE(Timer16_running(&t));
  Timer16_count_down(&t, 10);
  EXPECT_EQ(t, 0);
  EXPECT_FALSE(Timer16_running(&t));
  EXPECT_TRUE(Timer16_expired(&t, 30)) << "a run-out timer is not restarted";
  EXPECT_EQ(t, 0);

  Set_timer16(&t, 100);
  Timer16_count_down(&t, 99);
  EXPECT_EQ(t, 1);
  Timer16_count_down(&t, 1);
  EXPECT_EQ(t, 0);
  // 0xFFFE is the longest time a timer can hold, because 0xFFFF means stopped. A count of 0x10000
  // cut to 16 bits would be 0 and leave the timer untouched, so the count has to be compared at
  // full width.
  Set_timer16(&t, 0xFFFE);
  Timer16_count_down(&t, 0x10000);
  EXPECT_EQ(t, 0) << "counts beyond 16 bits still run the timer out";

  Stop_timer16(&t);
  EXPECT_EQ(t, 0xFFFF);
  EXPECT_FALSE(Timer16_running(&t));
  Timer16_count_down(&t, 10);
  EXPECT_EQ(t, 0xFFFF);

  // A stopped timer is started by the expiry test; with 0 it has run out at once.
  EXPECT_TRUE(Timer16_expired(&t, 0));
  EXPECT_EQ(t, 0);
  Stop_timer16(&t);
  // Starting a stopped timer loads the given time and reports not expired. The same call can thus
  // be repeated on each pass: the first loads 3, later ones only test, and the time passed in is
  // ignored until the timer is stopped again.
  EXPECT_FALSE(Timer16_expired(&t, 3));
  EXPECT_EQ(t, 3);
  EXPECT_FALSE(Timer16_expired(&t, 99)) << "a running timer is not reloaded";
  EXPECT_EQ(t, 3);
  for (int i = 0; i < 3; ++i) Timer16_count_down(&t, 1);
  EXPECT_TRUE(Timer16_expired(&t, 3));
}

// Unlike the 16-bit timer, 0 still counts as running here; only the stopped value -1 is shown as
// not running.
TEST(Countdown32, States) {
  int32_t t;
  Set_timer32(&t, 0);
  EXPECT_TRUE(Timer32_running(&t));
  Stop_timer32(&t);
  EXPECT_EQ(t, -1);
  EXPECT_FALSE(Timer32_running(&t));
  Set_timer32(&t, 43200);
  EXPECT_TRUE(Timer32_running(&t));
}

// Packs a time with the hour in the high byte and the minute in the low byte: 23:30 becomes
// 0x171E.
uint16_t Hm(int h, int m) { return static_cast<uint16_t>(h << 8 | m); }

TEST(TimeOfDay, MinutesBetween) {
  struct Case {
    uint16_t a, b;
    int minutes;
  } cases[] = {
      {Hm(23, 30), Hm(0, 15), 45}, {Hm(8, 0), Hm(8, 0), 0},    {Hm(8, 0), Hm(17, 30), 570},
      {Hm(17, 30), Hm(8, 0), 870}, {Hm(0, 1), Hm(0, 0), 1439}, {Hm(0, 0), Hm(23, 59), 1439},
  };
  // The result is the way forward from a to b, across midnight if b is earlier. 17:30 to 8:00 is
  // 480 - 1050 = -570, plus 1440 gives 870. Equal times give 0, not a full day.
  for (const Case& c : cases)
    EXPECT_EQ(Minutes_between(c.a, c.b), c.minutes) << std::hex << c.a << " " << c.b;
}

// Bit n lies in byte n / 8 under the mask 0x80 >> (n % 8). Bit 9 is therefore byte 1, mask 0x40,
// and bits 0 and 7 together make 0x81.
TEST(BitArrays, MsbFirst) {
  uint8_t a[4] = {};
  Bit_set_msb(a, 0);
  EXPECT_EQ(a[0], 0x80);
  Bit_set_msb(a, 7);
  Bit_set_msb(a, 9);
  EXPECT_EQ(a[0], 0x81);
  EXPECT_EQ(a[1], 0x40);
  EXPECT_EQ(Bit_test_msb(a, 0), 1);
  EXPECT_EQ(Bit_test_msb(a, 1), 0);
  EXPECT_EQ(Bit_test_msb(a, 9), 1);
  Bit_clear_msb(a, 0);
  EXPECT_EQ(a[0], 0x01);

  uint8_t b[32] = {};
  const uint8_t list[] = {0, 8, 31, 255};
  Bit_set_list_msb(b, list, 4);
  EXPECT_EQ(b[0], 0x80);
  EXPECT_EQ(b[1], 0x80);
  EXPECT_EQ(b[3], 0x01);
  EXPECT_EQ(b[31], 0x01);
  // Counting over all 256 bits shows that the list set its four bits and no others.
  int set = 0;
  for (uint32_t n = 0; n < 256; ++n) set += Bit_test_msb(b, n);
  EXPECT_EQ(set, 4);
}

// Here the mask is 1 << (n % 8), and the bit number is taken modulo 256, so a 32-byte array is
// never left: 265 and 521 both mean bit 9, and 511 means bit 255.
TEST(BitArrays, LsbFirstWrapsAt256) {
  uint8_t a[32] = {};
  a[1] = 0x02;
  EXPECT_EQ(Bit_test_lsb(a, 9), 1);
  EXPECT_EQ(Bit_test_lsb(a, 8), 0);
  memset(a, 0, sizeof a);
  Bit_set_lsb(a, 265);
  EXPECT_EQ(a[1], 0x02) << "bit 265 is bit 9";
  for (int i = 0; i < 32; ++i) {
    if (i != 1) {
      EXPECT_EQ(a[i], 0) << i;
    }
  }
  Bit_set_lsb(a, 255);
  EXPECT_EQ(a[31], 0x80);
  Bit_clear_lsb(a, 9 + 512);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(Bit_test_lsb(a, 511), 1);
}

TEST(ByteOrder, Swaps) {
  uint8_t w[2] = {0x12, 0x34};
  Swap16(w);
  EXPECT_EQ(w[0], 0x34);
  EXPECT_EQ(w[1], 0x12);
  uint8_t d[4] = {1, 2, 3, 4};
  Swap32(d);
  EXPECT_EQ(memcmp(d, "\x04\x03\x02\x01", 4), 0);
  // Both 32-bit swaps reverse all four bytes, so the second undoes the first.
  Swap32_b(d);
  EXPECT_EQ(memcmp(d, "\x01\x02\x03\x04", 4), 0);
  // Unaligned places work too.
  uint8_t u[5] = {0, 0xAA, 0xBB, 0xCC, 0xDD};
  Swap32(u + 1);
  EXPECT_EQ(memcmp(u, "\x00\xDD\xCC\xBB\xAA", 5), 0);
}

// Ring calls return 0 on success and -1 when the ring is full for a put or empty for a get.
TEST(PtrRing, FillDrainAndWrap) {
  static ptr_ring r;
  int v[5];
  Ring_init(&r, PTR_RING_KIND, 3);
  void* out = nullptr;
  EXPECT_EQ(Ring_get(&r, &out), -1);
  EXPECT_EQ(Ring_put(&r, &v[0]), 0);
  EXPECT_EQ(Ring_put(&r, &v[1]), 0);
  EXPECT_EQ(Ring_put(&r, &v[2]), 0);
  EXPECT_EQ(Ring_put(&r, &v[3]), -1);
  EXPECT_EQ(Ring_put_front(&r, &v[3]), -1);
  EXPECT_EQ(Ring_get(&r, &out), 0);
  EXPECT_EQ(out, &v[0]);
  EXPECT_EQ(Ring_put(&r, &v[3]), 0);
  // The tail is the index of the newest item. Three puts fill 0 to 2, the get frees index 0, and
  // the fourth put takes it.
  EXPECT_EQ(r.tail, 0) << "the tail wrapped to index 0";
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(Ring_get(&r, &out), 0);
    EXPECT_EQ(out, &v[i]);
  }
  // Taking the last item sets both indices to -1, which is how an empty ring is marked.
  EXPECT_EQ(r.head, -1);
  EXPECT_EQ(r.tail, -1);
  EXPECT_EQ(Ring_get(&r, &out), -1);
}

TEST(PtrRing, PutFrontComesOutFirst) {
  static ptr_ring r;
  int v[4];
  Ring_init(&r, PTR_RING_KIND, 4);
  EXPECT_EQ(Ring_put_front(&r, &v[1]), 0);
  EXPECT_EQ(r.head, 0);
  EXPECT_EQ(Ring_put(&r, &v[2]), 0);
  EXPECT_EQ(Ring_put_front(&r, &v[0]), 0);
  // With the head at 0 in a ring of four, stepping back lands on index 3. The items then lie at 3,
  // 0 and 1 and come out in that order.
  EXPECT_EQ(r.head, 3) << "the head moved back around the end";
  void* out;
  for (int i : {0, 1, 2}) {
    ASSERT_EQ(Ring_get(&r, &out), 0);
    EXPECT_EQ(out, &v[i]);
  }
  // A ring of one holds one item.
  Ring_init(&r, PTR_RING_KIND, 1);
  EXPECT_EQ(Ring_put(&r, &v[0]), 0);
  EXPECT_EQ(Ring_put(&r, &v[1]), -1);
  EXPECT_EQ(Ring_put_front(&r, &v[1]), -1);
}

TEST(PtrRing, InvalidRingsAreRefused) {
  static ptr_ring r;
  int v;
  void* out;
  struct Case {
    int32_t kind, capacity;
  } bad[] = {{3, 10}, {4, 0}, {4, 501}, {4, -5}};
  // Ring_init reports nothing here; a bad kind or capacity shows up as -1 from every later put and
  // get.
  for (const Case& c : bad) {
    Ring_init(&r, c.kind, c.capacity);
    EXPECT_EQ(Ring_put(&r, &v), -1) << c.kind << " " << c.capacity;
    EXPECT_EQ(Ring_put_front(&r, &v), -1);
    EXPECT_EQ(Ring_get(&r, &out), -1);
  }
  Ring_init(&r, PTR_RING_KIND, PTR_RING_MAX);
  for (int i = 0; i < PTR_RING_MAX; ++i) ASSERT_EQ(Ring_put(&r, &v), 0);
  EXPECT_EQ(Ring_put(&r, &v), -1);
  // A ring whose indices were overwritten is not written through.
  Ring_init(&r, PTR_RING_KIND, 8);
  // One item goes in first, so the -1 from Ring_get below is due to the bad tail and not to an
  // empty ring.
  Ring_put(&r, &v);
  r.tail = 4000;
  EXPECT_EQ(Ring_put(&r, &v), -1);
  EXPECT_EQ(Ring_get(&r, &out), -1);
  EXPECT_EQ(Ring_put(nullptr, &v), -1);
}

// The limit n counts characters without the terminator. The formatted text gets its room first and
// the prefix is cut to what remains: with n = 10, "4711" takes 4 and leaves 6 for "Alarm:". If
// even the formatted text is too long, it is cut and the prefix vanishes. A limit of 0 or below
// still yields an empty, terminated string.
TEST(AppendFmt, PrefixGivesWayToFormattedText) {
  char out[2100];
  struct Case {
    int n;
    const char* prefix;
    int value;
    const char* text;
  } cases[] = {
      {10, "Alarm: ", 4711, "Alarm:4711"},
      {20, "Alarm: ", 4711, "Alarm: 4711"},
      {4, "Alarm: ", 4711, "4711"},
      {3, "Alarm: ", 4711, "471"},
      {0, "Alarm: ", 4711, ""},
      {-5, "Alarm: ", 4711, ""},
      {10, nullptr, 42, "42"},
      {10, "", 42, "42"},
  };
  for (const Case& c : cases) {
    memset(out, 'x', sizeof out);
    const int len = Append_fmt(out, c.n, c.prefix, "%d", c.value);
    EXPECT_STREQ(out, c.text) << c.n;
    EXPECT_EQ(len, static_cast<int>(strlen(c.text)));
    // For n = -5 the marker index would fall before the array, so the check is limited to positive
    // limits.
    if (c.n > 0) {
      EXPECT_EQ(out[c.n + 1], 'x') << "writes at most n + 1 bytes";
    }
  }
}

TEST(AppendFmt, CappedAt2000) {
  static char out[3000];
  const std::string big(2500, 'a');
  memset(out, 'x', sizeof out);
  // The limit of 2600 is lowered to 2000. The 2500 letters use all of it, so no prefix is left,
  // and the terminator at index 2000 is the last byte written.
  EXPECT_EQ(Append_fmt(out, 2600, "pre", "%s", big.c_str()), 2000);
  EXPECT_EQ(strlen(out), 2000u);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[2001], 'x');
  // The prefix may be the output itself: appending in place.
  strcpy(out, "Temp");
  Append_fmt(out, 40, out, " %d.%d", 12, 5);
  EXPECT_STREQ(out, "Temp 12.5");
}

TEST(Strings, CaseAndCharacterSets) {
  char s[] = "Rack A-1 Suction";
  Str_lower(s);
  EXPECT_STREQ(s, "rack a-1 suction");
  Str_upper(s);
  EXPECT_STREQ(s, "RACK A-1 SUCTION");
  char d[32];
  // Only the ASCII letters change; the byte 0xC4 passes through as it is.
  Str_lower_copy(d, "MiXeD\xC4");
  EXPECT_STREQ(d, "mixed\xC4");

  char strip[] = "a-b-c";
  // Stripping removes the listed characters and closes the gaps, while blanking below puts a space
  // in place of each and keeps the length.
  Str_strip_chars(strip, "-");
  EXPECT_STREQ(strip, "abc");
  char strip2[] = "--x, y;--";
  Str_strip_chars(strip2, "-,;");
  EXPECT_STREQ(strip2, "x y");
  char blank[] = "a-b";
  Str_blank_chars(blank, "-");
  EXPECT_STREQ(blank, "a b");
  // A null text or a null character set is accepted and changes nothing.
  Str_strip_chars(nullptr, "-");
  Str_strip_chars(blank, nullptr);
  Str_blank_chars(nullptr, "-");
  Str_blank_chars(blank, nullptr);
  EXPECT_STREQ(blank, "a b");
}

// Str_pad_copy writes what "%-W.Ws" would: cut, blank-filled, terminated,
// nothing past width + 1 bytes.
TEST(Strings, PadCopyIsTheLeftAlignedField) {
  const char* texts[] = {"", "Rack A", "exactly 10", "longer than ten", "\xC4\xE9 high"};
  for (const char* t : texts)
    for (int width : {0, 1, 10, 40}) {
      char want[64], got[64];
      // The width is passed twice, as field width and as precision, so the reference both pads and
      // cuts: at 10, "Rack A" gains four blanks and "longer than ten" becomes "longer tha".
      snprintf(want, sizeof want, "%-*.*s", width, width, t);
      memset(got, 'x', sizeof got);
      EXPECT_EQ(Str_pad_copy(got, t, width), got);
      EXPECT_STREQ(got, want) << '"' << t << "\" " << width;
      EXPECT_EQ(got[width + 1], 'x') << '"' << t << "\" " << width;
    }
}

TEST(Memory, CopiesAndSum) {
  uint8_t src[8] = {1, 2, 3, 4, 250, 251, 252, 253};
  uint8_t dst[8] = {};
  Byte_copy(dst, src, 8);
  EXPECT_EQ(memcmp(dst, src, 8), 0);
  // The total is 1016, so the sum must not be held in a single byte.
  EXPECT_EQ(Byte_sum(src, 8), 1 + 2 + 3 + 4 + 250 + 251 + 252 + 253);
  EXPECT_EQ(Byte_sum(src, 0), 0);

  uint32_t words[3] = {0x11111111, 0x22222222, 0x33333333};
  uint32_t wdst[3] = {};
  // The count is in 32-bit words, not bytes.
  Word_copy(wdst, words, 3);
  EXPECT_EQ(memcmp(wdst, words, sizeof words), 0);

  // Forwards: an overlapping copy to a later place repeats the leading bytes.
  uint8_t fill[6] = {7, 9, 0, 0, 0, 0};
  // Bytes 4 and 5 are read from places 2 and 3 after those were written, which repeats the pair 7,
  // 9. Replacing the loop with memmove would give 7, 9, 7, 9, 0, 0 instead.
  Byte_copy(fill + 2, fill, 4);
  EXPECT_EQ(memcmp(fill, "\x07\x09\x07\x09\x07\x09", 6), 0);
}

// Each call skips leading blanks, ends the word with a terminator written into the text, and moves
// the cursor to the start of the next word. The text must therefore be writable. At the end the
// result is an empty string; a null cursor gives null.
TEST(TokWord, SplitsInPlace) {
  char line[] = "  SET  x";
  char* cur = line;
  EXPECT_STREQ(Tok_word(&cur), "SET");
  EXPECT_STREQ(cur, "x");
  EXPECT_STREQ(Tok_word(&cur), "x");
  EXPECT_EQ(*cur, '\0');
  EXPECT_STREQ(Tok_word(&cur), "");

  char tabs[] = "\tGET\r\n1002\f";
  cur = tabs;
  EXPECT_STREQ(Tok_word(&cur), "GET");
  EXPECT_STREQ(Tok_word(&cur), "1002");
  EXPECT_EQ(*cur, '\0');
  char* none = nullptr;
  EXPECT_EQ(Tok_word(&none), nullptr);
}

class UtilLinks : public ::testing::Test {
 protected:
  void SetUp() override { util_link = {}; }  // a database started earlier wires it
  void TearDown() override { util_link = {}; }
};

// The block is packed without padding: 2 bytes of rl_QX at 0, two 4-byte times at 2 and 6, and the
// 6-byte neuron_id at 10, 16 in all. The times are not aligned, so they are read back with memcpy.
TEST_F(UtilLinks, UnitIdentBlockLayout) {
  uint8_t body[20];
  memset(body, 0xEE, sizeof body);
  EXPECT_EQ(Get_unit_ident(body), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(body[i], 0) << "no identity yet: zeros";
  EXPECT_EQ(body[16], 0xEE);

  util_link.unit_ident = [](unit_ident* id) {
    id->rl_QX = 0x0102;
    id->new_db_time = 0x03040506;
    id->first_JX_time = -2;
    for (int i = 0; i < 6; ++i) id->neuron_id[i] = static_cast<uint8_t>(0xA0 + i);
    return true;
  };
  EXPECT_EQ(Get_unit_ident(body), 16);
  uint16_t rl;
  int32_t t1, t2;
  memcpy(&rl, body, 2);
  memcpy(&t1, body + 2, 4);
  memcpy(&t2, body + 6, 4);
  EXPECT_EQ(rl, 0x0102);
  EXPECT_EQ(t1, 0x03040506);
  EXPECT_EQ(t2, -2);
  EXPECT_EQ(memcmp(body + 10, "\xA0\xA1\xA2\xA3\xA4\xA5", 6), 0);
  EXPECT_EQ(body[16], 0xEE);
}

TEST_F(UtilLinks, UserConnections) {
  EXPECT_EQ(First_active_uconn(), 0);
  EXPECT_FALSE(Uconn_value_match(0, 0));

  // The hooks are lambdas without captures, so the tables they read have to be static.
  static int info[5];
  static int auth[5];
  static int32_t vals[5];
  util_link.uconn_info = [](int k) { return info[k]; };
  util_link.auth_level = [](int k) { return auth[k]; };
  // Any element other than 2 yields a value that matches none of the pairs tested below.
  util_link.uconn_val = [](int k, int elem) { return elem == 2 ? vals[k] : 999999; };

  const int info_rows[5] = {0, 255, 21, 22, 3};
  const int auth_rows[5] = {0, 1, 7, 2, 1};
  memcpy(info, info_rows, sizeof info);
  memcpy(auth, auth_rows, sizeof auth);
  // The search starts at 1 and passes over entries whose info is 255 or whose level is 7, which
  // leaves 3. Once 3 and 4 are ruled out as well, the result 0 means that none is active.
  EXPECT_EQ(First_active_uconn(), 3) << "1 is unused, 2 is logged out";
  auth[3] = 7;
  EXPECT_EQ(First_active_uconn(), 4);
  info[4] = 255;
  EXPECT_EQ(First_active_uconn(), 0);

  const int32_t val_rows[5] = {0, 0, 30205, 120007, 0};
  memcpy(vals, val_rows, sizeof vals);
  // A stored value is split by 10000: 30205 gives 3 and 205, and 120007 gives 12 and 7. The pair
  // 2, 10205 adds up to 30205 but is refused, because 10205 is no remainder. Entries 2 and 3 are
  // at level 7 by now and still match.
  EXPECT_TRUE(Uconn_value_match(3, 205));
  EXPECT_TRUE(Uconn_value_match(12, 7));
  EXPECT_FALSE(Uconn_value_match(3, 206));
  EXPECT_FALSE(Uconn_value_match(0, 30205)) << "compared by quotient and remainder";
  EXPECT_FALSE(Uconn_value_match(2, 10205));
}

// Keys reach the screen task as key messages with the code in byte 2.
class PostKey : public Kernel_test {};

TEST_F(PostKey, SendsKeyMessageToScreenTask) {
  Install_recorders();
  Post_key(53);
  // Post_key only queues the message, so the tasks are run here. The bound of ten keeps a task
  // that queues itself again from hanging the test.
  for (int i = 0; i < 10 && tasking.task_queue_len > 0; ++i) Run_pending_task();
  ASSERT_EQ(runs().size(), 1u);
  const Task_run& r = runs()[0];
  EXPECT_EQ(r.id, 201);
  EXPECT_EQ(r.copy.kind, MSG_KEY);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.copy)[2], 53);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.copy)[3], 0);

  // No free buffer: the key is dropped, nothing leaks.
  Msgbuf_inject_alloc_failures(1);
  Post_key(54);
  for (int i = 0; i < 10 && tasking.task_queue_len > 0; ++i) Run_pending_task();
  EXPECT_EQ(runs().size(), 1u);
}

// Shared record between the hooks, the timer window and the tests: it supplies the start counter,
// counts the display calls and keeps the key hook that the pause hands over.
struct PauseScreen {
  int counter = 2;
  int clears = 0, redraws = 0, erases = 0, shown = 0, removed = 0;
  const char* text = nullptr;
  bool (*hook)(int) = nullptr;
  uint32_t key_at = 0;  // tick at which key 5 came
};
PauseScreen pause_screen;

class DebugPause : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop_reset();
    Clock_use_virtual(true, 0);
    pause_screen = PauseScreen{};
    util_link.mmi_init_counter = [] { return pause_screen.counter; };
    util_link.clear_lcd = [] { ++pause_screen.clears; };
    util_link.redraw = [] { ++pause_screen.redraws; };
    util_link.erase_messagebox = [] { ++pause_screen.erases; };
    // Mode -1 shows the box and hands over the key hook; mode 0 takes the box away.
    util_link.show_messagebox = [](int mode, bool (*hook)(int), const char* text, const char*) {
      if (mode == -1) {
        ++pause_screen.shown;
        pause_screen.text = text;
        pause_screen.hook = hook;
      } else if (mode == 0) {
        ++pause_screen.removed;
      }
    };
  }
  void TearDown() override {
    util_link = {};
    Loop_reset();
    Clock_use_virtual(false);
  }
  // A window whose timers play the screen task: timer 1 finishes its start,
  // timer 2 presses keys, the last of them 5.
  static host_wnd Screen_window() {
    return Window_create([](host_wnd w, uint32_t msg, uintptr_t id, intptr_t) -> intptr_t {
      if (msg != HM_TIMER) return 0;
      // Killing the timer first makes it fire once, so key_at keeps the tick of a single press.
      Kill_timer(w, id);
      if (id == 1) {
        pause_screen.counter = 1;
      } else if (pause_screen.hook) {
        EXPECT_FALSE(pause_screen.hook('4'));
        EXPECT_FALSE(pause_screen.hook(53)) << "keys are never consumed";
        pause_screen.key_at = Tick_count_ms();
      }
      return 0;
    });
  }
};

TEST_F(DebugPause, WaitsForKeyFiveThenTwoSeconds) {
  const host_wnd w = Screen_window();
  // The timer is set beforehand because Debug_pause does not return until the key has come; its
  // own wait runs the loop that delivers the timer. The key comes at 3000 ms, so the call returns
  // between 5000 and 5200 ms.
  Set_timer(w, 2, 3000);
  const uint32_t t0 = Tick_count_ms();
  Debug_pause(1);
  EXPECT_EQ(pause_screen.shown, 1);
  EXPECT_STREQ(pause_screen.text, "Paused - Press key 5 to continue\n\n");
  EXPECT_EQ(pause_screen.removed, 1);
  EXPECT_EQ(pause_screen.erases, 1) << "a running screen task erases the box itself";
  EXPECT_EQ(pause_screen.clears, 0);
  EXPECT_EQ(pause_screen.key_at - t0, 3000u);
  EXPECT_GE(Tick_count_ms() - pause_screen.key_at, 2000u);
  EXPECT_LT(Tick_count_ms() - pause_screen.key_at, 2200u);
}

TEST_F(DebugPause, WaitsForScreenTaskToStart) {
  // A counter of 0 holds the pause back until timer 1 raises it to 1 at 1000 ms. The key follows
  // at 5000 ms, when the box is already up.
  pause_screen.counter = 0;
  const host_wnd w = Screen_window();
  Set_timer(w, 1, 1000);
  Set_timer(w, 2, 5000);
  Debug_pause(1);
  EXPECT_EQ(pause_screen.shown, 1);
  // Not yet running: the pause clears the display, and the key redraws it.
  EXPECT_EQ(pause_screen.clears, 2);
  EXPECT_EQ(pause_screen.redraws, 1);
  EXPECT_EQ(pause_screen.erases, 0);
}

TEST_F(DebugPause, OffOrNoScreenOrQuitReturns) {
  Debug_pause(0);
  EXPECT_EQ(pause_screen.shown, 0);
  // Quit during the pause ends the wait.
  Post_quit_message(0);
  // The quit message is already waiting when the pause begins, so the box is shown once and the
  // wait ends without a key.
  Debug_pause(1);
  EXPECT_EQ(pause_screen.shown, 1);
  util_link = {};
  // With no hooks set there is no screen to wait for; the test passes by returning at all.
  Debug_pause(1);
}

TEST(MbText, CopyNeverSplitsATwoByteCharacter) {
  struct copy_case {
    const char* src;
    int n;
    const char* kept;
  };
  // The limit n is in bytes. In the first case the third byte, 0x83, needs a partner that no
  // longer fits, so it is dropped and 2 is returned. The literal with 7 is written in two pieces
  // because "\x07c" would be read as one hex escape.
  const copy_case cases[] = {
      {"ab\x83x", 3, "ab"},      // the third byte begins a two-byte character
      {"a\x83xb", 3, "a\x83x"},  // the pair fits
      {"\x83xyz", 1, ""},
      {"abc\xB0", 4, "abc\xB0"},  // 176 is a one-byte character
      {"ab", 5, "ab"},            // shorter: nothing to check
      {"ab\x07"
       "c",
       3, "ab\x07"},  // 7 is one byte
      {"ab\x1F", 3, "ab"},
      {"ab\xFF", 3, "ab"},
      {"xyz", 0, ""},
  };
  for (const copy_case& c : cases) {
    char dst[8];
    memset(dst, 'Z', sizeof dst);
    EXPECT_EQ(Str_copy_mb(dst, c.src, c.n), static_cast<int>(strlen(c.kept))) << c.src;
    EXPECT_STREQ(dst, c.kept);
    // The rest of the buffer up to and including dst[n] is filled with zeros, so n + 1 bytes are
    // written even for a short source.
    for (int i = static_cast<int>(strlen(c.kept)); i <= c.n; i++) EXPECT_EQ(dst[i], '\0') << i;
    EXPECT_EQ(dst[c.n + 1], 'Z');
  }
  int leads = 0;
  for (int c = 0; c < 256; c++) leads += Is_mb_lead(static_cast<uint8_t>(c));
  // Of the 256 byte values, 89 begin a two-byte character.
  EXPECT_EQ(leads, 6 + 1 + 2 + 18 + 45 + 15 + 2);
}

TEST(MbText, CaseInsensitiveCompare) {
  EXPECT_LT(Str_icmp("Abc", "abD"), 0);
  EXPECT_EQ(Str_icmp("HeLLo", "hello"), 0);
  EXPECT_EQ(Str_icmp("", ""), 0);
  EXPECT_GT(Str_icmp("abc", "AB"), 0);
  // The result is the difference of the first unequal characters after case folding, here -1.
  // Unfolded, 'a' - 'B' would be 31 and turn the order around.
  EXPECT_EQ(Str_icmp("a", "B"), 'a' - 'b');
}

}  // namespace
