// wren: a field-reference tool of the project's own, for scripts and tests.
// It links to the program whose main window class it is given (LCDQX for
// the unit, LCDJX for a remote window) over that program's socket in the
// settings directory, as the tool's window "Field Reference Dialog" of the
// standard dialog class, answers every message with 1, and runs commands:
//
//   wren [--wait SECONDS] [--stall-after N] [--die-after N] [-e "commands"] CLASS [script]
//
// Without commands it asks for the tables, switches live tracking on and
// prints every field report until the program goes: what Load Wren starts.
// --wait: how long to try to link while the program is not there yet
// (default 10). --stall-after N: after N messages it stops reading and
// answering (a tool that hangs); --die-after N: after N messages it ends at
// once, killed.
//
// Commands, one a line (or separated by ';' with -e):
//   tables [SECONDS]   ask for the tables and check and summarise them (the
//                      program's whole sequence arrives in order; at most
//                      SECONDS, default 60)
//   track on|off       live tracking on or off
//   goto ID KIND INDEX go to a field: screen object id (or NN-NNNN once the
//                      tables are here), kind s, f or v, index
//   send KIND PARAM [HEX]  any message: its kind, parameter and bytes
//   reload             the program reloads phrases.tbl
//   listen SECONDS     print what arrives for that long (0: until the
//                      program goes)
//   field [SECONDS]    wait for the next field report (default 10): fails
//                      when none comes
//   quit
// Every message that arrives outside a table sequence is printed: "field
// SCN_NN_NNNN (id) kind index" with the screen's title and field counts
// when its block came with it, "language N", the text store and phrase
// table after a phrase load, or its kind, parameter and size. A table
// sequence is summarised when its last message (the field report) arrives.
//
// Exit: 0 when every command held, 1 when a check or a wait for a field
// failed, 2 on a usage error, 3 when it could not link.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/ipc_tool.h"
#include "service/wren.h"

namespace {

constexpr uint32_t ANSWER_WAIT_MS = 30000;  // the program may be busy sending tables
constexpr uint32_t DEFAULT_LINK_WAIT_S = 10;
constexpr int DEFAULT_TABLES_S = 60;
constexpr int DEFAULT_FIELD_S = 10;
constexpr int STALL_MAX_S = 600;
constexpr int OBJECT_KINDS = 12;
constexpr int LANGS = 8;
// Pairs of kind 41: the text lists' and the screens' ids.
constexpr int SCN_PAIR = 7, LIS_PAIR = 8;
constexpr int PNUMS = 8900;
const char* const kind_prefix[OBJECT_KINDS] = {"FPH", "MPH", "VIF", "GEF", "PUF", "ICO",
                                               "SCN", "LIS", "ARF", "ENF", "KEF", "EXF"};

tool_client tool;
uint64_t received = 0;
uint64_t stall_after = 0, die_after = 0;
bool failed = false;
volatile sig_atomic_t stopped = 0;

uint32_t U16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? b[at] | b[at + 1] << 8 : 0;
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? U16(b, at) | U16(b, at + 2) << 16 : 0;
}
std::string Text(const std::vector<uint8_t>& b, size_t at, size_t n) {
  std::string s;
  for (size_t i = at; i < at + n && i < b.size() && b[i]; ++i) s += static_cast<char>(b[i]);
  return s;
}
// The zero-ended texts of a block.
std::vector<std::string> Names(const std::vector<uint8_t>& b) {
  std::vector<std::string> out;
  std::string cur;
  for (uint8_t c : b) {
    if (c) {
      cur += static_cast<char>(c);
      continue;
    }
    out.push_back(cur);
    cur.clear();
  }
  return out;
}

void Check(bool ok, const std::string& what) {
  if (ok) return;
  printf("check failed: %s\n", what.c_str());
  failed = true;
}

// What one table sequence brought.
struct tables_rec {
  bool collecting = false;
  bool complete = false;
  std::vector<std::pair<int, int>> order;    // kind, parameter of each message
  std::map<int, std::vector<uint8_t>> kept;  // kinds 1, 2, 21, 22, 41, 42, 81, 84 by kind
  std::vector<uint8_t> field;
  std::map<int, std::vector<std::string>> names;  // kind 61 by parameter
  size_t fph_size[LANGS] = {};
  size_t store_size = 0;
  std::map<int, std::vector<uint8_t>> lists, screens;
};
tables_rec tables;

// The first and last id of pair n of kind 41 (0, -1 before it came).
std::pair<int, int> Id_range(int n) {
  const auto it = tables.kept.find(WREN_MOI_RANGES);
  if (it == tables.kept.end() || it->second.size() < 4u * (n + 1)) return {0, -1};
  return {static_cast<int>(U16(it->second, 4 * n)), static_cast<int>(U16(it->second, 4 * n + 2))};
}
// Screen names by id, from the last tables (empty before).
std::map<int, std::string> screen_name;
std::map<std::string, int> screen_of_number;

std::string Screen_label(int id) {
  const auto it = screen_name.find(id);
  return it == screen_name.end() ? "screen " + std::to_string(id) : "SCN_" + it->second;
}

void Print_field(const std::vector<uint8_t>& b) {
  if (b.size() < 4) {
    printf("field report of %zu bytes (short)\n", b.size());
    failed = true;
    return;
  }
  const int id = static_cast<int>(U16(b, 0));
  const char kind = static_cast<char>(b[2]);
  printf("field %s (%d) %c %d", Screen_label(id).c_str(), id, kind ? kind : '-', b[3]);
  if (b.size() > 4) {
    const int F = b[4 + 12], V = b[4 + 13];
    const size_t want = 4 + 64 + 32u * V + 8u * F;
    printf(" with its screen \"%s\" V %d F %d%s", Text(b, 4 + 28, 35).c_str(), V, F,
           b.size() == want ? "" : " (size does not match its fields)");
    if (b.size() != want) failed = true;
  }
  printf("\n");
}

// Every address of the phrase table lies in a range of kind 2, or in the
// built-in menu texts (block 10): the number that does not.
int Addresses_outside(const std::vector<uint8_t>& table, const std::vector<uint8_t>& ranges) {
  int outside = 0;
  for (size_t at = 0; at + 4 <= table.size(); at += 4) {
    const uint32_t a = U32(table, at);
    if (a == 0 || a >> 24 == 10) continue;
    bool in = false;
    for (size_t r = 0; r + 12 <= ranges.size() && !in; r += 12)
      in = a >= U32(ranges, r) && a < U32(ranges, r + 4);
    outside += !in;
  }
  return outside;
}

void Summarise() {
  const tables_rec& t = tables;
  // The order: 1, 2, 21, 22, 41, 42, 61 x 12, 81, 82 x 8, 83, 84, 101 x
  // lists, 102 x screens, 141.
  std::vector<std::pair<int, int>> want = {{WREN_HELLO, 1},       {WREN_RANGES, 9},
                                           {WREN_PNUM_MAP, 0},    {WREN_PARM_NAMES, -1},
                                           {WREN_MOI_RANGES, 13}, {WREN_LANGS, -1}};
  for (int k = 1; k <= OBJECT_KINDS; ++k) want.push_back({WREN_MOI_NAMES, k});
  want.push_back({WREN_CHAR_TABLE, 0});
  for (int l = 0; l < LANGS; ++l) want.push_back({WREN_FPH_BLOCK, l});
  want.push_back({WREN_TEXT_STORE, 8});
  want.push_back({WREN_PHRASE_TABLE, 0});
  for (int id = Id_range(LIS_PAIR).first; id <= Id_range(LIS_PAIR).second; ++id)
    want.push_back({WREN_LIST, id});
  for (int id = Id_range(SCN_PAIR).first; id <= Id_range(SCN_PAIR).second; ++id)
    want.push_back({WREN_SCREEN, id});
  want.push_back({WREN_FIELD, 0});
  size_t same = 0;
  while (same < want.size() && same < t.order.size() && t.order[same].first == want[same].first &&
         (want[same].second < 0 || t.order[same].second == want[same].second))
    ++same;
  printf("tables: %zu messages", t.order.size());
  if (same == want.size() && t.order.size() == want.size()) {
    printf(", every kind in order\n");
  } else {
    printf(", out of order from message %zu\n", same + 1);
    failed = true;
  }
  std::map<int, int> count;
  for (const auto& m : t.order) count[m.first]++;
  printf("counts:");
  for (const auto& c : count) printf(" %d x%d", c.first, c.second);
  printf("\n");

  const auto kept = [&](int kind) -> const std::vector<uint8_t>& {
    static const std::vector<uint8_t> none;
    const auto it = t.kept.find(kind);
    return it == t.kept.end() ? none : it->second;
  };
  const std::vector<uint8_t>& hello = kept(WREN_HELLO);
  Check(hello.size() == 56, "kind 1 is 56 bytes");
  printf("kind 1: version %u, class \"%s\", title \"%s\"\n", U32(hello, 0),
         Text(hello, 4, 12).c_str(), Text(hello, 16, 40).c_str());
  const std::vector<uint8_t>& ranges = kept(WREN_RANGES);
  Check(ranges.size() == 108, "kind 2 is 108 bytes");
  printf("kind 2: field-phrase blocks");
  for (int l = 0; l < LANGS; ++l) {
    const uint32_t len = U32(ranges, 12 * l + 4) - U32(ranges, 12 * l);
    printf(" %u", len);
    Check(len == t.fph_size[l], "kind 82 of language " + std::to_string(l) + " fills its range");
  }
  const uint32_t store_len = U32(ranges, 100) - U32(ranges, 96);
  printf(", text store %u bytes\n", store_len);
  Check(store_len == t.store_size, "kind 83 fills its range");
  const std::vector<uint8_t>& map = kept(WREN_PNUM_MAP);
  Check(map.size() == 2 * PNUMS, "kind 21 is 17800 bytes");
  int used = 0;
  for (size_t i = 0; i + 2 <= map.size(); i += 2) used += static_cast<int16_t>(U16(map, i)) >= 0;
  const std::vector<uint8_t>& parm_names = kept(WREN_PARM_NAMES);
  const std::vector<std::string> pn = Names(parm_names);
  int parm_param = 0;
  for (const auto& m : t.order)
    if (m.first == WREN_PARM_NAMES) parm_param = m.second;
  printf("kind 21: %d parameter numbers in use; kind 22: %zu names in %zu bytes (parameter %d)\n",
         used, pn.size(), parm_names.size(), parm_param);
  Check(static_cast<int>(pn.size()) == parm_param, "kind 22 holds as many names as it says");
  Check(static_cast<int>(pn.size()) == used, "every number in use has a name");
  const std::vector<uint8_t>& moi = kept(WREN_MOI_RANGES);
  Check(moi.size() == 52, "kind 41 is 52 bytes");
  printf("kind 41: objects %u..%u; kind 61:", U16(moi, 0), U16(moi, 2));
  for (int k = 1; k <= OBJECT_KINDS; ++k) {
    const auto it = t.names.find(k);
    const size_t n = it == t.names.end() ? 0 : it->second.size();
    const uint32_t first = k == 1 ? 0 : U16(moi, 4 * k), last = U16(moi, 4 * k + 2);
    printf(" %s %zu", kind_prefix[k - 1], n);
    Check(n == last - first + 1, std::string("kind 61 names every ") + kind_prefix[k - 1]);
  }
  printf("\n");
  const std::vector<uint8_t>& langs = kept(WREN_LANGS);
  int lang_param = 0;
  for (const auto& m : t.order)
    if (m.first == WREN_LANGS) lang_param = m.second;
  Check(langs.size() == 32 && (lang_param & 0xFF00) == 0x8600, "kind 42 is 32 bytes of 0x86nn");
  printf("kind 42: language %d of", lang_param & 0xFF);
  for (int l = 0; l < LANGS; ++l) printf(" %s", Text(langs, 4 * l, 4).c_str());
  printf("; kind 81: %zu bytes\n", kept(WREN_CHAR_TABLE).size());
  Check(kept(WREN_CHAR_TABLE).size() == 768, "kind 81 is 768 bytes");
  const std::vector<uint8_t>& table = kept(WREN_PHRASE_TABLE);
  Check(table.size() == 8 * 4020 * 4, "kind 84 is 128640 bytes");
  const int outside = Addresses_outside(table, ranges);
  printf("kind 84: %zu addresses, %d outside every block\n", table.size() / 4, outside);
  Check(outside == 0, "every phrase address lies in a block");
  int bad_lists = 0;
  for (const auto& l : t.lists) bad_lists += l.second.size() != 4 + 2 * U16(l.second, 0);
  printf("kind 101: %zu lists\n", t.lists.size());
  Check(bad_lists == 0, "every list is 4 + 2n bytes");
  size_t largest = 0, fields = 0;
  int largest_id = 0, bad_blocks = 0;
  for (const auto& s : t.screens) {
    const std::vector<uint8_t>& b = s.second;
    const int F = b.size() > 13 ? b[12] : 0, V = b.size() > 13 ? b[13] : 0;
    bad_blocks += b.size() != 64 + 32u * V + 8u * F || b.size() > WREN_SCREEN_BLOCK_MAX;
    char number[16];
    snprintf(number, sizeof number, "%02u_%04u", b.size() > 11 ? b[9] : 0, U16(b, 10));
    bad_blocks += screen_name.count(s.first) && screen_name[s.first] != number;
    fields += static_cast<size_t>(V + F);
    if (b.size() > largest) largest = b.size(), largest_id = s.first;
  }
  printf("kind 102: %zu screen blocks, %zu fields, the largest %zu bytes (%s)\n", t.screens.size(),
         fields, largest, Screen_label(largest_id).c_str());
  Check(bad_blocks == 0, "every screen block is 64 + 32V + 8F bytes and names its screen");
  printf("kind 141: ");
  Print_field(t.field);
  printf("checks: %s\n", failed ? "some failed" : "all hold");
}

bool Answer(uint32_t value) {
  uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return Tool_client_write(&tool, Tool_code(TOOL_KIND_ANSWER, 0), b, sizeof b, ANSWER_WAIT_MS);
}

// A message of the program: kept or printed, then answered.
bool Handle(uint32_t code, std::vector<uint8_t>& data) {
  ++received;
  if (die_after && received >= die_after) {
    fflush(stdout);
    raise(SIGKILL);
  }
  if (stall_after && received >= stall_after) {
    printf("stalled after %llu messages\n", static_cast<unsigned long long>(received));
    fflush(stdout);
    for (int s = 0; s < STALL_MAX_S && !stopped; ++s) sleep(1);
    exit(0);
  }
  const int kind = Tool_kind(code), param = Tool_param(code);
  tables_rec& t = tables;
  if (kind == WREN_HELLO) {
    t = tables_rec{};
    t.collecting = true;
  }
  if (t.collecting) {
    t.order.push_back({kind, param});
    switch (kind) {
      case WREN_MOI_NAMES: t.names[param] = Names(data); break;
      case WREN_FPH_BLOCK:
        if (param < LANGS) t.fph_size[param] = data.size();
        break;
      case WREN_TEXT_STORE: t.store_size = data.size(); break;
      case WREN_LIST: t.lists[param] = data; break;
      case WREN_SCREEN: t.screens[param] = data; break;
      case WREN_FIELD: t.field = data; break;
      default: t.kept[kind] = data; break;
    }
    if (kind == WREN_MOI_NAMES && param == SCN_PAIR) {
      screen_name.clear();
      screen_of_number.clear();
      const std::vector<std::string>& n = t.names[SCN_PAIR];
      const int first = Id_range(SCN_PAIR).first;
      for (size_t i = 0; i < n.size(); ++i) {
        screen_name[first + static_cast<int>(i)] = n[i];
        std::string number = n[i];
        for (char& c : number)
          if (c == '_') c = '-';
        screen_of_number[number] = first + static_cast<int>(i);
      }
    }
    if (kind == WREN_FIELD) {
      t.collecting = false;
      t.complete = true;
      Summarise();
    }
  } else {
    switch (kind) {
      case WREN_FIELD: Print_field(data); break;
      case WREN_LANGUAGE: printf("language %d\n", param); break;
      case WREN_TEXT_STORE: printf("text store: %zu bytes\n", data.size()); break;
      case WREN_PHRASE_TABLE:
        printf("phrase table (parameter %d): %zu addresses\n", param, data.size() / 4);
        break;
      default: printf("kind %d parameter %d: %zu bytes\n", kind, param, data.size()); break;
    }
  }
  fflush(stdout);
  return Answer(1);
}

// Receives for ms (0: until the program goes): false when the link ended.
bool Listen(uint32_t ms, bool until_field = false, bool* got_field = nullptr) {
  const uint64_t end = Clock_monotonic_ms() + ms;
  for (;;) {
    uint64_t left = ms ? (end > Clock_monotonic_ms() ? end - Clock_monotonic_ms() : 0) : 1000;
    if ((ms && left == 0) || stopped) return true;
    uint32_t code = 0;
    std::vector<uint8_t> data;
    std::string why;
    const int r = Tool_client_next(&tool, static_cast<uint32_t>(left), &code, &data, &why);
    if (r < 0) {
      printf("link ended: %s\n", why.c_str());
      return false;
    }
    if (r == 0) continue;
    if (Tool_kind(code) == TOOL_KIND_ANSWER) continue;  // late, of nothing asked
    const bool field = Tool_kind(code) == WREN_FIELD && !tables.collecting;
    if (!Handle(code, data)) return false;
    if (until_field && field) {
      if (got_field) *got_field = true;
      return true;
    }
  }
}

// Sends one message and waits for its answer, answering the program's
// messages meanwhile.
bool Ask(uint32_t code, const std::vector<uint8_t>& bytes) {
  if (!Tool_client_write(&tool, code, bytes.data(), bytes.size(), ANSWER_WAIT_MS)) {
    printf("link ended\n");
    return false;
  }
  for (;;) {
    uint32_t got = 0;
    std::vector<uint8_t> data;
    std::string why;
    const int r = Tool_client_next(&tool, ANSWER_WAIT_MS, &got, &data, &why);
    if (r <= 0) {
      printf("no answer: %s\n", r < 0 ? why.c_str() : "time is up");
      return false;
    }
    if (Tool_kind(got) == TOOL_KIND_ANSWER) return true;
    if (!Handle(got, data)) return false;
  }
}

bool Hex_bytes(const std::string& hex, std::vector<uint8_t>* out) {
  if (hex.size() % 2) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    const std::string two = hex.substr(i, 2);
    const long v = strtol(two.c_str(), &end, 16);
    if (*end) return false;
    out->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

bool Number(const std::string& s, long lo, long hi, long* v) {
  char* end = nullptr;
  *v = strtol(s.c_str(), &end, 0);
  return !s.empty() && !*end && *v >= lo && *v <= hi;
}

int Usage() {
  fprintf(stderr,
          "usage: wren [--wait SECONDS] [--stall-after N] [--die-after N] [-e \"commands\"] "
          "CLASS [script]\n");
  return 2;
}

// One command; false ends the script (the link ended or quit).
bool Run(const std::vector<std::string>& w) {
  const std::string& c = w[0];
  long v = 0;
  if (c == "tables") {
    const long secs = w.size() > 1 && Number(w[1], 1, 3600, &v) ? v : DEFAULT_TABLES_S;
    tables.complete = false;
    if (!Ask(Tool_code(WREN_ASK_TABLES, 0), {})) return false;
    const uint64_t end = Clock_monotonic_ms() + static_cast<uint64_t>(secs) * 1000;
    while (!tables.complete && Clock_monotonic_ms() < end && !stopped)
      if (!Listen(200)) return false;
    if (!tables.complete) {
      printf("tables: %zu messages arrived, not the whole sequence\n", tables.order.size());
      failed = true;
    }
    return true;
  }
  if (c == "track" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
    printf("live tracking %s\n", w[1].c_str());
    return Ask(Tool_code(WREN_ASK_TRACKING, w[1] == "on" ? 1 : 0), {});
  }
  if (c == "goto" && w.size() == 4 && w[2].size() == 1 && Number(w[3], 0, 255, &v)) {
    long id = 0;
    const auto it = screen_of_number.find(w[1]);
    if (it != screen_of_number.end()) id = it->second;
    else if (!Number(w[1], 0, 65535, &id))
      return printf("goto: no screen %s\n", w[1].c_str()), failed = true;
    const std::vector<uint8_t> b = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                                    static_cast<uint8_t>(w[2][0]), static_cast<uint8_t>(v)};
    printf("goto %s (%ld) %c %ld\n", Screen_label(static_cast<int>(id)).c_str(), id, w[2][0], v);
    return Ask(Tool_code(WREN_ASK_GOTO, 0), b);
  }
  long kind = 0, param = 0;
  if (c == "send" && (w.size() == 3 || w.size() == 4) && Number(w[1], 0, 65535, &kind) &&
      Number(w[2], 0, 65535, &param)) {
    std::vector<uint8_t> b;
    if (w.size() == 4 && !Hex_bytes(w[3], &b))
      return printf("send: bad hex %s\n", w[3].c_str()), failed = true;
    printf("send kind %ld parameter %ld: %zu bytes\n", kind, param, b.size());
    return Ask(Tool_code(static_cast<uint16_t>(kind), static_cast<uint16_t>(param)), b);
  }
  if (c == "reload") return Ask(Tool_code(WREN_ASK_RELOAD, 0), {});
  if (c == "listen" && w.size() == 2 && Number(w[1], 0, 86400, &v))
    return Listen(static_cast<uint32_t>(v) * 1000) && v != 0;
  if (c == "field") {
    const long secs = w.size() > 1 && Number(w[1], 1, 3600, &v) ? v : DEFAULT_FIELD_S;
    bool got = false;
    if (!Listen(static_cast<uint32_t>(secs) * 1000, true, &got)) return false;
    if (!got) {
      printf("no field report in %ld s\n", secs);
      failed = true;
    }
    return true;
  }
  if (c == "quit") return false;
  printf("unknown command: %s\n", c.c_str());
  failed = true;
  return true;
}

void On_signal(int) { stopped = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::string script, window_class;
  bool have_script = false;
  long wait_s = DEFAULT_LINK_WAIT_S;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long v = 0;
    if ((a == "--wait" || a == "--stall-after" || a == "--die-after" || a == "-e") &&
        i + 1 < argc) {
      const std::string arg = argv[++i];
      if (a == "-e") {
        script += arg + "\n";
        have_script = true;
      } else if (!Number(arg, 0, 1000000, &v)) {
        return Usage();
      } else if (a == "--wait") {
        wait_s = v;
      } else {
        (a == "--stall-after" ? stall_after : die_after) = static_cast<uint64_t>(v);
      }
    } else if (a[0] != '-' && window_class.empty()) {
      window_class = a;
    } else if (a[0] != '-' && !have_script) {
      std::ifstream in(a);
      if (!in) {
        fprintf(stderr, "wren: cannot read %s\n", a.c_str());
        return 2;
      }
      std::stringstream s;
      s << in.rdbuf();
      script = s.str();
      have_script = true;
    } else {
      return Usage();
    }
  }
  if (window_class.empty() || window_class.find('/') != std::string::npos) return Usage();
  if (!have_script) script = "tables\ntrack on\nlisten 0\n";
  signal(SIGINT, On_signal);
  signal(SIGTERM, On_signal);
  signal(SIGPIPE, SIG_IGN);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string why;
  const int r = Tool_client_open(&tool, window_class.c_str(), static_cast<uint32_t>(wait_s) * 1000,
                                 WREN_CLASS, WREN_TITLE, &why);
  if (r <= 0) {
    printf("wren: not linked to %s: %s\n", window_class.c_str(), why.c_str());
    return 3;
  }
  printf("linked to %s\n", window_class.c_str());
  for (char& c : script)
    if (c == ';') c = '\n';
  std::istringstream lines(script);
  std::string line;
  while (!stopped && std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty() || w[0][0] == '#') continue;
    if (!Run(w)) break;
  }
  Tool_client_close(&tool);
  return failed ? 1 : 0;
}
