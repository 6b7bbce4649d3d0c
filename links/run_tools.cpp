// The TEST tools of a run command (Run_test_command): the codes of a filled
// page (MISC), the error-correction test (ECC), flash blocks and pages
// (FBS) and test directories (FILECMD).
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "flash/ecc.h"
#include "flash/flash_files.h"
#include "flash/nand.h"
#include "links/file_cmd.h"
#include "links/run_cmd.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/util.h"

namespace {

// Runs the TEST subcommands, which answer through End_add in the end marker or with one output
// message. MISC and ECC compute on a page buffer in memory, FBS moves a block or page between the
// flash and the parameter info_runQX_test, and FILECMD makes or removes a directory under
// testdirs/. The tools that change flash or directories refuse to run unless RUN_DEVTOOLS is set.
// A buffer obtained through Buffer must be given back with Page_buffer_release before the tool
// returns.
constexpr int ECC_ROUNDS_MAX = 100000;
constexpr int SPARE_FIRST = NAND_DATA_SIZE, SPARE_CODED = 14;
constexpr uint32_t ECC_SEED = 2463534242u;
constexpr const char* TEST_DIRS = "testdirs/";

void Upper(char* w) {
  for (; *w; ++w) *w = static_cast<char>(toupper(static_cast<unsigned char>(*w)));
}

int32_t Number(const char* w) {
  if (!w || !w[0]) return 0;
  char* e = nullptr;
  const long v = strtol(w, &e, 10);
  if (*e || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

// Appends to the end marker's text (length with its NUL).
void End_add(msg_buf* end, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void End_add(msg_buf* end, const char* fmt, ...) {
  // Appending starts on the old NUL. A marker holding "ab" has length 3, so "cd" is written at 2
  // and the new length is 5.
  const int at = end->len ? end->len - 1 : 0;
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(reinterpret_cast<char*>(end->body) + at,
                          static_cast<size_t>(MSG_BODY_SIZE - at), fmt, ap);
  va_end(ap);
  const int total = n < 0 ? at : at + n;
  // A text that doesn't fit is cut, and the length stops at the body size.
  end->len = static_cast<uint16_t>(total >= MSG_BODY_SIZE ? MSG_BODY_SIZE : total + 1);
}

// One output message (transaction 0) with text.
void Output(const run_target& t, const char* text) {
  msg_buf* m = nullptr;
  // The receiver expects outputs to count up from 0, so a tool may call this only once per
  // command.
  if (!Build_hist_reply(&m, 0, t.sndr, t.rcvr, t.link)) return;
  const size_t n = strnlen(text, MSG_BODY_SIZE - 1);
  memcpy(m->body, text, n);
  m->body[n] = 0;
  m->len = static_cast<uint16_t>(n + 1);
  Route_message(m);
}

// A block buffer of the driver, or the text that none was free (MISC and
// ECC count that text without its NUL).
bool Buffer(page_stream* s, const run_target& t, bool fbs) {
  Page_buffer_get(s, nullptr);
  if (s->slot != 0) return true;
  End_add(t.end, "Could not open block stream\n");
  if (!fbs) t.end->len = static_cast<uint16_t>(t.end->len - 1);
  return false;
}

// The state must never be 0: each step would then give 0 again.
uint32_t Xorshift(uint32_t* s) {
  uint32_t x = *s;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return *s = x;
}

void Misc(const run_args& a, const run_target& t) {
  page_stream s;
  if (!Buffer(&s, t, false)) return;
  uint8_t* p = s.base;
  // The second argument is where the fill changes: a fills bytes 0 to b - 1 and c the rest. A
  // split outside the page fills it with a alone.
  if (a.b <= 0 || a.b >= NAND_PAGE_SIZE) {
    memset(p, a.a & 0xFF, NAND_PAGE_SIZE);
  } else {
    memset(p, a.a & 0xFF, static_cast<size_t>(a.b));
    memset(p + a.b, a.c & 0xFF, static_cast<size_t>(NAND_PAGE_SIZE - a.b));
  }
  char text[128];
  uint8_t code[2];
  // The spare code is printed twice, first over the plain fill and again after both codes have
  // been stored in bytes 524 to 527, so the two lines can differ.
  Ecc_spare(p + SPARE_FIRST, code);
  int n = snprintf(text, sizeof text, "ECC_spare %2X %2X\n", code[0], code[1]);
  p[526] = code[0];
  p[527] = code[1];
  Ecc_main(p, code);
  n += snprintf(text + n, sizeof text - static_cast<size_t>(n), "ECC_main  %2X %2X\n", code[0],
                code[1]);
  p[524] = code[0];
  p[525] = code[1];
  Ecc_spare(p + SPARE_FIRST, code);
  snprintf(text + n, sizeof text - static_cast<size_t>(n), "ECC_spare %2X %2X\n", code[0], code[1]);
  Output(t, text);
  Page_buffer_release(&s);
}

void Ecc(const run_args& a, const run_target& t) {
  // Negative arguments count as 0, which still gives a result line.
  const int rounds = a.a < 0 ? 0 : a.a, flips = a.b < 0 ? 0 : a.b;
  // The unit's task waits for the test: bound the work it may be asked for.
  if (rounds > ECC_ROUNDS_MAX || flips > NAND_PAGE_SIZE) {
    End_add(t.end, "ECC: rounds 0-%d and flips 0-%d\n", ECC_ROUNDS_MAX, NAND_PAGE_SIZE);
    return;
  }
  page_stream s;
  if (!Buffer(&s, t, false)) return;
  // A third argument of 0 tests the data area, another value the 14 coded bytes of the spare area.
  const bool main_area = a.c == 0;
  const int first = main_area ? 0 : SPARE_FIRST, span = main_area ? NAND_DATA_SIZE : SPARE_CODED;
  uint8_t* p0 = s.base + first;
  // The damaged copy lies one page further in the same block buffer, at the same offset in its
  // page, while p0 keeps the original for comparison.
  uint8_t* p1 = s.base + NAND_PAGE_SIZE + first;
  int counts[4] = {}, diffs = 0;
  // The fixed seed makes a run repeatable: the same arguments give the same data and the same
  // flips.
  uint32_t seed = ECC_SEED;
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < span; ++k) p0[k] = static_cast<uint8_t>(Xorshift(&seed));
    memcpy(p1, p0, static_cast<size_t>(span));
    uint8_t code[2];
    if (main_area) Ecc_main(p0, code);
    else Ecc_spare(p0, code);
    // Only the first byte to damage is random; each further flip takes one bit of the next byte
    // and wraps at the end. In the spare area a start of 12 with 3 flips hits bytes 12, 13 and 0.
    // With more flips than bytes, a later one can undo an earlier one.
    int at = static_cast<int>(Xorshift(&seed) % static_cast<uint32_t>(span));
    for (int f = 0; f < flips; ++f) {
      p1[at] = static_cast<uint8_t>(p1[at] ^ (1u << (Xorshift(&seed) % 8)));
      at = (at + 1) % span;
    }
    // The code comes from the undamaged data, so it tells how the check copes with damage to p1.
    const int result = main_area ? Ecc_correct(p1, code) : Ecc_spare_check(p1, code);
    // The mask keeps the index within the four counters even for a negative result: -1 counts in
    // slot 3.
    counts[result & 3]++;
    // Counts the rounds in which the copy still differs from the original after the check.
    if (memcmp(p0, p1, static_cast<size_t>(span)) != 0) diffs++;
  }
  char text[96];
  snprintf(text, sizeof text, "%c: %d %d %d %d, diffs=%d\n", main_area ? 'm' : 's', counts[0],
           counts[1], counts[2], counts[3], diffs);
  Output(t, text);
  Page_buffer_release(&s);
}

// The start is compared first so that the unsigned subtraction can't wrap. A range with first 10
// and count 5 covers blocks 10 to 14, and an empty range matches nothing.
bool In_fs_range(uint32_t block) {
  for (const nand_range& r : nand_fs_ranges)
    if (r.count > 0 && block >= static_cast<uint32_t>(r.first) &&
        block - static_cast<uint32_t>(r.first) < static_cast<uint32_t>(r.count))
      return true;
  return false;
}

// Block numbers arrive as unsigned, so GET_B with -1 becomes a huge number and is refused here.
bool Beyond(uint32_t block) { return block >= static_cast<uint32_t>(nand_state.nand_blocks); }

void Fbs(char* word, const run_args& a, const run_target& t) {
  Upper(word);
  const bool dev_only = !strcmp(word, "ERASE") || !strcmp(word, "PUT_B") || !strcmp(word, "PUT_P");
  if (dev_only && !RUN_DEVTOOLS) {
    End_add(t.end, "%s: not available in this build\n", word);
    return;
  }
  const uint32_t num = static_cast<uint32_t>(a.a);
  // The page's place in its block, counted from 1 as the index of info_runQX_test needs it. With
  // 32 pages to a block, page 70 would be row 7 of block 2.
  const int row = static_cast<int>(num % NAND_PAGES_PER_BLOCK) + 1;
  if (!strcmp(word, "ERASE")) {
    const uint32_t block = num & 0xFFFF;
    End_add(t.end, "%s(%d): ", word, a.a);
    if (In_fs_range(block)) End_add(t.end, "Bad block_num (it is an FFS block)\n");
    else
      End_add(t.end, "%d (blocks erased)\n",
              Nand_erase_blocks(static_cast<int32_t>(block), static_cast<int32_t>(block)));
    return;
  }
  if (!strcmp(word, "GET_B") || !strcmp(word, "PUT_B")) {
    const bool get = word[0] == 'G';
    End_add(t.end, "%s(%d): ", word, a.a);
    if (get ? Beyond(num) : In_fs_range(num)) {
      End_add(t.end, get ? "Bad block_num (beyond end of Flash)\n"
                         : "Bad block_num (it is an FFS block)\n");
      return;
    }
    page_stream s;
    if (!Buffer(&s, t, true)) return;
    s.block = static_cast<int32_t>(num);
    // GET_B leaves the block in info_runQX_test and PUT_B writes what it finds there, so the
    // parameter carries data from one command to the next.
    if (get) {
      End_add(t.end, "%d (pages read)\n", Nand_read_block(&s));
      Gl_putb(s.base, info_runQX_test, IDX_ALL, IDX_ALL);
    } else {
      Db_getb(s.base, info_runQX_test, IDX_ALL, IDX_ALL);
      End_add(t.end, "%d (pages written)\n", Nand_write_block(&s));
    }
    Page_buffer_release(&s);
    return;
  }
  if (!strcmp(word, "GET_P") || !strcmp(word, "PUT_P")) {
    const bool get = word[1] == 'E';
    const uint32_t block = num / NAND_PAGES_PER_BLOCK;
    End_add(t.end, "%s(%d): ", word, a.a);
    if (get ? Beyond(block) : In_fs_range(block)) {
      End_add(t.end,
              get ? "Bad page_num (beyond end of Flash)\n" : "Bad page_num (it is an FFS page)\n");
      return;
    }
    page_stream s;
    if (!Buffer(&s, t, true)) return;
    s.block = static_cast<int32_t>(block);
    // The driver gets the page number counted over the whole flash, while page_ptr picks the
    // matching place in the block buffer.
    s.page = static_cast<int32_t>(num);
    uint8_t* at = s.base + (row - 1) * NAND_PAGE_SIZE;
    s.page_ptr = at;
    if (get) {
      End_add(t.end, "%d (bytes read)\n", Nand_read_page(&s));
      Gl_putb(at, info_runQX_test, row, IDX_ALL);
    } else {
      Db_getb(at, info_runQX_test, row, IDX_ALL);
      End_add(t.end, "%d (bytes written)\n", Nand_write_page(&s));
    }
    Page_buffer_release(&s);
    return;
  }
  End_add(t.end, "%s: Bad RUNQX TEST FBS subcommand\n", word);
}

// MKDIR and RMDIR of one plain name inside testdirs/ of the database
// directory.
void Test_filecmd(char* word, const char* name, const run_target& t) {
  Upper(word);
  if (!RUN_DEVTOOLS) {
    End_add(t.end, "%s: not available in this build\n", "FILECMD");
    return;
  }
  const bool mk = !strcmp(word, "MKDIR");
  if (!mk && strcmp(word, "RMDIR") != 0) {
    End_add(t.end, "%s: Bad RUNQX TEST FILECMD subcommand\n", word);
    return;
  }
  char base[FCMD_PATH_MAX], path[FCMD_PATH_MAX];
  snprintf(base, sizeof base, "%s%s", szDbPath, TEST_DIRS);
  // Stays -1 when the name is refused or the joined path would be cut, so neither case touches a
  // directory.
  int result = -1;
  if (Fcmd_name_ok(name) &&
      snprintf(path, sizeof path, "%s%s", base, name) < static_cast<int>(sizeof path)) {
    if (mk) {
      // The result is ignored because the parent usually exists already; if it is really missing,
      // the next mkdir fails and reports it.
      mkdir(base, 0700);
      result = mkdir(path, 0700) == 0 ? 0 : -1;
    } else {
      result = rmdir(path) == 0 ? 0 : -1;
    }
  }
  End_add(t.end, "%s(%s): %d (0 means OK)\n", word, name, result);
}

}  // namespace

void Run_test_command(char** cursor, run_args* args, const run_target& t) {
  char* word = Tok_word(cursor);
  Upper(word);
  if (!strcmp(word, "MISC") || !strcmp(word, "ECC")) {
    // Missing words count as 0, so "ECC 5" runs five rounds without flips on the data area.
    args->a = Number(Tok_word(cursor));
    args->b = Number(Tok_word(cursor));
    args->c = Number(Tok_word(cursor));
    if (word[0] == 'M') Misc(*args, t);
    else Ecc(*args, t);
  } else if (!strcmp(word, "FBS")) {
    char* sub = Tok_word(cursor);
    args->a = Number(Tok_word(cursor));
    Fbs(sub, *args, t);
  } else if (!strcmp(word, "FILECMD")) {
    // Taken in a statement of its own: with both Tok_word calls as arguments of one call, their
    // order would be open.
    char* sub = Tok_word(cursor);
    Test_filecmd(sub, Tok_word(cursor), t);
  } else {
    End_add(t.end, "%s: Bad RUNQX TEST subcommand\n", word);
  }
}
