// DBTXT: the parameter cross-reference ../Database/db.txt. Every place of
// the C sources, headers and screen sources that names a parameter of the
// dictionary, listed parameter by parameter in dictionary order.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "Database/engine/dict.h"
#include "service/xref.h"
#include "service/xref_c_scan.h"
#include "service/xref_run.h"
#include "win/host.h"

namespace {

// Collects every use of a dictionary parameter, keyed by its row. Cmd_DBTXT fills a map from
// parameter names to rows and hands Scan, Progress and No_entries to an xref_run, which calls Scan
// for each source file. C files go through Xref_scan_c, which asks Lookup for a word's row and
// passes hits to Emit, while screen files are parsed in Scan_screen. Both paths end in
// xref_run::Add with the row as object. They share one dbtxt_ctx, whose run and file must be set
// by Scan before Emit reads them.
constexpr int RECORD_WIDTH = 240;
constexpr size_t WORD_MAX = 33;
constexpr size_t CONTEXT_MAX = 27;

// Source words that stand for a parameter, and how they name it.
struct alias {
  const char* word;
  int32_t pnum;
  int form;
};
const alias aliases[] = {
    {"ANLG_VAL", 4554, XREF_FORM_NUMBER}, {"DIGI_STAT", 4601, XREF_FORM_NUMBER},
    {"DIGI_VAL", 4607, XREF_FORM_NUMBER}, {"dbfcache", 4787, XREF_FORM_NAME},
    {"BUFSTATS", 4854, XREF_FORM_NAME},   {"WANTSTATS", 4854, XREF_FORM_NAME},
    {"sram_info", 9020, XREF_FORM_NAME},  {"sram_heap", 9022, XREF_FORM_NAME},
    {"dram_info", 9030, XREF_FORM_NAME},  {"dram_page", 9031, XREF_FORM_NAME},
    {"dram_heap", 9032, XREF_FORM_NAME},
};

const xref_group groups[] = {{nullptr, "*.C"}, {nullptr, "*.H"}, {"MMI", "*.SCR"}};
// Compared with the upper-cased file name, so entries must be upper case; the nullptr ends the
// loop that reads them.
const char* const skipped[] = {"DB.H",       "PCFACE.H",  "MMI-EXT.H", "MO.H",
                               "STDCNVRT.H", "WIN-DEV.H", nullptr};

struct dbtxt_ctx {
  std::unordered_map<std::string, int> pidx_of;  // parameter name: its row
  xref_run* run = nullptr;
  const xref_file* file = nullptr;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

int Row_of_name(const dbtxt_ctx& c, const std::string& name) {
  const auto it = c.pidx_of.find(name);
  return it == c.pidx_of.end() ? -1 : it->second;
}

int Row_of_number(int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  return pidx >= 0 ? static_cast<int>(pidx) : -1;
}

// An empty string counts as no number.
bool All_digits(const std::string& s) {
  for (char ch : s)
    if (!isdigit(static_cast<unsigned char>(ch))) return false;
  return !s.empty();
}

int Lookup(const std::string& w, int* form, void* p) {
  const dbtxt_ctx& c = *static_cast<const dbtxt_ctx*>(p);
  // Tested before the length check below, which would reject four-character words. "4554" is
  // looked up as number 4554.
  if (w.size() == 4 && All_digits(w)) {
    *form = XREF_FORM_NUMBER;
    return Row_of_number(atoi(w.c_str()));
  }
  // Aliases come before the shape tests: "dbfcache" has no underscore where those look, and
  // "dram_info" would be looked up by name instead of by its number here.
  for (const alias& a : aliases)
    if (w == a.word) {
      *form = a.form;
      return Row_of_number(a.pnum);
    }
  // From here on w[0] to w[4] exist, which the prefix and underscore tests rely on.
  if (w.size() < 5) return -1;
  if (w.compare(0, 3, "da_") == 0) {
    *form = XREF_FORM_ACCESSOR;
    return Row_of_name(c, w.substr(3));
  }
  // Only an all-capital rest counts, and it is folded to lower case for the map: "PN_AB_CDE" looks
  // up "ab_cde", "PN_Ab_cde" names nothing.
  if (w.compare(0, 3, "PN_") == 0) {
    const std::string rest = w.substr(3);
    for (char ch : rest)
      if (islower(static_cast<unsigned char>(ch))) return -1;
    *form = XREF_FORM_NUMBER;
    return Row_of_name(c, Lower(rest));
  }
  *form = XREF_FORM_NAME;
  // The position of the underscore decides the folding. At index 2 the word is taken as written
  // ("ab_cde"); at index 3 or 4 it is lowered first, so "ABC_DEF" finds "abc_def".
  if (w[2] == '_' && w[0] != '_' && w[1] != '_') return Row_of_name(c, w);
  if (w[3] == '_' || w[4] == '_') return Row_of_name(c, Lower(w));
  return -1;
}

bool Emit(const xref_ref& r, void* p) {
  dbtxt_ctx& c = *static_cast<dbtxt_ctx*>(p);
  char head[128];
  // With a four-digit number and a five-digit line the head is 81 characters. Together with the
  // 159 of XREF_TEXT_AREA that fills RECORD_WIDTH exactly, so widening a column here cuts the
  // source text in Add.
  snprintf(head, sizeof head, "%04d %-10.10s %05d%c%c%c%-27.27s %-28.28s ",
           parm_defs[r.object].pnum, c.file->key.c_str(), static_cast<int>(r.line),
           r.define ? '#' : ' ', r.mark, r.comment ? '/' : ' ', r.context.c_str(), r.word.c_str());
  return c.run->Add(r.object, head + r.text, r.line);
}

// The row that the value after "p=" or "b=" at `at` names: four digits of a
// number, or a parameter's name up to the next blank.
int Screen_row(const dbtxt_ctx& c, const std::string& line, size_t at) {
  // Only the first four characters are tested, so a longer run of digits is read as its first
  // four. The position may equal the line's length, which gives an empty text rather than an
  // exception.
  const std::string four = line.substr(at, 4);
  if (four.size() == 4 && All_digits(four)) return Row_of_number(atoi(four.c_str()));
  const size_t end = line.find(' ', at);
  return Row_of_name(c, line.substr(at, end == std::string::npos ? end : end - at));
}

// Text from key on, at most n characters ("" when key is absent).
std::string From(const std::string& line, const char* key, size_t n) {
  const size_t at = line.find(key);
  return at == std::string::npos ? "" : line.substr(at, n);
}

bool Scan_screen(dbtxt_ctx& c, const xref_file& f) {
  std::unique_ptr<tok_reader> tok(new tok_reader);
  Tok_open(tok.get(), f.handle, nullptr);
  tok->comments = 1;
  while (Tok_next_line(tok.get()) > 0) {
    const std::string line = tok->line;
    if (line.empty() || line[0] != 'v') continue;
    size_t p_at, b_at;
    Xref_after(line, "p=", 0, 0, &p_at);
    if (p_at == std::string::npos) continue;
    // Searched from p_at on, so a "b=" standing before the "p=" is not taken.
    Xref_after(line, "b=", 0, p_at, &b_at);
    if (b_at == std::string::npos) continue;
    // The names behind the "d=" values.
    std::string names;
    size_t d_at;
    Xref_after(line, "d=", 0, 0, &d_at);
    const size_t blank = d_at == std::string::npos ? d_at : line.find(' ', d_at);
    const size_t start = blank == std::string::npos ? blank : line.find_first_not_of(' ', blank);
    if (start != std::string::npos) names = line.substr(start);
    // One record for each of the two values that names a row; a line whose p and b name the same
    // parameter is listed twice.
    for (size_t at : {p_at, b_at}) {
      const int row = Screen_row(c, line, at);
      if (row < 0) continue;
      char rec[RECORD_WIDTH + 64];
      // The columns before the names also add up to 81 characters, so names start where Emit puts
      // its source text.
      snprintf(rec, sizeof rec,
               "%04d %-12.12s r%-2.2s   c%-2.2s w%-2.2s %-18.18s  %-20.20s         %-159.159s\n",
               parm_defs[row].pnum, line.c_str(), Xref_after(line, "r=", 2).c_str(),
               Xref_after(line, "c=", 2).c_str(), Xref_after(line, "w=", 2).c_str(),
               From(line, "j=", 18).c_str(), From(line, "p=", 20).c_str(), names.c_str());
      if (!c.run->Add(row, rec, 0)) return false;
    }
  }
  return true;
}

bool Scan(xref_run* run, const xref_file& f, void* p) {
  dbtxt_ctx& c = *static_cast<dbtxt_ctx*>(p);
  c.run = run;
  c.file = &f;
  if (f.screen) return Scan_screen(c, f);
  const xref_c_rules rules{true, CONTEXT_MAX, WORD_MAX, Lookup, Emit, &c};
  return Xref_scan_c(f.handle, rules);
}

void Progress(int k, void*) {
  Set_command_line_text("DBTXT: writing sorted output for param %d", parm_defs[k].pnum);
}

std::string No_entries(int k, void*) {
  char line[160];
  // Same columns as Emit, three blanks standing for its marks. This text goes straight to the
  // listing without passing Add, so it needs its own newline.
  snprintf(line, sizeof line, "%04d %-10.10s %05d   %-27.27s %s\n", parm_defs[k].pnum, "(NO FILE)",
           0, "(no references)", Db_parm_name(k));
  return line;
}

}  // namespace

bool Cmd_DBTXT() {
  dbtxt_ctx c;
  // emplace keeps the first entry, so a name occurring twice stands for its lowest row.
  for (int i = 0; i < parm_count; ++i) c.pidx_of.emplace(Db_parm_name(i), i);
  const xref_tool tool{"DBTXT",
                       "Database",
                       "db.txt",
                       "db~.txt",
                       RECORD_WIDTH,
                       groups,
                       static_cast<int>(sizeof groups / sizeof groups[0]),
                       skipped,
                       true,
                       parm_count,
                       Progress,
                       No_entries,
                       Scan,
                       &c};
  xref_run run(tool);
  return run.Run();
}

bool Cmd_DBTXT(tok_reader*) { return Cmd_DBTXT(); }
