// Parameter access commands: GET and PUT families, their values and syntax
// errors, bounds on untrusted input, PIDX, CHECKBP, DIMLIST, MON, SEARCH and
// TESTPARAM.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "Mmi/edit/edit_state.h"
#include "console_test_env.h"
#include "service/dim_context.h"

namespace {

using Params = Console_test;

TEST_F(Params, PutThenGetPrintsTraceLines) {
  std::string out = Run("PUT 1002 = 2; GET 1002");
  EXPECT_NE(out.find("refr_num_of_sctn_groups          PUTI(1002) = 2\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("refr_num_of_sctn_groups          GETI(1002) = 2\n"), std::string::npos)
      << out;
  EXPECT_EQ(Db_raw_get(1002), 2);
}

TEST_F(Params, ReadFormsAndTheParameterTheTraceNames) {
  Run("PUT 4828 ALL = 1 2 3 4");
  struct read_case {
    const char* text;
    const char* shows;  // part of the trace line
    bool ok;            // a trace line that reports an error fails the command
  };
  const read_case cases[] = {
      {"GETI 4828 ALL", "syst_auth_level                  GETI(4828,ALL) = 1 2 3 4\n", true},
      {"GET 4828 1", "GETI(4828,1) = 1\n", true},
      {"GET 4828 RANGE 2 3", "GETI(4828,RANGE(2,3)) = 2 3\n", true},
      {"GETVAL 4828 2", "(4828,2) = 2\n", true},
      {"GETW 1001", "parm_count ", true},
      {"GET 4828 9", "ERROR(DIM): syst_auth_level ", false},
      {"GET 99999", "ERROR(BAD_PNUM): GETI(99999..)\n", false},
      // Relative numbers name the parameter of that role of the point type,
      // given by name or through a map parameter of the type (no points are
      // configured, so the database refuses each read).
      {"GETB BP_VAL SI 3", " anlg_current_value ", false},
      {"getb bp_val si 3", " anlg_current_value ", false},
      {"GETB BP_VAL 4701 1", " digi_current_value ", false},
      {"GETB BP_NUM SI 1", " dbsy_anlg_si_bdpt_num ", false},
      // Board-point index reads show the index behind the value.
      {"AGETI 4701 1", " (bpidx = ", false},
      {"CGETB 4701 1", " (bpidx = ", false},
  };
  for (const read_case& c : cases) {
    std::string out = Run(c.text, c.ok);
    EXPECT_NE(out.find(c.shows), std::string::npos) << c.text << " -> " << out;
    EXPECT_EQ(out.rfind("ERROR(", 0) == 0, !c.ok) << c.text << " -> " << out;
  }
  // A relative number without a point type names no parameter.
  EXPECT_EQ(Run("GET BP_TAG", false).find("_tag"), std::string::npos);
}

// The console prints the line the engine would not print itself; both lay it
// out by the parameter the call resolves to, so with the monitor on (the
// engine's line) and off (the console's) a call shows the same line.
TEST_F(Params, ConsoleAndEngineTraceTheSameLine) {
  const struct {
    const char* text;
    bool ok;
    const char* line;
  } cases[] = {
      {"GETF 4554 5578 ALL", false, "anlg_current_value               GETF(4554,5578,ALL) ="},
      {"GETB BP_VAL SI 3 1", false, "anlg_current_value               GETB(4554,SI,3,1) ="},
      {"GETI 4828 ALL", true, "syst_auth_level                  GETI(4828,ALL) ="},
      {"PUT 1002 = 2", true, "refr_num_of_sctn_groups          PUTI(1002) ="},
      {"PUTF 4554 5578 1 = 5", false, "anlg_current_value               PUTF(4554,5578,1) ="},
  };
  auto trace_line = [](const std::string& out, const std::string& want) {
    const size_t at = out.find(want);
    if (at == std::string::npos) return std::string();
    const size_t begin = out.rfind('\n', at);
    const size_t start = begin == std::string::npos ? 0 : begin + 1;
    return out.substr(start, out.find('\n', at) - start);
  };
  for (const auto& c : cases) {
    Set_mon_level(0);
    const std::string console = trace_line(Run(c.text, c.ok), c.line);
    Set_mon_level(500);
    const std::string engine = trace_line(Run(c.text, c.ok), c.line);
    Set_mon_level(0);
    EXPECT_NE(console, "") << c.text;
    EXPECT_EQ(console, engine) << c.text;
  }
}

TEST_F(Params, FractionsPutIntoRealValues) {
  int32_t p = Find_parm(DT_TENTHS, 0, 0, 10);
  ASSERT_GT(p, 0) << "no tenths parameter without hooks";
  std::string n = std::to_string(p);
  std::string out = Run("PUTF " + n + " = 1/3; GETF " + n);
  EXPECT_NE(out.find("GETF(" + n + ") = 0.3\n"), std::string::npos) << out;
  EXPECT_EQ(Db_raw_get(p), 3);  // tenths
}

TEST_F(Params, ByteArrayPutReplicatesTheLastValue) {
  int32_t p = Find_parm(DT_U8, 1, 5, 2);
  ASSERT_GT(p, 0) << "no 5-element u8 parameter without hooks";
  Run("PUTB " + std::to_string(p) + " ALL = 1 2");
  const int want[5] = {1, 2, 2, 2, 2};
  for (int i = 0; i < 5; i++) EXPECT_EQ(Db_raw_get(p, i + 1), want[i]) << i;
  EXPECT_EQ(Msg_box_count(), 0);
  // Commas separate values as blanks do; extra values are reported.
  Run("PUTB " + std::to_string(p) + " RANGE 2 3 = 7,8,9");
  EXPECT_EQ(Db_raw_get(p, 2), 7);
  EXPECT_EQ(Db_raw_get(p, 3), 8);
  EXPECT_EQ(Db_raw_get(p, 4), 2);
  EXPECT_EQ(Msg_box_last().text, "Input list too long:  extra value(s) ignored.");
}

TEST_F(Params, PrecisionLossIsReported) {
  int32_t p = Find_parm(DT_U8, 1, 5, 255);
  if (!p) p = Find_parm(DT_U8, 1, 5, 2);
  ASSERT_GT(p, 0);
  Run("PUTB " + std::to_string(p) + " 1 = 300");
  EXPECT_EQ(Db_raw_get(p, 1), 44);
  EXPECT_EQ(Msg_box_last().text, "1 value(s) lost precision due to data-type conversion.");
}

TEST_F(Params, SyntaxErrors) {
  struct syntax_case {
    const char* text;
    const char* box;  // start of the box text
  };
  const syntax_case cases[] = {
      {"GETX 1002",
       "Syntax:  [A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..         or   GET[F]VAL"},
      {"AGETW 1002", "Syntax:  [A|C]GET[B|W|F|T|I|S|A]"},
      {"GET abc", "Syntax:  GET  param_num  dimension_info.."},
      {"GETB 1002 FOO", "Syntax:  GETB  param_num  dimension_info.."},
      {"GET 1002 RANGE 1", "Syntax:  GET  param_num  dimension_info.."},
      {"GET 1002 1 BPINDEX", "Syntax:  GET  param_num  dimension_info.."},
      {"PUT 1002 1", "Syntax:  PUT  param_num  dimension_info.. = value(s)"},
      {"PUTVAL 1002", "Syntax:  PUTVAL  param_num  dimension_info.. = value"},
      {"PUTDEFAULT x", "Syntax:  PUTDEFAULT  param_num  dimension_info.."},
      {"PUTX 1002 = 1",
       "Syntax:     [GL|QX]PUT[B|W|F|T|I|S|A]  param_num  dimen_info.. = value(s)\n"},
      {"PUT 1002 =", "No numeric input(s) specified:  nothing written."},
      {"PUT 1002 = x1", "Invalid integer value:  x1 (nothing written)."},
      {"PUTF 1002 = 1/0", "Invalid float value:  1/0 (nothing written)."},
  };
  for (const syntax_case& c : cases) {
    Msg_box_reset();
    Run(c.text, false);
    EXPECT_EQ(Msg_box_last().text.rfind(c.box, 0), 0u) << c.text << " -> " << Msg_box_last().text;
  }
  EXPECT_EQ(Db_raw_get(1002), 0);  // nothing was written
}

TEST_F(Params, TypedTextIsNeverAFormat) {
  Run("PUT 1002 = %n%s%x", false);
  EXPECT_EQ(Msg_box_last().text, "Invalid integer value:  %n%s%x (nothing written).");
  EXPECT_EQ(Run("SEARCH %s%n"), "Nothing found\n");
  Run("GET%n 1002", false);
  EXPECT_EQ(Msg_box_last().text, "Unknown command: GET%N");
}

TEST_F(Params, UntrustedIndexListsAreBounded) {
  std::string text = "GET 1002";
  for (int i = 0; i < 300; i++) text += " 1";
  Run(text, false);
  EXPECT_EQ(Msg_box_last().text, "Syntax:  GET  param_num  dimension_info..");
  Run("GET 1002 BPILIST 1000 1 2", false);
  EXPECT_EQ(Msg_box_last().text, "Syntax:  GET  param_num  dimension_info..");
  Run("PUT 1002 RANGE 1 = 1", false);
  EXPECT_EQ(Msg_box_last().text, "Syntax:  PUT  param_num  dimension_info.. = value(s)");
}

TEST_F(Params, ReadsThatWouldOverrunTheValueBufferAreRefused) {
  // Every element of a parameter, read raw or as 32-bit numbers (the engine
  // writes a slot per element whatever the data type): the first parameter
  // for which one of these passes the 65536-byte buffer.
  for (int i = 0; i < parm_count; i++) {
    const parm_def& d = parm_defs[i];
    if (d.index_mode == IM_BOARDPOINT || d.ndims == 0) continue;
    int64_t elems = Db_parm_elems(d);
    const char* word = elems * d.esize > TEMP_BUF_SIZE ? "GETA "
                       : elems * 4 > TEMP_BUF_SIZE     ? "GETI "
                                                       : nullptr;
    if (!word) continue;
    std::string text = word + std::to_string(d.pnum);
    for (int k = 0; k < d.ndims; k++) text += " ALL";
    Run(text, false);
    EXPECT_NE(Msg_box_last().text.find("do not fit the 65536-byte value buffer"), std::string::npos)
        << text << " -> " << Msg_box_last().text;
    // A write of as many values is refused before any value is copied.
    Run((word[3] == 'A' ? "PUTA" : "PUTI") + text.substr(4) + " = 1", false);
    EXPECT_NE(Msg_box_last().text.find("do not fit the 65536-byte value buffer"), std::string::npos)
        << Msg_box_last().text;
    return;
  }
  GTEST_SKIP() << "no parameter large enough to overrun the value buffer";
}

TEST_F(Params, PutDefaultNeedsNoValue) {
  Run("PUT 1002 = 3");
  ASSERT_EQ(Db_raw_get(1002), 3);
  std::string out = Run("PUTDEFAULT 1002");
  EXPECT_EQ(Db_raw_get(1002), parm_defs[Db_pidx(1002)].dflt);
  EXPECT_NE(out.find("(1002) = 0\n"), std::string::npos) << out;
}

TEST_F(Params, TextPutsSplitAndCut) {
  int32_t p = 0;
  for (int i = 0; i < parm_count && !p; i++) {
    const parm_def& d = parm_defs[i];
    if (d.dtype == DT_STRING && d.ndims == 1 && d.esize >= 5 && d.esize < 40 &&
        dim_defs[d.dims[0]].bound >= 3 && d.index_mode != IM_BOARDPOINT && !Hook_put_of(i) &&
        !Hook_text_of(i) && d.max >= 0xFF)
      p = d.pnum;
  }
  if (!p) GTEST_SKIP() << "no text array that takes every character";
  const parm_def* d = Db_parm_def(p);
  auto elem = [&](int e) { return std::string(reinterpret_cast<const char*>(Db_elem_ptr(d, e))); };
  Run("PUTS " + std::to_string(p) + " RANGE 1 3 = abc\\0 def");
  EXPECT_EQ(elem(0), "abc");
  EXPECT_EQ(elem(1), "def");
  EXPECT_EQ(elem(2), "def");  // the last string fills the rest
  std::string longtext(100, 'q');
  Run("PUTS " + std::to_string(p) + " 1 = " + longtext + "\\0zz");
  EXPECT_EQ(elem(0), std::string(d->esize - 1, 'q'));
  EXPECT_EQ(Msg_box_last().text, "Input list too long:  extra string(s) ignored.");
  Run("PUTS " + std::to_string(p) + " 2 = %s%n");
  EXPECT_EQ(elem(1), "%s%n");
  // A trailing comment takes the blanks before it (and a ";" in it is the
  // comment's: the line's end ends it).
  Run("PUTS " + std::to_string(p) + " 1 = Deli Mart   // the store; its name\nPUTS " +
      std::to_string(p) + " 2 = two\t// second");
  EXPECT_EQ(elem(0), "Deli Mart");
  EXPECT_EQ(elem(1), "two");
  Run("PUTS " + std::to_string(p) + " 1 =", false);
  EXPECT_EQ(Msg_box_last().text, "No string(s) specified:  nothing written.");
}

TEST_F(Params, GetbpFillsOnlyIntegerConversions) {
  std::string out = Run("GETBP si %s%n%d-%05x|x%% 7,8");
  EXPECT_NE(out.find("(SI, \"%s%n7-00008|x%\") = 0\n"), std::string::npos) << out;
  out = Run("GETBP OI case%d");
  EXPECT_NE(out.find("(OI, \"case0\") = 0\n"), std::string::npos) << out;
  // A width or precision beyond any int (2^32 + 6) is too wide, not 6 wide.
  out = Run("GETBP SI a%4294967302d|%.4294967302x 7 8");
  EXPECT_NE(out.find("(SI, \"a%4294967302d|%.4294967302x\") = 0\n"), std::string::npos) << out;
  // Bad point types and numbers show the usage and fail.
  for (const char* bad :
       {"GETBP XX", "GETBP SI a%d x", "GETBP SI a 1 2 3 4 5 6 7 8 9 10 11", "GETBP RCO"}) {
    Msg_box_reset();
    Run(bad, false);
    EXPECT_EQ(Msg_box_last().text,
              "Syntax:  GETBP  node_type  [search_tag_fmt]  [0_to_10_numeric_args..]")
        << bad;
  }
}

TEST_F(Params, PidxAndCheckbp) {
  EXPECT_EQ(Run("PIDX 999; PIDX 1000; PIDX abc"),
            "Db_pidx(999) = -1\nDb_pidx(1000) = 0\nDb_pidx(0) = -1\n");
  EXPECT_EQ(Run("CHECKBP 1002 1 x"), "Db_checkbp(1002, 1, 0, 0) = 0\n");
  Run("CHECKBP x", false);
  EXPECT_EQ(Msg_box_last().text, "Syntax:  CHECKBP  param_num  dimension_info..");
}

TEST_F(Params, SearchListsDictionaryLines) {
  std::string out = Run("SEARCH num_of_sctn");
  EXPECT_EQ(out.rfind("1002 ", 0), 0u) << out;
  EXPECT_NE(out.find(" refr_num_of_sctn_groups "), std::string::npos);
  EXPECT_EQ(Run("SEARCH REFR_NUM"), Run("search refr_num"));
  EXPECT_EQ(Run("SEARCH no_such_name_here"), "Nothing found\n");
}

TEST_F(Params, TestparamListsDefaultsOutsideTheirRange) {
  // Every parameter but the board-point maps and indices whose default lies
  // outside its range, in dictionary order.
  std::vector<int32_t> want;
  for (int i = 0; i < parm_count; i++) {
    const parm_def& d = parm_defs[i];
    if (d.index_mode != IM_MAP && d.index_mode != IM_BPINDEX && (d.dflt < d.min || d.dflt > d.max))
      want.push_back(d.pnum);
  }
  auto listed = [&](const std::string& text) {
    std::vector<int32_t> got;
    std::istringstream lines(Run(text));
    for (std::string line; std::getline(lines, line);) got.push_back(atoi(line.c_str()));
    return got;
  };
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(listed("TESTPARAM"), want);
  EXPECT_EQ(listed("TESTPARAM 0 0"), want);
  int32_t p = want.front();
  EXPECT_EQ(listed("TESTPARAM " + std::to_string(p) + " " + std::to_string(p)),
            std::vector<int32_t>{p});
  EXPECT_EQ(Run("TESTPARAM 1002 1002"), "");
  // Bounds that name no parameter: the start moves up to the next one, the
  // end down to the previous one.
  bool below = false, above = false;
  for (int32_t q : want) {
    int32_t i = Db_pidx(q);
    std::string n = std::to_string(q);
    if (!below && i > 0 && parm_defs[i - 1].pnum < q - 1) {
      EXPECT_EQ(listed("TESTPARAM " + std::to_string(q - 1) + " " + n), std::vector<int32_t>{q});
      EXPECT_EQ(listed("TESTPARAM " + std::to_string(q - 1) + " " + std::to_string(q - 1)),
                std::vector<int32_t>{});
      below = true;
    }
    if (!above && i + 1 < parm_count && parm_defs[i + 1].pnum > q + 1) {
      EXPECT_EQ(listed("TESTPARAM " + n + " " + std::to_string(q + 1)), std::vector<int32_t>{q});
      above = true;
    }
  }
  EXPECT_TRUE(below && above) << "no listed parameter next to an unused number";
  EXPECT_EQ(listed("TESTPARAM 999 9999"), want);
  // Numbers that cannot be parameter numbers are refused, never read as "all".
  for (const char* bad : {"TESTPARAM abc def", "TESTPARAM 1 2147483647", "TESTPARAM -1",
                          "TESTPARAM 999 99999", "TESTPARAM 1 2 3"}) {
    Msg_box_reset();
    EXPECT_EQ(Run(bad, false), "") << bad;
    EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  TESTPARAM   [min_pnum  [max_pnum]]", 0), 0u)
        << bad;
  }
}

TEST_F(Params, DimlistSetsTheContextOfGets) {
  int32_t p = 0;
  int kind = -1;
  for (int i = 0; i < parm_count && !p; i++) {
    const parm_def& d = parm_defs[i];
    if (d.dtype == DT_U8 && d.ndims == 1 && d.dims[0] > 0 && dim_defs[d.dims[0]].bound >= 2 &&
        d.index_mode != IM_BOARDPOINT && Find_dim_kind(dim_defs[d.dims[0]].name) == d.dims[0]) {
      p = d.pnum;
      kind = d.dims[0];
    }
  }
  ASSERT_GT(p, 0);
  std::string name(dim_defs[kind].name, strnlen(dim_defs[kind].name, sizeof dim_defs[kind].name));
  Db_raw_put(p, 1, 1);
  Db_raw_put(p, 2, 2);
  std::string out = Run("DIMLIST " + name + " 2; DIMLIST PRINT " + name + "; GETB " +
                        std::to_string(p) + " DIMLIST");
  char want[32];
  snprintf(want, sizeof want, "%5s = 2\n", name.c_str());
  EXPECT_EQ(out.rfind(want, 0), 0u) << out;
  EXPECT_NE(out.find(") = 2\n"), std::string::npos) << out;
  Run("DIMLIST " + name + " 0", false);
  EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  DIMLIST  dimension_name  new_dimension_index\n", 0),
            0u);
  Run("DIMLIST PRINT NOSUCH", false);
  EXPECT_EQ(Msg_box_last().text, "Syntax:  DIMLIST  PRINT  [dimension_name]");
  edit_state.cur_dim[kind] = 1;
}

TEST_F(Params, MonitorLevels) {
  int32_t mon = syst_param_monitor_level;
  ASSERT_GT(mon, 0);
  int32_t e = Db_pidx(1002) + 1;
  Run("MON 7 1002");
  EXPECT_EQ(Db_raw_get(mon, e), 7);
  Run("MON 9 ALL");
  EXPECT_EQ(Db_raw_get(mon, 1), 9);
  Run("MON 0 all");
  EXPECT_EQ(Db_raw_get(mon, e), 0);
  Run("MON 600 1002", false);
  EXPECT_EQ(Msg_box_last().text, "Monitor level for parameters must be in range 0-255.");
  // Levels and skip counts are bounded; at the ends of the integers they are
  // typing errors.
  for (const char* bad : {"MON x", "MON", "MON -2147483648", "MON 2147483647", "MON 100000"}) {
    Msg_box_reset();
    Run(bad, false);
    EXPECT_EQ(Msg_box_last().text, "Syntax:  MON level [ALL | param_list..]") << bad;
  }
  EXPECT_EQ(iPcMon, 0);
  Run("MON 100");
  EXPECT_EQ(iPcMon, 100);
  Run("MON -2");
  EXPECT_FALSE(Mon_level_passes(0));
  EXPECT_FALSE(Mon_level_passes(0));
  EXPECT_TRUE(Mon_level_passes(0));
  Set_mon_level(0);
}

}  // namespace
