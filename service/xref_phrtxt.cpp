// PHRTXT: the phrase cross-reference ../Mmi/phr.txt. Every place of the
// sources that uses a phrase or a text list, listed by id, with the longest
// line of its text in each language compared with the room it has: a screen
// field's width, or the English text's length for uses in code.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Mmi/objects/moi.h"
#include "Mmi/text/phrases.h"
#include "service/xref.h"
#include "service/xref_c_scan.h"
#include "service/xref_run.h"
#include "slib/phrase.h"
#include "win/host.h"

namespace {

constexpr int RECORD_WIDTH = 160;
constexpr size_t CONTEXT_MAX = 41;
constexpr size_t LISA_WORD_MAX = 40;
constexpr int PHRASES = MAX_PHRASE_ID;  // ids 1..4019
constexpr int OBJECTS = PHRASES + NUM_LISTS;
constexpr int NAME_COLUMN = 51;

const xref_group groups[] = {{nullptr, "*.C"},
                             {nullptr, "*.H"},
                             {"DATABASE", "DB-BUILD.TBL"},
                             {"MMI", "*.SCR"},
                             {"WIN", "WINQX.RC"}};
const char* const skipped[] = {"MO.H", nullptr};

int Object_id(int k) { return k < PHRASES ? k + 1 : FIRST_LIS + (k - PHRASES); }

// What an object's text needs: the longest line per language, English (e),
// the longest other (f), English plus its width reserve (l, 0 without one),
// and the English line that is longest.
struct measure {
  uint8_t len[NUM_LANGS] = {};
  uint8_t e = 0, f = 0, l = 0;
  std::string text;
};

struct phrtxt_ctx {
  std::vector<measure> m;                   // per object
  std::unordered_map<std::string, int> of;  // symbolic name: object
  xref_run* run = nullptr;
  const xref_file* file = nullptr;
};

uint8_t Longest_line(const char* t, std::string* line) {
  size_t best = 0, best_at = 0;
  for (size_t at = 0;;) {
    const size_t end = strcspn(t + at, "\n");
    if (end > best) best = end, best_at = at;
    if (t[at + end] == '\0') break;
    at += end + 1;
  }
  if (line) *line = std::string(t + best_at, best);
  return static_cast<uint8_t>(std::min<size_t>(best, 255));
}

measure Phrase_measure(int id) {
  measure x;
  for (int lang = 0; lang < NUM_LANGS; ++lang)
    x.len[lang] = Longest_line(Get_phrase_in_lang(id, lang), lang == 0 ? &x.text : nullptr);
  x.e = x.len[0];
  x.f = *std::max_element(x.len + 1, x.len + NUM_LANGS);
  const char mark = id <= LAST_FPH ? Phrase_width_mark(id) : 0;
  if (mark >= '0' && mark <= 'b') x.l = static_cast<uint8_t>(std::min(x.e + mark - '0', 255));
  return x;
}

// A list: per language the longest of its field-phrase items, their largest
// l and f, and the text of the item longest in English.
measure List_measure(const std::vector<measure>& m, int id) {
  measure x;
  const list_rec* rec = Get_list_rec(id);
  for (int i = 0; rec && i < rec[0]; ++i) {
    const int p = rec[2 + i];
    if (p < 1 || p > LAST_FPH) continue;
    const measure& item = m[static_cast<size_t>(p - 1)];
    if (item.len[0] > x.len[0]) x.text = item.text;
    for (int lang = 0; lang < NUM_LANGS; ++lang)
      x.len[lang] = std::max(x.len[lang], item.len[lang]);
    x.l = std::max(x.l, item.l);
    x.f = std::max(x.f, item.f);
  }
  x.e = x.len[0];
  return x;
}

// The name, blanks, then the text in double quotes, ending at column 51; a
// name and text too long for it: the text cut and ".." behind.
std::string Name_column(const std::string& name, const measure& x) {
  const int blanks = NAME_COLUMN - 2 - static_cast<int>(name.size()) - x.e;
  if (blanks >= 1) return name + std::string(static_cast<size_t>(blanks), ' ') + '"' + x.text + '"';
  const int keep = std::max(0, NAME_COLUMN - 5 - static_cast<int>(name.size()));
  return name + " \"" + x.text.substr(0, static_cast<size_t>(keep)) + "\"..";
}

// A language's letter where its text is longer than width, else '.'.
std::string Flags(const measure& x, int width) {
  std::string f;
  for (int lang = 0; lang < NUM_LANGS; ++lang) f += x.len[lang] > width ? all_langs[lang][0] : '.';
  return f;
}

std::string L_text(const measure& x) {
  char t[8];
  snprintf(t, sizeof t, "%02d", x.l);
  return x.l ? t : "..";
}

int Lookup(const std::string& w, int* form, void* p) {
  const phrtxt_ctx& c = *static_cast<const phrtxt_ctx*>(p);
  *form = XREF_FORM_NAME;
  const auto it = c.of.find(w);
  if (it != c.of.end()) return it->second;
  static const char LISA[] = "_LISA";
  const size_t n = sizeof LISA - 1;
  if (w.size() <= n || w.size() > LISA_WORD_MAX || w.compare(w.size() - n, n, LISA) != 0 ||
      c.file->upper == "LISTS.H")
    return -1;
  const auto list = c.of.find("LIS_" + w.substr(0, w.size() - n));
  return list != c.of.end() && list->second >= PHRASES ? list->second : -1;
}

bool Emit(const xref_ref& r, void* p) {
  phrtxt_ctx& c = *static_cast<phrtxt_ctx*>(p);
  const measure& x = c.m[static_cast<size_t>(r.object)];
  char rec[RECORD_WIDTH + 64];
  snprintf(rec, sizeof rec, "%-51.51s w=.. l=%-2.2s e=%02d f=%02d %-*.*s%c%-10.10s %05d %-62.62s\n",
           Name_column(r.word, x).c_str(), L_text(x).c_str(), x.e, x.f, NUM_LANGS, NUM_LANGS,
           Flags(x, x.e).c_str(), r.comment ? '/' : ' ', c.file->key.c_str(),
           static_cast<int>(r.line), r.context.c_str());
  return c.run->Add(r.object, rec, r.line);
}

std::string Word_at(const std::string& line, size_t at) {
  const size_t end = line.find(' ', at);
  return line.substr(at, end == std::string::npos ? end : end - at);
}

// Lines of fields that show a phrase or a list: the field's width against
// the text's.
bool Scan_screen(phrtxt_ctx& c, const xref_file& f) {
  std::unique_ptr<tok_reader> tok(new tok_reader);
  Tok_open(tok.get(), f.handle, nullptr);
  tok->comments = 1;
  while (Tok_next_line(tok.get()) > 0) {
    const std::string line = tok->line;
    if (line.empty() || (line[0] != 'f' && line[0] != 'v')) continue;
    size_t at = line.find(" FPH_");
    if (at == std::string::npos) at = line.find(" LIS_");
    size_t r_at, w_at, j_at;
    const std::string r = Xref_after(line, "r=", 2, 0, &r_at);
    if (at == std::string::npos || r_at == std::string::npos) continue;
    const std::string w = Xref_after(line, "w=", 2, r_at, &w_at);
    const std::string j = Xref_after(line, "j=", 1, r_at, &j_at);
    if (w_at == std::string::npos || j_at == std::string::npos) continue;
    const std::string name = Word_at(line, at + 1);
    const auto it = c.of.find(name);
    if (it == c.of.end()) continue;
    int width = atoi(w.c_str());
    if (!j.empty() && strchr(".:;?", j[0])) width -= 1;
    if (j == "O") width -= 2;
    width = std::max(width, 0);
    // The value's type, parameters and value function, when the line has them.
    std::string t, pv, gef;
    size_t t_at, p_at, g_at;
    t = Xref_after(line, "t=", 2, r_at, &t_at);
    if (t_at != std::string::npos) {
      t = line.substr(t_at - 2, 4);
      Xref_after(line, "p=", 0, t_at, &p_at);
      if (p_at != std::string::npos) {
        pv = line.substr(p_at - 2, 20);
        Xref_after(line, " GEF_", 0, p_at, &g_at);
        if (g_at != std::string::npos) gef = Word_at(line, g_at);
      }
    }
    const measure& x = c.m[static_cast<size_t>(it->second)];
    char rec[RECORD_WIDTH + 64];
    snprintf(rec, sizeof rec,
             "%-51.51s w=%02d l=%-2.2s e=%02d f=%02d %-*.*s %-12.12s r%-2.2s %-35.35s %-4.4s "
             "%-20.20s \n",
             Name_column(name, x).c_str(), width, L_text(x).c_str(), x.e, x.f, NUM_LANGS, NUM_LANGS,
             Flags(x, width).c_str(), line.c_str(), r.c_str(), gef.c_str(), t.c_str(), pv.c_str());
    if (!c.run->Add(it->second, rec, 0)) return false;
  }
  return true;
}

bool Scan(xref_run* run, const xref_file& f, void* p) {
  phrtxt_ctx& c = *static_cast<phrtxt_ctx*>(p);
  c.run = run;
  c.file = &f;
  if (f.screen) return Scan_screen(c, f);
  const xref_c_rules rules{false, CONTEXT_MAX, CONTEXT_MAX, Lookup, Emit, &c};
  return Xref_scan_c(f.handle, rules);
}

void Progress(int k, void*) {
  Set_command_line_text("PHRTXT: writing sorted output for Phrase/List %04d of %04d", k + 1,
                        OBJECTS);
}

std::string No_entries(int k, void* p) {
  const phrtxt_ctx& c = *static_cast<const phrtxt_ctx*>(p);
  const measure& x = c.m[static_cast<size_t>(k)];
  char name[64], rec[RECORD_WIDTH + 64];
  Get_moi_name(name, Object_id(k));
  snprintf(rec, sizeof rec,
           "%-51.51s w=.. l=%-2.2s e=%02d f=%02d %-*.*s (NO FILE)  00000 (no references)\n",
           Name_column(name, x).c_str(), L_text(x).c_str(), x.e, x.f, NUM_LANGS, NUM_LANGS,
           Flags(x, x.e).c_str());
  return rec;
}

}  // namespace

bool Cmd_PHRTXT() {
  phrtxt_ctx c;
  c.m.resize(OBJECTS);
  for (int k = 0; k < PHRASES; ++k) c.m[static_cast<size_t>(k)] = Phrase_measure(k + 1);
  for (int k = PHRASES; k < OBJECTS; ++k)
    c.m[static_cast<size_t>(k)] = List_measure(c.m, Object_id(k));
  Build_moi_names();
  char name[64];
  for (int k = 0; k < OBJECTS; ++k) c.of.emplace(Get_moi_name(name, Object_id(k)), k);
  const xref_tool tool{"PHRTXT",
                       "Mmi",
                       "phr.txt",
                       "phr~.txt",
                       RECORD_WIDTH,
                       groups,
                       static_cast<int>(sizeof groups / sizeof groups[0]),
                       skipped,
                       false,
                       OBJECTS,
                       Progress,
                       No_entries,
                       Scan,
                       &c};
  xref_run run(tool);
  return run.Run();
}

bool Cmd_PHRTXT(tok_reader*) { return Cmd_PHRTXT(); }
