// The parameter browser's page, its labels and the watch line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "tests/service/view_test_env.h"
#include "win/browse_state.h"

namespace {

// Each test renders text through Page or Watch_text and compares it. The views read their indices
// from ctx, so a test picks an element by setting entries of ctx before the call.
class Browse_view : public View_test {
 protected:
  void SetUp() override {
    View_test::SetUp();
    Init_memory_viewer();
    // ctx is a plain array without initial values; indices are 1-based, so 1 selects the first
    // element of each dimension.
    for (int32_t& x : ctx) x = 1;
  }
  // An item of -1 asks for the listing form without markup, while 0 and up name a field of the
  // page. The view's return value goes to *step when the caller passes a pointer.
  std::string Page(int32_t number, int32_t item = -1, uint32_t lines = 24,
                   int32_t* step = nullptr) {
    std::vector<char> out(4026);
    const int32_t s =
        Browse_param_view(out.data(), item, "Browse param", number, lines, 40, 4026, ctx);
    if (step) *step = s;
    return out.data();
  }
  // The first parameter of the dictionary that fits, without hooks.
  template <class F>
  static const parm_def* Find(F fits) {
    // The caller's condition runs first, then the exclusions: a hook could change what is stored
    // or read, and a parameter absent from the image has no value to show. Null means that nothing
    // fits, so callers assert the result.
    for (int i = 0; i < parm_count; ++i)
      if (fits(parm_defs[i]) && !Hook_put_of(i) && !parm_defs[i].on_get && !Db_is_secret(i) &&
          Db_image_find(parm_defs[i].pnum) >= 0)
        return &parm_defs[i];
    return nullptr;
  }
  // A number of the parameter range that names no parameter.
  static int32_t Undefined_pnum() {
    for (int32_t n = PNUM_FIRST; n <= PNUM_LAST; ++n)
      if (Db_pidx(n) < 0) return n;
    return 0;
  }
  int32_t ctx[BROWSE_DIM_ENTRIES];
};

TEST_F(Browse_view, NumberOutsideTheImageGivesOnlyTheTitle) {
  const int32_t n = Undefined_pnum();
  ASSERT_GT(n, 0);
  int32_t step = 0;
  // Item 0 marks the number between \aH and \a, item 3 leaves it plain, and the listing form pads
  // 22 to four digits.
  EXPECT_EQ(Page(n, 0, 24, &step), "Browse param \aH" + std::to_string(n) + "\a");
  EXPECT_EQ(step, 1);
  EXPECT_EQ(Page(n, 3), "Browse param " + std::to_string(n));
  EXPECT_EQ(Page(22), "Browse param 0022");
}

TEST_F(Browse_view, ScalarParameterPage) {
  const parm_def* d =
      Find([](const parm_def& p) { return p.ndims == 0 && p.dtype == DT_S16 && p.dflt == 0; });
  ASSERT_TRUE(d);
  ASSERT_EQ(Db_putval(-7, d->pnum), DB_AOK);
  const auto l = Lines(Page(d->pnum));
  ASSERT_EQ(l.size(), 7u);
  char side[3][40];
  const int32_t v[3] = {d->min, d->max, d->dflt};
  const char* const tag[3] = {" Min:", " Max:", " Def:"};
  const char* const slot[3] = {" grps:", " rows:", " cols:"};
  for (int k = 0; k < 3; ++k) {
    // Six characters of slot, 20 blanks, a five-character tag and nine places for the number fill
    // the page width of 40.
    snprintf(side[k], sizeof side[k], "%s%9d", tag[k], v[k]);
    EXPECT_EQ(l[1 + k], std::string(slot[k]) + std::string(11 + 9, ' ') + side[k]) << k;
  }
  // Padding first and cutting afterwards lets names shorter and longer than 30 characters be
  // compared alike.
  EXPECT_EQ(l[4].substr(0, 30),
            (std::string(Db_parm_name(Db_pidx(d->pnum))) + std::string(30, ' ')).substr(0, 30));
  EXPECT_EQ(l[5], std::string(40, '_'));
  char value[16];
  // The field width comes from the line itself: a line of n characters must be -7 right-aligned in
  // n - 1 places plus one blank.
  snprintf(value, sizeof value, "%*d ", static_cast<int>(strlen(l[6].c_str())) - 1, -7);
  EXPECT_EQ(l[6], value);  // one value, no line end
  EXPECT_NE(l[6].find("-7"), std::string::npos);
}

// The index of the shown variable of the memory viewer.
int Var_of(const void* object) {
  // The table holds the viewer's own addresses, so the pointer is converted before comparing; -1
  // means that the object is not listed.
  const uint32_t at = Peek_addr_of(object);
  for (int i = 0; i < peek_state.bo_len; ++i)
    if (peek_vars[i].address == at) return i;
  return -1;
}

TEST_F(Browse_view, OneDimensionFromIndex35ShowsRows35To40) {
  // cur_dim in the memory viewer, its rows cut to a bound of 40.
  const int v = Var_of(edit_state.cur_dim);
  ASSERT_GE(v, 0);
  ASSERT_TRUE(Set_peek_field(9, v));
  ASSERT_TRUE(Set_peek_field(5, 40));
  // The page starts at this row, so 35 to 40 are the last six rows within the bound.
  ctx[BK_PKROW] = 35;
  // Row numbers are 1-based and the array is 0-based: row 35 shows cur_dim[34], which is 134.
  for (int i = 0; i < 40; ++i) edit_state.cur_dim[i] = 100 + i;
  const auto l = Lines(Page(1, 2));
  ASSERT_GE(l.size(), 7u);
  EXPECT_NE(l[2].find("\aH35\a of   40"), std::string::npos) << l[2];
  std::vector<std::string> rows(l.begin() + 6, l.end());
  ASSERT_EQ(rows.size(), 7u);  // 35..40 and the empty rest after the last line end
  for (int r = 35; r <= 40; ++r) {
    char want[32];
    snprintf(want, sizeof want, "%d: %11d", r, 100 + r - 1);
    EXPECT_EQ(rows[r - 35], want);
  }
  EXPECT_EQ(rows.back(), "");
  // cur_dim belongs to the global edit state, and this test has overwritten 40 of its entries.
  Reset_cur_dim();
}

TEST_F(Browse_view, StringWidthAndPointerColumns) {
  const parm_def* d =
      Find([](const parm_def& p) { return p.dtype == DT_STRING && p.esize == 9 && p.ndims == 1; });
  ASSERT_TRUE(d);
  // An element of 9 bytes holds eight characters and the terminator: AB leaves six places to pad,
  // ABCDEFGH none.
  ASSERT_EQ(Db_puts("AB", d->pnum, 1), DB_AOK);
  ASSERT_EQ(Db_puts("ABCDEFGH", d->pnum, 2), DB_AOK);
  std::string t = Page(d->pnum);
  EXPECT_EQ(t.substr(0, 12), "Browse STR_9");
  auto l = Lines(t);
  EXPECT_EQ(l[6].substr(l[6].find(':') + 2), std::string("AB") + std::string(7, ' ').substr(0, 6));
  EXPECT_EQ(l[7].substr(l[7].find(':') + 2), "ABCDEFGH");

  // parm_addr: eight hex digits, 0 as NULL in 8 places.
  ctx[dim_defs[parm_defs[Db_pidx(parm_addr)].dims[0]].bound ? parm_defs[Db_pidx(parm_addr)].dims[0]
                                                            : 0] = 1;
  t = Page(parm_addr);
  l = Lines(t);
  ASSERT_GT(l.size(), 7u);
  const std::string first = l[6].substr(l[6].find(':') + 1);  // separator 1
  char want[16];
  snprintf(want, sizeof want, "%08X", static_cast<uint32_t>(Db_raw_get(parm_addr, 1)));
  EXPECT_EQ(first.substr(0, 8), want);
  bool null_seen = false;
  for (size_t i = 6; i < l.size(); ++i)
    if (l[i].find("    NULL") != std::string::npos) null_seen = true;
  EXPECT_TRUE(null_seen);
}

TEST_F(Browse_view, ListingFormHasNoMarkupAndItem3StepCountsColumns) {
  EXPECT_EQ(Page(4941, -1).find('\a'), std::string::npos);
  EXPECT_NE(Page(4941, 0).find("\aH4941\a"), std::string::npos);
  // Memory viewer as WORD with rows of four digits: label area 6, width 5.
  ASSERT_TRUE(Set_peek_field(9, peek_state.bo_firstname));
  ASSERT_TRUE(Set_peek_field(8, PT_WORD));
  ASSERT_TRUE(Set_peek_field(5, 1000));
  ASSERT_TRUE(Set_peek_field(6, 10));
  int32_t step = 0;
  Page(1, 3, 24, &step);
  EXPECT_EQ(step, 5);
  Page(1, 2, 24, &step);
  EXPECT_GT(step, 5);
}

TEST_F(Browse_view, WatchLine) {
  char t[128];
  Watch_text(t, Undefined_pnum(), sizeof t, ctx);
  EXPECT_STREQ(t, "Invalid Watch Parameter");

  // A CHAR variable of the memory viewer runs together, NUL as '.'.
  const uint32_t at = Peek_addr_of(console_state.cmd_word);
  int idx = -1;
  for (int i = 0; i < peek_state.bo_len; ++i)
    if (peek_vars[i].address == at) idx = i;
  ASSERT_GE(idx, 0);
  // Clearing the whole word first makes the bytes after the C NUL, so they appear as dots.
  std::memset(console_state.cmd_word, 0, sizeof console_state.cmd_word);
  std::memcpy(console_state.cmd_word, "AB\0C", 5);
  ASSERT_TRUE(Set_peek_field(9, idx));
  // The prefix 1[1]= takes five of the 11 characters, leaving six for the bytes.
  Watch_text(t, 1, 12, screen_state.alt_watch_dim);
  EXPECT_STREQ(t, "1[1]=AB.C..");  // max_len 12: 11 characters

  // A record shows its byte index and then bytes.
  const parm_def* s = Find([](const parm_def& p) { return p.dtype == DT_STRUCT && p.ndims == 1; });
  ASSERT_TRUE(s);
  // Entry 0 is the byte index within a record and appears in parentheses; the record's own index
  // appears in brackets.
  ctx[0] = 2;
  ctx[s->dims[0]] = 1;
  Watch_text(t, s->pnum, sizeof t, ctx);
  char head[32];
  snprintf(head, sizeof head, "%d[1](2)=0 0 ", s->pnum);
  EXPECT_EQ(std::string(t).substr(0, strlen(head)), head);

  // The line stops at max_len - 1 even inside a value.
  ASSERT_EQ(Db_putval(123456, octl_generic_value, 1, 1), DB_AOK);
  // With a four-digit parameter number, ten characters precede the value, so a line of 13 has room
  // for 123 of 123456.
  Watch_text(t, octl_generic_value, 14, ctx);
  EXPECT_EQ(strlen(t), 13u);
  EXPECT_EQ(std::string(t),
            std::string(std::to_string(octl_generic_value) + "[1,1]=1234").substr(0, 13));
}

TEST_F(Browse_view, PvalAppendsViewsOfExistingParameters) {
  int expected = 0;
  // The range may have gaps, so the expected count is taken from the dictionary; a comparison that
  // holds adds 1.
  for (int32_t n = 4900; n <= 4910; ++n) expected += Db_pidx(n) >= 0;
  const std::string out_file = dir + "/out.txt";
  const std::string out = Run("PVAL 4900-4910 5 " + out_file);
  EXPECT_EQ(
      out, "values for " + std::to_string(expected) + " parameters appended to " + out_file + "\n");
  FILE* f = fopen(out_file.c_str(), "r");
  ASSERT_TRUE(f);
  std::string text;
  for (int c; (c = fgetc(f)) != EOF;) text += static_cast<char>(c);
  fclose(f);
  // Each view: a first line cut to five characters, ending with an empty line.
  size_t views = 0;
  for (size_t at = 0; at < text.size(); ++views) {
    EXPECT_EQ(text.substr(at, 6), "Param\n") << at;
    const size_t end = text.find("\n\n", at);
    // Without this stop, npos + 2 would wrap around to 1 and the loop would never end.
    ASSERT_NE(end, std::string::npos);
    at = end + 2;
  }
  EXPECT_EQ(views, static_cast<size_t>(expected));

  // A reversed range, a missing number and a surplus argument are among the inputs answered with
  // the syntax text.
  for (const char* bad :
       {"PVAL 4910-4900", "PVAL 0999", "PVAL", "PVAL 4900 5 out.txt extra", "PVAL 4900 4901"}) {
    Run(bad, false);
    EXPECT_NE(std::string(Msg_box_last().text).find("Syntax:  PVAL"), std::string::npos) << bad;
  }
  // A pnum file: the first token of the non-empty lines.
  const std::string pnums = dir + "/pnums.txt", two = dir + "/two.txt";
  FILE* p = fopen(pnums.c_str(), "w");
  ASSERT_TRUE(p);
  // Comment lines, empty lines and lines of blanks yield nothing, and text after a number is
  // ignored; 4941 and 4942 remain.
  fputs("// numbers\n\n4941 the pool buffers\n   \n/* none */ 4942\n", p);
  fclose(p);
  EXPECT_EQ(Run("PVAL " + pnums + " 40 " + two),
            "values for 2 parameters appended to " + two + "\n");
  Run("PVAL " + dir + "/nosuch.txt", false);
  EXPECT_EQ(std::string(Msg_box_last().text), "Cannot open pnumfile: " + dir + "/nosuch.txt");
}

TEST_F(Browse_view, BrowseparamPrintsTheBrowsersListing) {
  browse_state.alt_browse_pnum = 4941;
  const std::string out = Run("BROWSEPARAM");
  std::vector<char> page(1048576);
  Browse_param_view(page.data(), -1, "Browse param", 4941, 10000, 4000, 1048576,
                    browse_state.alt_browse_dim);
  EXPECT_EQ(out, std::string(page.data()) + "\n");
  // Equality alone would also hold for two nearly empty texts, so the listing's content is checked
  // separately.
  EXPECT_EQ(out.substr(0, 6), "Browse");
  EXPECT_NE(out.find(" 4941 "), std::string::npos);
}

}  // namespace
