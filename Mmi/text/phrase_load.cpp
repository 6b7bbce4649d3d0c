// Phrase files and text updates (see phrase_load.h). A load reads and checks
// the whole file before it changes anything: a file with an error, or with
// more new text than the store can still take, leaves every phrase as it was.
#include "Mmi/text/phrase_load.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/parm_def.h"
#include "Database/pnums.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_format.h"
#include "Mmi/text/phrases.h"
#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/charset.h"
#include "slib/files.h"
#include "slib/tok_reader.h"

// Replaces or updates the phrase table from a text file, and names and dates the update files.
// Load_phrases reads the file and takes a loader through Parse, Plan and Commit: lines become
// checked entries, entries become a new table beside the old one, and Commit alone writes to
// mo_phrase and the store's text. Errors travel back as message strings, empty for success. The
// change counters in phrase_store already move during Plan, so Load_phrases clears them again when
// a load fails. Escape_phrase_text and Unescape_phrase_text convert between the display text and
// the quoted form in the file.
const int this_compile_ver = DB_VERSION;
phrase_links phrase_link = {nullptr, nullptr, nullptr};

namespace {

constexpr long MAX_FILE_BYTES = 32L << 20;
constexpr int MAX_UNKNOWN_LANGS = 10;
constexpr size_t MAX_ID_NAME = 35;

struct entry {
  int lang;
  int id;            // 0: unknown id, checked and skipped
  std::string name;  // as written
  std::string raw;   // text between the quotes, continuations appended
  std::string text;  // display-set text
  char mark;         // English field phrase width mark '0'.., 0 none
};

struct load_error {
  std::string msg;
};

bool Read_file(const char* path, std::string* out) {
  const int f = File_open(path, FILE_RDONLY);
  if (f < 0) return false;
  out->clear();
  char buf[65536];
  int n;
  // Reading stops only once the limit has been passed, so Load_phrases can see that the file is
  // too large instead of taking a cut one.
  while ((n = File_read(f, buf, sizeof buf)) > 0 &&
         static_cast<long>(out->size()) <= MAX_FILE_BYTES)
    out->append(buf, static_cast<size_t>(n));
  File_close(f);
  return true;
}

std::string Fmt(const char* fmt, const char* a, const char* b = "", const char* c = "") {
  char buf[LOG_LINE_MAX];
  // Goes through the checked formatter, which cuts a long message to the size of the log line.
  Phrase_format(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

bool Has_escape(const std::string& raw, const char* letters) {
  for (size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] != '\\') continue;
    // In a raw text of two backslashes and an n, the pair is one escaped backslash and the n is an
    // ordinary letter.
    if (strchr(letters, raw[i + 1])) return true;
    ++i;  // an escaped character is never the start of another escape
  }
  return false;
}

bool Ends_in_newline(const std::string& raw) {
  size_t n = 0;  // backslashes before the final 'n'
  if (raw.size() < 2 || raw.back() != 'n') return false;
  for (size_t i = raw.size() - 1; i-- > 0 && raw[i] == '\\';) ++n;
  // An odd number of backslashes means that the last one belongs to the n: one before it is a
  // newline, two are a backslash followed by an n.
  return n % 2 == 1;
}

char Mark_of(const char* text) {
  // The width mark lies behind the text's terminator as '|' and one character, so the text itself
  // still reads as a plain C string.
  const char* m = text + strlen(text) + 1;
  return m[0] == '|' ? m[1] : 0;
}

// Holds the state of one load. Parse fills entries_, Plan builds table_ and arena_ from them, and
// Commit installs both, so the calls must come in this order and Commit only after the other two
// returned "". The path is kept as a pointer and must outlive the loader.
class loader {
 public:
  loader(const char* path, int whole) : path_(path), whole_(whole) {}

  // Parses and checks the whole file; throws nothing, returns an error text or "".
  std::string Parse(const char* text) {
    auto r = std::make_unique<tok_reader>();
    Tok_open(r.get(), -1, text);
    r->comments = 1;
    strcpy(r->whitespace, " \t\n\r\v\f=;,()[]{}");
    strcpy(r->special, "|");
    // expect_cont is set while the last multi-line phrase ends in a newline; the next line with
    // content must then start with "...".
    bool expect_cont = false, mph_seen = false;
    std::string group;  // id of the phrase being read (whole file)
    bool seen[NUM_LANGS] = {};
    for (;;) {
      // A result of 0 stands for the end of the text or for a line that is too long; too_long
      // tells them apart.
      if (Tok_next_line(r.get()) == 0) {
        if (r->too_long) return Fmt("ERROR: Input line too long in %s\n", path_);
        break;
      }
      const std::string line = r->line;
      const std::string first = Tok_next(r.get());
      if (first.empty()) continue;
      if (first == "...") {
        if (entries_.empty() || !expect_cont) {
          if (!entries_.empty() && entries_.back().name.rfind("FPH_", 0) == 0)
            return Fmt("ERROR: Phrase %s is not \"MPH_\" so \"...\" is invalid\n",
                       entries_.back().name.c_str());
          return Fmt(
              "ERROR: Line before \"...\" must end with \"\\n\" in %s\n  The offending line is: "
              "%s\n",
              path_, line.c_str());
        }
        entry& e = entries_.back();
        std::string raw;
        std::string err = Text(r.get(), e, &raw);
        if (!err.empty()) return err;
        e.raw += raw;
        // Tested on the joined text, so a continuation that ends in a newline itself asks for
        // another one.
        expect_cont = Ends_in_newline(e.raw);
        if (*Tok_next(r.get()))
          return Fmt(
              "ERROR: Field Phrase (%s) contains uncommented info in %s.\n"
              "   Only '|' is allowed, at the end of the English Phrase.\n",
              e.name.c_str(), path_);
        continue;
      }
      if (expect_cont)
        return Fmt(
            "ERROR: Expecting \"...\" on line after \"\\n\" in %s\n  The offending line is: %s\n",
            path_, line.c_str());
      if (first.size() != 3)
        return Fmt("ERROR: Invalid Lang ID (%s) in %s\n", first.c_str(), path_);
      int lang = 0;
      while (lang < NUM_LANGS && first != all_langs[lang]) ++lang;
      if (lang == NUM_LANGS) {
        // Lines of an unknown language are skipped and each code is noted once for the report; the
        // eleventh different code ends the load.
        bool known = false;
        for (const std::string& u : unknown_) known = known || u == first;
        if (!known) {
          if (static_cast<int>(unknown_.size()) == MAX_UNKNOWN_LANGS)
            return Fmt("ERROR: Too many unknown Lang IDs in %s:\n   %s %s\n", path_,
                       Unknown_list().c_str(), first.c_str());
          unknown_.push_back(first);
        }
        continue;
      }
      entry e = {lang, 0, Tok_next(r.get()), "", "", 0};
      const bool fph = e.name.rfind("FPH_", 0) == 0, mph = e.name.rfind("MPH_", 0) == 0;
      if (!fph && !mph) return Fmt("ERROR: Invalid Phrase ID (%s) in %s\n", e.name.c_str(), path_);
      // The four characters of the prefix do not count towards the limit.
      if (e.name.size() - 4 > MAX_ID_NAME)
        return Fmt("ERROR: Phrase ID (%s) is too long in %s\n", e.name.c_str(), path_);
      if (fph && mph_seen)
        return Fmt("ERROR: %s comes after \"MPH_..\" phrase(s) in %s\n", e.name.c_str(), path_);
      mph_seen = mph_seen || mph;
      // A name that is not found gives id 0. The entry is still kept, so its syntax is checked and
      // its language counts as seen.
      e.id = Find_moi_by_name(e.name.c_str());
      // In a whole file each phrase starts with its English line. The other languages follow under
      // the same name, each at most once and in any order.
      if (whole_) {
        if (lang == 0) {
          group = e.name;
          for (bool& s : seen) s = false;
        } else if (group.empty() || seen[lang]) {
          return Fmt("ERROR: Unexpected Foreign Phrase ID (%s %s) in %s\n", first.c_str(),
                     e.name.c_str(), path_);
        } else if (e.name != group) {
          return Fmt("ERROR: Foreign Phrase ID (%s) doesn't match English ID in %s\n",
                     e.name.c_str(), path_);
        }
        seen[lang] = true;
      }
      std::string err = Text(r.get(), e, &e.raw);
      if (!err.empty()) return err;
      // Taken before the next token is read, so that the distance from the closing quote to the
      // '|' can be measured.
      const int text_end = r->tok_pos;
      const std::string after = Tok_next(r.get());
      if (after == "|" && lang == 0 && fph) {
        int blanks = r->tok_start - text_end;
        // Three blanks give '3', twelve give '<' (48 + 12), and from fifty on the mark stays 'b'.
        e.mark = static_cast<char>('0' + (blanks > 50 ? 50 : blanks));
      }
      // The last test takes another token from the line, so it must stay behind the check that the
      // '|' is allowed here.
      if ((after == "|" && !(lang == 0 && fph)) || (after != "|" && !after.empty()) ||
          (after == "|" && *Tok_next(r.get())))
        return Fmt(
            "ERROR: Field Phrase (%s) contains uncommented info in %s.\n"
            "   Only '|' is allowed, at the end of the English Phrase.\n",
            e.name.c_str(), path_);
      expect_cont = mph && Ends_in_newline(e.raw);
      entries_.push_back(std::move(e));
    }
    if (expect_cont) return Fmt("ERROR: Final Phrase ends with \"\\n\" in %s\n", path_);
    // Conversion waits until here because a text is complete only when its continuation lines have
    // been joined.
    return Convert();
  }

  // Works out the new table on a copy; "" when it fits the store.
  std::string Plan() {
    // Entries that the file does not mention keep their old pointers through this copy.
    table_.assign(mo_phrase, mo_phrase + NUM_LANGS * NUM_PHRASES);
    size_t need = 0;
    int group = -1;
    bool seen[NUM_LANGS] = {};
    for (const entry& e : entries_) {
      if (whole_ && e.lang == 0) {
        // A new English line closes the phrase before it. Only now is it known which languages had
        // no line, and the English text they take over is already planned.
        Fill_group(group, seen);
        group = e.id;
        for (bool& s : seen) s = false;
      }
      seen[e.lang] = true;
      if (e.id == 0) continue;
      need += Apply(e);
      // Checks the sum of the new texts so far; Commit relies on this and copies without a check
      // of its own.
      if (need > Phrase_store_free())
        return Fmt("ERROR: Phrase Buffer full at %s in %s\n", e.name.c_str(), path_);
    }
    // The last phrase has no English line after it to close it. In an update, group is still -1
    // and nothing is filled.
    Fill_group(group, seen);
    return "";
  }

  // Moves the planned texts into the store and installs the table.
  void Commit() {
    std::unordered_map<const char*, const char*> moved;
    for (const std::string& s : arena_) {
      memcpy(phrase_store.mo_bufloc, s.data(), s.size());
      moved[s.data()] = phrase_store.mo_bufloc;
      phrase_store.mo_bufloc += s.size();
    }
    for (size_t i = 0; i < table_.size(); ++i) {
      // The table mixes pointers into the old texts with pointers into arena_; only the latter are
      // found here and exchanged for their place in the store.
      auto it = moved.find(table_[i]);
      mo_phrase[i] = it == moved.end() ? table_[i] : it->second;
    }
  }

  std::string Unknown_list() const {
    std::string s;
    for (const std::string& u : unknown_) s += (s.empty() ? "" : " ") + u;
    return s;
  }
  int unknown_count() const { return static_cast<int>(unknown_.size()); }

 private:
  // Reads the quoted text token of an entry into raw (without the quotes).
  std::string Text(tok_reader* r, const entry& e, std::string* raw) {
    const std::string t = Tok_next(r);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
      return Fmt("ERROR: Phrase (%s) has an invalid Text Syntax in %s\n", e.name.c_str(), path_);
    *raw = t.substr(1, t.size() - 2);
    const bool field = e.name.rfind("FPH_", 0) == 0;
    // No phrase may contain the escapes \0, \r or \x; a field phrase may not contain \n or \t
    // either.
    if (Has_escape(*raw, "0rx") || (field && Has_escape(*raw, "nt")))
      return Fmt("ERROR: Phrase (%s) contains invalid character(s) in %s\n", e.name.c_str(), path_);
    return "";
  }

  // Unescapes and converts every text; checks empty English texts and formats.
  std::string Convert() {
    for (entry& e : entries_) {
      // The quotes are put back because Unescape_phrase_text resolves escapes only in a text that
      // starts with one.
      std::string q = "\"" + e.raw + "\"";
      std::vector<char> buf(q.begin(), q.end());
      buf.push_back('\0');
      const bool high = Unescape_phrase_text(buf.data());
      std::string t = buf.data();
      if (high) {
        std::vector<char> out(t.size() * 2 + 2);
        size_t n = 0;
        Utf8_to_display_text(t.c_str(), e.lang, out.data(), &n, out.size());
        t.assign(out.data(), n);
      }
      // An empty text is allowed in the other languages, where Apply makes it stand for the
      // English one.
      if (e.lang == 0 && t.empty())
        return Fmt(
            "ERROR: English Phrase (%s) is empty in %s.\n   English phrases must contain some "
            "text.\n",
            e.name.c_str(), path_);
      // Callers pass arguments that suit the original phrase, so order and kinds must stay the
      // same. For "%d of %s" (IS), "%5d: %s" is accepted and "%s: %d" (SI) refused. An unknown id
      // has no original to compare with.
      if (e.id > 0 && !t.empty() &&
          Format_signature(t.c_str()) != Format_signature(mo_phorig[e.id]))
        return Fmt("ERROR: Phrase (%s) changes its format specifiers in %s\n", e.name.c_str(),
                   path_);
      e.text = std::move(t);
    }
    return "";
  }

  void Set(int lang, int id, const char* p) {
    const char*& slot = table_[lang * NUM_PHRASES + id];
    // A slot that already has this pointer does not count as a change.
    if (slot == p) return;
    slot = p;
    ++phrase_store.phrase_changes[lang];
  }

  // Languages without a line of their own for a phrase show its English text.
  void Fill_group(int id, const bool seen[NUM_LANGS]) {
    // Covers -1, no phrase begun yet, and 0, an unknown id.
    if (id <= 0) return;
    for (int l = 1; l < NUM_LANGS; ++l)
      if (!seen[l]) Set(l, id, table_[id]);
  }

  // Store bytes the entry costs.
  size_t Apply(const entry& e) {
    // The pointer from before the change; the loop at the end needs it to find the languages that
    // shared it.
    const char* cur = table_[e.lang * NUM_PHRASES + e.id];
    if (e.lang != 0 && e.text.empty()) {
      Set(e.lang, e.id, table_[e.id]);
      return 0;
    }
    // The same text costs no store space. In English the width mark must be the same too, since it
    // is stored with the text.
    if (e.text == cur && (e.lang != 0 || Mark_of(cur) == e.mark)) return 0;
    std::string s = e.text;
    s.push_back('\0');
    // "Set" with mark '3' takes six bytes: three letters, the terminator, '|' and '3'.
    if (e.mark) s += std::string("|") + e.mark;
    arena_.push_back(std::move(s));
    const char* p = arena_.back().data();
    Set(e.lang, e.id, p);
    // In an update the languages that showed the old English text follow to the new one. They are
    // known by the shared pointer, so a translation that merely reads the same stays as it is.
    if (!whole_ && e.lang == 0)
      for (int l = 1; l < NUM_LANGS; ++l)
        if (table_[l * NUM_PHRASES + e.id] == cur) Set(l, e.id, p);
    return arena_.back().size();
  }

  const char* path_;
  int whole_;
  std::vector<entry> entries_;
  std::vector<std::string> unknown_;
  std::vector<const char*> table_;
  // A deque, because push_back leaves its elements in place: table_ points into these strings, and
  // a growing vector would move them.
  std::deque<std::string> arena_;
};

void Report(const loader& l) {
  Log_printf("Number of phrases changed:\n");
  for (int i = 0; i < NUM_LANGS; ++i)
    Log_printf("  %s: %d\n", all_langs[i], phrase_store.phrase_changes[i]);
  if (l.unknown_count() > 0)
    Log_printf("WARNING: Unknown Lang ID%s ignored:\n   %s\n", l.unknown_count() > 1 ? "s" : "",
               l.Unknown_list().c_str());
}

}  // namespace

// Returns -1 when there is no path or the file cannot be opened, 1 when the content is refused and
// 0 when it was loaded.
int Load_phrases(const char* path, int whole) {
  std::string text;
  if (path == nullptr || !Read_file(path, &text)) return -1;
  Get_phrase_in_lang(0, 0);  // the table exists before a load changes it
  for (int& c : phrase_store.phrase_changes) c = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) {
    Log_printf(
        "ERROR: 1st 3 bytes of %s must be UTF8 signature EF BB BF\n"
        "*** Reload aborted, with no changes made ***\n",
        path);
    return 1;
  }
  if (static_cast<long>(text.size()) > MAX_FILE_BYTES) {
    Log_printf("ERROR: %s is larger than %ld bytes\n*** Reload aborted ***\n", path,
               MAX_FILE_BYTES);
    return 1;
  }
  if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
  loader l(path, whole);
  // Skips the three signature bytes checked above.
  std::string err = l.Parse(text.c_str() + 3);
  if (err.empty()) err = l.Plan();
  if (!err.empty()) {
    // Plan may have counted changes before it met the error, and the report must show none.
    for (int& c : phrase_store.phrase_changes) c = 0;
    Log_printf("%s", err.c_str());
    Log_printf("*** Reload aborted ***\n");
    Report(l);
    return 1;
  }
  l.Commit();
  Log_printf("%s", whole ? "Phrases reloaded.\n" : "Phrase Text updated.\n");
  Report(l);
  // Called only when the language now shown has changed texts; the links are optional and may be
  // null.
  if (phrase_store.phrase_changes[Current_language()] > 0 && phrase_link.current_changed)
    phrase_link.current_changed();
  if (!whole) {
    const int32_t t = Note_text_update_time();
    // Element 4 takes the update file's time once an update has been loaded; Note_text_update_time
    // puts the same time in element 3.
    Gl_putval(t, syst_uconn_vals, phrase_link.uconn ? phrase_link.uconn() : 1, 4);
  }
  if (phrase_link.loaded) phrase_link.loaded();
  return 0;
}

char* Make_text_update_name(char* dst, int n) {
  dst[0] = '\0';
  // 12034 gives "tx12_034.upd". A number outside 1..99999 leaves the name empty; dst must hold 16
  // bytes.
  if (n > 0 && n <= 99999) snprintf(dst, 16, "tx%02d_%03d.upd", n / 1000, n % 1000);
  return dst;
}

char* Make_text_update_path(char* dst, size_t size, int n) {
  char name[16];
  if (size == 0) return dst;
  dst[0] = '\0';
  if (*Make_text_update_name(name, n)) snprintf(dst, size, "%s%s", Device_dir(), name);
  return dst;
}

int32_t Note_text_update_time() {
  char path[DB_PATH_SIZE + 32];
  Make_text_update_path(path, sizeof path, this_compile_ver);
  // Without a path for this version the time is 0, and that is stored as well.
  const int32_t t = path[0] ? static_cast<int32_t>(File_mtime_local(path)) : 0;
  Gl_putval(t, syst_uconn_vals, phrase_link.uconn ? phrase_link.uconn() : 1, 3);
  return t;
}

const char* Escape_phrase_text(char* dst, size_t size, const char* src, int whole) {
  constexpr size_t MAX_TEXT = 496;
  std::string o = "\"";
  const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
  // The limit is tested before each character, so the last one may go a few bytes beyond it. The
  // returned pointer shows where the next piece starts.
  while (*p && o.size() - 1 < MAX_TEXT) {
    const unsigned char c = *p;
    char u[4];
    int n = 0;
    if (c == '\t') o += "\\t", ++p;
    else if (c == '\n') {
      o += "\\n";
      ++p;
      // With whole 0 a piece ends after its newline, as the "..." lines of a phrase file need:
      // "A", newline, "B" gives "A\n" in quotes and a pointer to the B.
      if (!whole) break;
    } else if (c == '"') o += "\\\"", ++p;
    else if (c == '\\') o += "\\\\", ++p;
    else if (Is_lead_byte(c) && p[1]) {
      // Reached only when a second byte follows, so a lead byte at the end never carries p past
      // the terminator.
      n = Put_utf8(u, sizeof u, Code_point_of(c, p[1]));
      o.append(u, n);
      p += 2;
    } else if (c > 127 || c == CS_PLUS_MINUS) {
      // A single byte above 127 is used as its own code point; only the plus-minus sign is looked
      // up.
      n = Put_utf8(u, sizeof u, c == CS_PLUS_MINUS ? Special_code_point(c) : c);
      o.append(u, n);
      ++p;
    } else {
      o += static_cast<char>(c);
      ++p;
    }
  }
  o += "\"";
  if (size > 0) snprintf(dst, size, "%s", o.c_str());
  return reinterpret_cast<const char*>(p);
}

bool Unescape_phrase_text(char* buf) {
  // Works in place: an escape of two characters becomes one, so the write position never overtakes
  // the read position.
  char* w = buf;
  if (buf[0] == '"') {
    const char* r = buf + 1;
    while (*r && *r != '"') {
      if (*r == '\\' && r[1]) {
        const char e = r[1];
        r += 2;
        // An escaped 0 ends the text; other letters than n and t stand for themselves, which
        // resolves \" and the double backslash.
        if (e == '0') break;
        *w++ = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        continue;
      }
      *w++ = *r++;
    }
    *w = '\0';
  }
  // The result tells Convert whether the text has bytes above 127 and so must go through the UTF-8
  // conversion.
  for (const char* p = buf; *p; ++p)
    if (static_cast<unsigned char>(*p) > 127) return true;
  return false;
}
