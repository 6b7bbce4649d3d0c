// The C scanner of the cross-reference generators (see xref_c_scan.h).
#include "service/xref_c_scan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/log.h"
#include "slib/files.h"
#include "slib/tok_reader.h"

namespace {

// Scans C source one character at a time and reports the words that the caller's lookup knows,
// each with its line, surrounding name and, in full mode, a build mark and a piece of text.
// Xref_scan_c cuts the file into lines and feeds them in order to one c_scan, whose state for
// comments, literals, brackets and #defines carries over between lines. A finished word passes
// from End_word to Reference and on to the caller's emit. Number references inside calls wait
// until the call's ')' so that later lines can be added, and End writes those still left. A passed
// limit or a refused emit stops the scan.
constexpr size_t NPOS = std::string::npos;
// A record's line starts later when its word would end past this many
// characters before the end of the record's text.
constexpr size_t LONG_WORD_MARGIN = 9;

bool Ident(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// strchr would also find the string's closing zero, so '\0' is ruled out first.
bool Arith_op(char c) { return c != '\0' && strchr("-+/*<>%.", c) != nullptr; }

// Build variants, each recorded at the #if depth that opened it; a slot and
// its opposite differ in the last bit.
enum variant { WIN_IFDEF, WIN_IFNDEF, ZOV_IFDEF, ZOV_IFNDEF, VARIANTS };
enum word_kind { CODE, COMMENT, LITERAL };

// The latest code word on a parenthesis level. It is valid only while nothing but blanks and
// comments has followed it, which is how a '(' , '[' or '{' finds the name it belongs to.
struct level_word {
  std::string word;
  int32_t line = 0;
  bool file_level = false;  // began outside braces, brackets, parentheses and #defines
  bool valid = false;
};

// A parenthesis level: the word that opened it, where, and the last word
// met on it (forgotten when anything but '(' follows it).
struct paren_level {
  // Not valid when the '(' followed an operator or another bracket and not a word.
  level_word opener;
  int32_t open_line = 0;
  level_word last;
};

// A number reference in a call, waiting for the call's ')'.
struct pending_rec {
  xref_ref ref;
  int level;
  bool full;  // its text is cut: later lines add nothing
};

bool Starts(const std::string& s, const char* head) {
  return s.compare(0, strlen(head), head) == 0;
}

// A directive word: the text, then anything but an identifier character.
bool Directive_is(const std::string& d, const char* word) {
  const size_t n = strlen(word);
  return Starts(d, word) && (d.size() == n || !Ident(d[n]));
}

void Rtrim(std::string& s) {
  const size_t e = s.find_last_not_of(' ');
  s.resize(e == NPOS ? 0 : e + 1);
}

// One object serves one file. It keeps a reference to the rules, which must outlive it; Line wants
// the lines in order, and End comes once after the last.
class c_scan {
 public:
  explicit c_scan(const xref_c_rules& rules) : r_(rules) {}
  bool Line(const std::string& raw, int32_t n);
  // Writes the records still waiting for a ')'.
  bool End() {
    // Waiting records stand at level 1 or deeper, so level 0 releases them all.
    Release(0);
    return ok_;
  }

 private:
  void Directive();
  void Word_char(size_t i, word_kind kind);
  void End_word(size_t i);
  bool Arithmetic(size_t i) const;
  bool Comment_mark(size_t at) const;
  void Reference(int object, int form, size_t ws, size_t we, const std::string& word);
  void Open_paren();
  void Close_paren();
  void Release(int level);
  void Append(pending_rec& p, const std::string& add);
  char Mark() const;
  bool File_level() const { return brace_ == 0 && bracket_ == 0 && paren_ == 0 && !define_; }
  std::string Cut(const std::string& name) const { return name.substr(0, r_.name_max); }
  // Returns nothing so that a void method can leave with "return Fail(...)"; callers up the chain
  // see the failure through ok_.
  void Fail(const char* fmt, int limit) {
    Pc_printf(fmt, limit);
    ok_ = false;
  }

  const xref_c_rules& r_;
  bool ok_ = true;
  // This line.
  std::string line_;
  int32_t n_ = 0;
  size_t first_ = 0;
  std::vector<int> seen_;  // objects recorded on it (times 2, plus 1 in a comment)
  // The word being read.
  size_t ws_ = NPOS;
  // These three are settled at the word's first character and hold until End_word.
  word_kind wkind_ = CODE;
  bool wfile_ = false, warith_ = false;
  // Carried from line to line.
  int if_depth_ = 0;
  // 0 when the variant is not in force, else the #if depth that set it.
  int variant_[VARIANTS] = {};
  int brace_ = 0, bracket_ = 0, paren_ = 0;
  bool block_ = false, line_comment_ = false, string_ = false, char_ = false, define_ = false;
  std::string name_, define_name_;
  // Level 0 is the text outside parentheses, hence one more than the limit.
  paren_level levels_[XREF_MAX_PARENS + 1];
  std::vector<pending_rec> pending_;
};

bool c_scan::Line(const std::string& raw, int32_t n) {
  line_ = raw;
  // One blank for one character keeps the columns, and the tests below need to look for ' ' alone.
  for (char& c : line_)
    if (isspace(static_cast<unsigned char>(c))) c = ' ';
  n_ = n;
  seen_.clear();
  first_ = line_.find_first_not_of(' ');
  if (first_ != NPOS && r_.full) {
    // Done before the line is scanned: a record made on this line already holds its text and must
    // not receive it twice.
    std::string add = line_.substr(first_);
    Rtrim(add);
    for (pending_rec& p : pending_) Append(p, add);
  }
  bool cont = false;
  if (first_ != NPOS) {
    const size_t last = line_.find_last_not_of(' ');
    cont = line_[last] == '\\';
    // A '#' inside an open comment, literal or continued #define is ordinary text. The directive's
    // own words are still scanned below.
    if (!block_ && !line_comment_ && !string_ && !char_ && !define_ && line_[first_] == '#')
      Directive();
    for (size_t i = first_; ok_ && i < line_.size();) {
      const char c = line_[i];
      const char next = i + 1 < line_.size() ? line_[i + 1] : '\0';
      if (block_) {
        if (c == '*' && next == '/') {
          End_word(i);
          block_ = false;
          i += 2;
          continue;
        }
        Word_char(i++, COMMENT);
        continue;
      }
      if (line_comment_) {
        Word_char(i++, COMMENT);
        continue;
      }
      if (string_ || char_) {
        if (c == '\\') {  // escapes the next character; at the line end, continues the line
          End_word(i);
          // Skipping two characters keeps an escaped quote from closing the literal and the n of
          // "\nabc" from joining the word abc.
          i += 2;
        } else if (c == (string_ ? '"' : '\'')) {
          End_word(i++);
          string_ = char_ = false;
        } else {
          Word_char(i++, LITERAL);
        }
        continue;
      }
      if (Ident(c)) {
        Word_char(i++, CODE);
        continue;
      }
      End_word(i);
      if (!ok_) break;
      // Blanks leave the last word valid, so "f (" still opens with f. Comments below do the same.
      if (c == ' ' || (c == '\\' && i == last)) {
        ++i;
        continue;
      }
      if (c == '/' && (next == '*' || next == '/')) {
        (next == '*' ? block_ : line_comment_) = true;
        i += 2;
        continue;
      }
      level_word& lw = levels_[paren_].last;
      switch (c) {
        case '"': string_ = true; break;
        case '\'': char_ = true; break;
        case '(': Open_paren(); break;
        case ')': Close_paren(); break;
        case '[':
          // Names the array before its initializer: in "int tab[4] = {" the later '{' finds the
          // name set and keeps it.
          if (File_level() && lw.valid && lw.file_level) name_ = Cut(lw.word);
          ++bracket_;
          break;
        case ']':
          if (bracket_ > 0) --bracket_;
          break;
        case '{':
          // Reached without a name for a struct or enum. A function got its name at its '(' and
          // keeps it, whatever word stands before the '{'.
          if (brace_ == 0 && name_.empty() && !define_ && lw.valid && lw.file_level)
            name_ = Cut(lw.word);
          ++brace_;
          break;
        case '}':
          if (brace_ > 0) --brace_;
          // Back outside all braces, the function or table is over, and its name must not label
          // what follows.
          if (brace_ == 0 && !define_) name_.clear();
          break;
        default: break;
      }
      // Any other character parts the word from a bracket further on. Open_paren has already
      // cleared the outer level itself, and paren_ now points to the new one.
      if (c != '(') levels_[paren_].last.valid = false;
      ++i;
    }
    End_word(line_.size());
  }
  if (!cont) {
    // Without a closing backslash a literal, // comment or #define ends with its line; a block
    // comment goes on. A blank line also counts as no continuation.
    line_comment_ = string_ = char_ = define_ = false;
    define_name_.clear();
  }
  return ok_;
}

void c_scan::Directive() {
  const std::string d = line_.substr(first_);
  // Handled in both modes, since the name serves as context; the conditionals below matter to full
  // mode only. In "#define MAX(a)" the name stops at '(' and is MAX.
  if (Starts(d, "#define ")) {
    const size_t at = d.find_first_not_of(' ', 8);
    size_t end = at;
    while (end != NPOS && end < d.size() && Ident(d[end])) ++end;
    if (at != NPOS && end > at) {
      define_ = true;
      define_name_ = Cut(d.substr(at, end - at));
    }
    return;
  }
  if (!r_.full) return;
  if (Starts(d, "#ifdef ") || Starts(d, "#ifndef ")) {
    ++if_depth_;
    // Position 3 is 'n' in "#ifndef" and 'd' in "#ifdef".
    const bool ifndef = d[3] == 'n';
    const size_t at = d.find_first_not_of(' ', ifndef ? 8 : 7);
    if (at == NPOS) return;
    int slot = -1;
    for (const char* sym : {"WINDOWS_VELKOR", "ZOV_VELKOR"}) {
      const size_t n = strlen(sym);
      if (d.compare(at, n, sym) == 0 && (at + n == d.size() || d[at + n] == ' '))
        slot = (sym[0] == 'W' ? WIN_IFDEF : ZOV_IFDEF) + (ifndef ? 1 : 0);
    }
    // The outermost test wins: a nested one of the same kind must not replace its depth, or the
    // inner #endif would end the variant too early.
    if (slot >= 0 && variant_[slot] == 0) variant_[slot] = if_depth_;
  } else if (Starts(d, "#if ")) {
    // Counted only so that its #endif pairs up.
    ++if_depth_;
  } else if (Directive_is(d, "#else")) {
    // Changes go into a copy. In place, a depth moved from slot 0 to slot 1 would be met again at
    // slot 1 and moved straight back.
    int moved[VARIANTS];
    std::copy(variant_, variant_ + VARIANTS, moved);
    for (int s = 0; s < VARIANTS; ++s)
      if (if_depth_ > 0 && variant_[s] == if_depth_ && variant_[s ^ 1] == 0) {
        moved[s ^ 1] = variant_[s];
        moved[s] = 0;
      }
    std::copy(moved, moved + VARIANTS, variant_);
  } else if (Directive_is(d, "#endif")) {
    if (if_depth_ > 0) --if_depth_;
    for (int& v : variant_)
      if (v > if_depth_) v = 0;
  }
}

char c_scan::Mark() const {
  // Tested first, so 'A' wins when variants of both sides are in force.
  if (variant_[WIN_IFNDEF] || variant_[ZOV_IFDEF]) return 'A';
  if (variant_[WIN_IFDEF] || variant_[ZOV_IFNDEF]) return 'W';
  return ' ';
}

void c_scan::Word_char(size_t i, word_kind kind) {
  if (!Ident(line_[i])) {
    End_word(i);
    return;
  }
  if (ws_ != NPOS) return;
  ws_ = i;
  wkind_ = kind;
  wfile_ = File_level();
  // Only words that begin with a digit are tested, and only in full mode.
  warith_ = r_.full && isdigit(static_cast<unsigned char>(line_[i])) && Arithmetic(i);
}

// A '/' or '*' that opens or closes a comment.
bool c_scan::Comment_mark(size_t at) const {
  const char prev = at > 0 ? line_[at - 1] : '\0';
  const char next = at + 1 < line_.size() ? line_[at + 1] : '\0';
  if (line_[at] == '/') return next == '*' || next == '/' || prev == '*';
  if (line_[at] == '*') return prev == '/' || next == '/';
  return false;
}

// The digit run at i follows an operator (maybe with '=') or is followed by
// one, blanks allowed.
bool c_scan::Arithmetic(size_t i) const {
  size_t j = i;
  while (j > 0 && line_[j - 1] == ' ') --j;
  if (j > 0) {
    size_t op = j - 1;
    // In "x += 1000" the '=' steps back to '+', so the number counts as arithmetic; in "x = 1000"
    // it does not. "a <= 1000" counts too, through '<'.
    if (line_[op] == '=' && op > 0 && Arith_op(line_[op - 1])) --op;
    if (Arith_op(line_[op]) && !Comment_mark(op)) return true;
  }
  size_t k = i;
  while (k < line_.size() && isdigit(static_cast<unsigned char>(line_[k]))) ++k;
  while (k < line_.size() && line_[k] == ' ') ++k;
  // The '.' among the operators also rules out decimals such as 1000.5.
  return k < line_.size() && Arith_op(line_[k]) && !Comment_mark(k);
}

void c_scan::End_word(size_t i) {
  if (ws_ == NPOS) return;
  const size_t ws = ws_;
  // Cleared at once, so that calls with no word open do nothing.
  ws_ = NPOS;
  const std::string word = line_.substr(ws, i - ws);
  if (wkind_ == CODE) {
    // Words in comments and literals leave the level's last word alone; a number dropped below as
    // arithmetic is still recorded here.
    level_word& lw = levels_[paren_].last;
    lw.word = word;
    lw.line = n_;
    lw.file_level = wfile_;
    lw.valid = true;
  }
  if (warith_ || word.size() > r_.word_max) return;
  int form = XREF_FORM_NAME;
  const int object = r_.lookup(word, &form, r_.ctx);
  if (object >= 0) Reference(object, form, ws, i, word);
}

void c_scan::Reference(int object, int form, size_t ws, size_t we, const std::string& word) {
  const bool comment = wkind_ == COMMENT;
  if (r_.full) {
    // Object 5 gives 10 in code and 11 in a comment, so a line yields at most one record of each.
    // Repeats return before the limit is checked.
    const int key = object * 2 + (comment ? 1 : 0);
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return;
    if (seen_.size() == XREF_MAX_PER_LINE)
      return Fail("ERROR: Exceeded limit of %d Parameters Per Line\n", XREF_MAX_PER_LINE);
    seen_.push_back(key);
  }
  xref_ref ref;
  ref.object = object;
  ref.line = n_;
  ref.comment = comment;
  ref.define = define_;
  ref.mark = r_.full ? Mark() : ' ';
  ref.context = define_ ? define_name_ : !name_.empty() ? name_ : "(global)";
  ref.word = word;
  if (r_.full) {
    // A number inside a call of a function body: the call's name when the
    // call began on an earlier line.
    const bool call = form == XREF_FORM_NUMBER && brace_ > 0 && !define_ && paren_ > 0;
    std::string context;
    if (call) {
      // Walks outward past parentheses that no word opened, to the nearest named call.
      int l = paren_;
      while (l > 0 && !levels_[l].opener.valid) --l;
      // A call begun on this line already shows in the line's text and needs no prefix.
      if (l > 0 && levels_[l].opener.line < n_) context = levels_[l].opener.word + "(.. ";
      if (l == 0 && levels_[paren_].open_line < n_) context = "(.. ";
    }
    ref.text = Xref_record_text(context, line_.substr(first_), ws - first_, we - first_);
    const size_t after = line_.find_first_not_of(' ', we);
    // When ')' comes next there is nothing left to wait for and the record goes out at once.
    // Otherwise it waits at this level for the following lines.
    if (call && wkind_ == CODE && (after == NPOS || line_[after] != ')')) {
      if (pending_.size() == XREF_MAX_PENDING)
        return Fail("ERROR: Exceeded limit of %d Pending Out Lines\n", XREF_MAX_PENDING);
      pending_.push_back({ref, paren_, ref.text.size() >= XREF_TEXT_AREA});
      return;
    }
  }
  if (!r_.emit(ref, r_.ctx)) ok_ = false;
}

void c_scan::Open_paren() {
  if (paren_ == XREF_MAX_PARENS)
    return Fail("ERROR: Exceeded limit of %d Levels of Parentheses\n", XREF_MAX_PARENS + 1);
  level_word& lw = levels_[paren_].last;
  // Must run before paren_ grows, because File_level holds only at level 0.
  if (File_level() && lw.valid && lw.file_level) name_ = Cut(lw.word);
  paren_level& inner = levels_[paren_ + 1];
  // Copied before lw is cleared below. The inner slot may hold remains of an earlier parenthesis,
  // so all its parts are set.
  inner.opener = lw;
  inner.open_line = n_;
  inner.last = level_word();
  lw.valid = false;
  ++paren_;
}

void c_scan::Close_paren() {
  if (paren_ == 0) return;
  // Released while paren_ still names the closing level. In f(1000, g(1200, x)) the inner ')'
  // writes 1200 and the outer one 1000. An unmatched ')' is ignored.
  Release(paren_);
  --paren_;
}

// Writes, in the order found, the waiting records of this level and deeper.
void c_scan::Release(int level) {
  std::vector<pending_rec> keep;
  for (pending_rec& p : pending_) {
    if (p.level < level) {
      keep.push_back(p);
    } else if (ok_ && !r_.emit(p.ref, r_.ctx)) {
      ok_ = false;
    }
  }
  pending_.swap(keep);
}

void c_scan::Append(pending_rec& p, const std::string& add) {
  if (p.full || add.empty()) return;
  std::string& t = p.ref.text;
  Rtrim(t);
  t += ' ';
  t += add;
  if (t.size() > XREF_TEXT_AREA) {
    // Three characters make way for " ..", so the text is exactly XREF_TEXT_AREA long, and full
    // stops further additions.
    t = t.substr(0, XREF_TEXT_AREA - 3) + " ..";
    p.full = true;
  }
}

}  // namespace

// Fits call and line into XREF_TEXT_AREA with the word kept in view. A word near the front needs
// just the cut at the end; a later one moves the start of the line. The word positions count from
// the start of line, not of call.
std::string Xref_record_text(const std::string& call, const std::string& line, size_t word_start,
                             size_t word_end) {
  std::string s = line;
  const size_t avail = call.size() < XREF_TEXT_AREA ? XREF_TEXT_AREA - call.size() : 0;
  if (call.size() + s.size() > XREF_TEXT_AREA) {
    Rtrim(s);
    if (s.size() > avail && word_end + LONG_WORD_MARGIN > avail) {
      // Ends at the word, " .." behind it; or starts 100 before it.
      size_t start = word_end + 3 > avail ? word_end + 3 - avail : 0;
      if (start + 3 > word_start) start = word_start > 100 ? word_start - 100 : 0;
      // Three more characters are skipped to make up for the ".. " put in front.
      if (start > 0) s = ".. " + s.substr(start + 3);
    }
  }
  std::string t = call + s;
  if (t.size() > XREF_TEXT_AREA) t = t.substr(0, XREF_TEXT_AREA - 3) + " ..";
  return t;
}

bool Xref_scan_c(int handle, const xref_c_rules& rules) {
  c_scan scan(rules);
  std::string line;
  int32_t n = 0;
  char buf[65536];
  // The line buffer outlives each block read, so a line may span two blocks. A result of 0 or less
  // ends the reading.
  for (int got; (got = File_read(handle, buf, sizeof buf)) > 0;) {
    for (int k = 0; k < got; ++k) {
      const char c = buf[k];
      if (c == '\n') {
        if (!scan.Line(line, ++n)) return false;
        line.clear();
      } else if (c != '\r') {
        // As the tokenizer: an over-long line ends the file.
        if (line.size() >= TOK_LINE_MAX) {
          Pc_printf("ERROR: Input Line is too long\n");
          return scan.End();
        }
        line += c;
      }
    }
  }
  // The last line may lack its newline and is scanned here, before End writes the waiting records.
  if (!line.empty() && !scan.Line(line, ++n)) return false;
  return scan.End();
}
