// pcfront: a stand-in for the PC front end, for scripts and tests. It
// registers "Telvio" and "Telvio1".."Telvio9" on the link directory,
// connects to the units ("Velkor") and remote windows ("Zud AD<n>") it finds
// there (they connect back), acknowledges every poke and routes every frame
// as "Corda" to the process of its receiver node: "Velkor" holds node 0,
// other nodes belong to the conversation that first sent from them. Frames
// for its own PC node are shown and checked by the script.
//
//   pcfront [--node N] [--link L] [--hex] [--quill] [-e "commands"] [script-file]
//
// Commands, one a line (or separated by ';' with -e): send fc rc trans hex
// [node.task] (default 0.200), poke item hex, expect fc [text] [seconds],
// quill sub-code [hex], wait seconds, quit. Exit 0 when every expect held, 1
// when one failed, 2 on a usage error.
//
// quill sends a request to the unit's request server: as function code 880
// over the PC link, or with --quill as the "Quill Item" poke of the
// stand-alone request server, whose service ("Quill", topic "Quill Topic")
// pcfront then registers so that a unit with SIMQuill=1 connects to it. The
// answer is shown as text where the sub-code answers text, else in hex.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/ipc.h"
#include "platform/log.h"
#include "platform/loop.h"

namespace {

constexpr int FRAME_HEADER = 14;
constexpr int FRAME_MAX = FRAME_HEADER + 528;
constexpr int UNIT_NODE = 0;
constexpr const char* TOPIC = "MsgTopic";
constexpr const char* QUILL_SERVICE = "Quill";
constexpr const char* QUILL_TOPIC = "Quill Topic";
constexpr int FC_QUILL = 880;
constexpr int QUILL_HEADER = 8, QUILL_MAX = 528;
constexpr double DEFAULT_EXPECT_SECS = 5;
constexpr uint32_t CONNECT_WAIT_MS = 5000;

int own_node = 101;
int own_link = 1;
bool show_hex = false;
bool quill_mode = false;
volatile sig_atomic_t stopped = 0;

struct process {
  int client = 0;      // our conversation into it (pokes go here)
  int server = 0;      // its conversation into us (frames come here)
  bool asked = false;  // a connect is on its way
};
std::map<std::string, process> processes;  // by service name
std::map<int, std::string> node_owner;     // node -> service name

struct frame_seen {
  int fc;
  std::string line;
  std::vector<uint8_t> body;
};
std::vector<frame_seen> frames;  // frames for this PC node, in order
size_t expect_from = 0;
std::vector<std::vector<uint8_t>> quill_answers;  // "Quill Item" pokes received

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Is_process_name(const char* name) {
  return strcmp(name, "Velkor") == 0 || strncmp(name, "Zud AD", 6) == 0;
}

void Say(const std::string& line) {
  fputs(line.c_str(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char h[4];
  for (size_t i = 0; i < n; ++i) {
    snprintf(h, sizeof h, "%02X", p[i]);
    s += h;
  }
  return s;
}

// Printable text of a body from offset at, cut at its NUL.
std::string Text(const uint8_t* body, int len, int at) {
  std::string s;
  for (int i = at; i < len && body[i]; ++i)
    s += body[i] >= 0x20 && body[i] < 0x7F ? static_cast<char>(body[i]) : '.';
  return s;
}

std::string Frame_line(const char* dir, const uint8_t* f, size_t n) {
  const int fc = Get16(f + 2), sndr = Get16(f + 4), rcvr = Get16(f + 6), len = Get16(f + 12);
  const int shown =
      static_cast<int>(n) - FRAME_HEADER < len ? static_cast<int>(n) - FRAME_HEADER : len;
  char line[160];
  snprintf(line, sizeof line, "%s fc=%d rc=%d tr=%d s=%d.%d r=%d.%d len=%d", dir, fc, f[11], f[9],
           sndr >> 8, sndr & 255, rcvr >> 8, rcvr & 255, len);
  std::string s = line;
  const uint8_t* body = f + FRAME_HEADER;
  if (fc == 32778) s += " \"" + Text(body, shown, 1) + "\"";
  if (fc == 827 || fc == 839) s += " \"" + Text(body, shown, 0) + "\"";
  // Database and file blocks are never shown: they may hold anything.
  if (show_hex && shown > 0 && fc != 822 && fc != 832 && fc != 836)
    s += " hex=" + Hex(body, static_cast<size_t>(shown));
  return s;
}

void Ask_connect(const std::string& name) {
  process& p = processes[name];
  if (p.client || p.asked) return;
  p.asked = true;
  p.client = Ipc_connect_async(name.c_str(), TOPIC);
  if (!p.client) p.asked = false;
}

void Find_processes() {
  Ipc_list_services(
      [](const char* name, void*) {
        if (Is_process_name(name)) Ask_connect(name);
      },
      nullptr);
}

// The process a conversation belongs to; "" when none.
std::string Owner_of_conv(int hconv) {
  for (auto& [name, p] : processes)
    if (p.client == hconv || p.server == hconv) return name;
  return "";
}

bool Poke_to(const std::string& name, const char* item, const uint8_t* data, size_t n) {
  auto it = processes.find(name);
  if (it == processes.end() || !it->second.client) return false;
  return Ipc_poke(it->second.client, item, IPC_CF_TEXT, data, n, IPC_TIMEOUT_ASYNC);
}

// A frame a process poked: for this PC node it is shown; otherwise it goes
// on to the process of its receiver node.
bool Route_frame(const std::string& from, const uint8_t* f, size_t n) {
  if (n < FRAME_HEADER || n > FRAME_MAX) {
    Say("frame of " + std::to_string(n) + " bytes from " + from + " refused");
    return false;
  }
  const int snode = Get16(f + 4) >> 8, rnode = Get16(f + 6) >> 8;
  auto owner = node_owner.find(snode);
  if (owner == node_owner.end()) {
    node_owner[snode] = from;
  } else if (owner->second != from) {
    Say("frame from " + from + " claims node " + std::to_string(snode) + " of " + owner->second +
        ": refused");
    return false;
  }
  if (rnode == own_node) {
    const std::string line = Frame_line("<-", f, n);
    Say(line);
    const size_t len = std::min<size_t>(Get16(f + 12), n - FRAME_HEADER);
    frames.push_back(
        {Get16(f + 2), line, std::vector<uint8_t>(f + FRAME_HEADER, f + FRAME_HEADER + len)});
    return true;
  }
  auto to = node_owner.find(rnode);
  if (to == node_owner.end() || !Poke_to(to->second, "Corda", f, n))
    Say("no process for node " + std::to_string(rnode) +
        ": frame fc=" + std::to_string(Get16(f + 2)) + " dropped");
  return true;
}

intptr_t Callback(int type, int format, int hconv, const char* s1, const char* s2,
                  const uint8_t* data, size_t len) {
  switch (type) {
    case IPC_XTYP_CONNECT: {
      const std::string caller(reinterpret_cast<const char*>(data), len);
      const bool quill = quill_mode && strcmp(s2, QUILL_SERVICE) == 0;
      if (strcmp(s1, quill ? QUILL_TOPIC : TOPIC) != 0) return 0;
      if (Is_process_name(caller.c_str())) {
        processes[caller].server = hconv;
        Ask_connect(caller);
      }
      Say("connected: " + (caller.empty() ? std::string("?") : caller) + " to " + s2);
      return 1;
    }
    case IPC_XTYP_CONNECTED: {
      for (auto& [name, p] : processes)
        if (p.client == hconv) p.asked = false;
      return 0;
    }
    case IPC_XTYP_POKE: {
      const std::string from = Owner_of_conv(hconv);
      if (format != IPC_CF_TEXT) return 0;
      if (strcmp(s1, "Velkor Item") == 0 || strcmp(s1, "Zud AD Item") == 0)
        return Route_frame(from.empty() ? s1 : from, data, len) ? IPC_FACK : 0;
      std::string line = "<- " + std::string(s1) + " (" + std::to_string(len) + " bytes)";
      const bool is_quill = strcmp(s1, "Quill Item") == 0;
      const bool login = is_quill && len >= 6 && Get16(data + 4) == 9;
      if (is_quill) quill_answers.emplace_back(data, data + len);
      if (show_hex && len) line += " hex=" + (login ? std::string("****") : Hex(data, len));
      Say(line);
      return IPC_FACK;
    }
    case IPC_XTYP_DISCONNECT: {
      for (auto& [name, p] : processes) {
        if (p.client == hconv) p.client = 0, p.asked = false;
        if (p.server == hconv) p.server = 0;
      }
      return 0;
    }
    default: return 0;
  }
}

// Runs the loop for ms of real time, or until done() holds.
template <class P>
bool Run_for(uint32_t ms, P done) {
  const uint64_t end = Clock_monotonic_ms() + ms;
  for (;;) {
    if (done()) return true;
    if (stopped || Clock_monotonic_ms() >= end) return done();
    host_msg m;
    const uint64_t left = end - Clock_monotonic_ms();
    const int r =
        Get_message_until(&m, Tick_count_ms() + static_cast<uint32_t>(left < 50 ? left : 50));
    if (r == GM_MESSAGE) Dispatch_message(&m);
  }
}

bool Parse_hex(const std::string& s, std::vector<uint8_t>* out) {
  out->clear();
  if (s.size() % 2) return false;
  for (size_t i = 0; i < s.size(); i += 2) {
    char* end = nullptr;
    const std::string two = s.substr(i, 2);
    const long v = strtol(two.c_str(), &end, 16);
    if (*end || !isxdigit(static_cast<unsigned char>(two[0]))) return false;
    out->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

// Words of a command; a quoted word may hold blanks and may be empty.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? line.size() : end + 1;
    } else {
      while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    w.push_back(word);
  }
  return w;
}

bool Is_number(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  strtod(s.c_str(), &end);
  return *end == '\0';
}

// The process to poke for node: waits for its conversation.
std::string Target_for(int node) {
  std::string name;
  Run_for(CONNECT_WAIT_MS, [&] {
    auto it = node_owner.find(node);
    if (it == node_owner.end()) return false;
    name = it->second;
    return processes[name].client != 0 && !processes[name].asked;
  });
  return name;
}

bool Run_command(const std::string& line, bool* quit);

// The answer of a request server: text where the sub-code answers text
// (with the counts of sub-code 2 and the request bytes of 3 and 6 in front),
// else its bytes in hex.
void Show_quill_answer(const std::vector<uint8_t>& p) {
  if (p.size() < QUILL_HEADER) {
    Say("quill: answer of " + std::to_string(p.size()) + " bytes");
    return;
  }
  const int sub = Get16(p.data() + 4), len = Get16(p.data() + 6);
  const int have = static_cast<int>(p.size());
  std::string line = "quill " + std::to_string(sub) + " len=" + std::to_string(len) + ":";
  auto text = [&](int at) { return at < have ? Text(p.data(), have, at) : std::string(); };
  switch (sub) {
    case 1:
    case 8:
    case 9: line += " " + text(8); break;
    case 2:
      for (int i = 8; i < 26 && i < have; ++i) line += " " + std::to_string(p[i]);
      line += " " + text(29);
      break;
    case 3: line += " " + text(11); break;
    case 6:
      if (len == 103) line += " hex=" + Hex(p.data() + 8, std::min(have - 8, len));
      else line += " " + std::to_string(have > 8 ? p[8] : 0) + " " + text(9);
      break;
    case 10: line += " " + text(9); break;
    default:
      // Lengths of some answers count from the packet's start.
      if (len > 0) line += " hex=" + Hex(p.data() + 8, std::min(have - 8, len));
  }
  Say(line);
}

// Sends a request to the unit's request server and shows the answer.
bool Quill(int sub, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> p(QUILL_HEADER + data.size());
  const size_t n = data.size();
  p[0] = UNIT_NODE;
  p[2] = static_cast<uint8_t>(p.size());
  p[4] = static_cast<uint8_t>(sub);
  p[5] = static_cast<uint8_t>(sub >> 8);
  p[6] = static_cast<uint8_t>(n);
  p[7] = static_cast<uint8_t>(n >> 8);
  if (n) memcpy(p.data() + QUILL_HEADER, data.data(), n);
  if (quill_mode) {
    const size_t before = quill_answers.size();
    const std::string to = Target_for(UNIT_NODE);
    if (to.empty() || !Poke_to(to, "Quill Item", p.data(), p.size())) {
      Say("quill: no process to poke");
      return false;
    }
    if (!Run_for(CONNECT_WAIT_MS, [&] { return quill_answers.size() > before; })) {
      Say("quill " + std::to_string(sub) + ": no answer");
      return false;
    }
    Show_quill_answer(quill_answers.back());
    return true;
  }
  const size_t from = frames.size();
  if (!Run_command("send 880 0 0 " + Hex(p.data(), p.size()), nullptr)) return false;
  const bool got = Run_for(CONNECT_WAIT_MS, [&] {
    for (size_t i = from; i < frames.size(); ++i)
      if (frames[i].fc == FC_QUILL) return true;
    return false;
  });
  if (!got) {
    Say("quill " + std::to_string(sub) + ": no answer");
    return false;
  }
  for (size_t i = from; i < frames.size(); ++i)
    if (frames[i].fc == FC_QUILL) {
      Show_quill_answer(frames[i].body);
      expect_from = std::max(expect_from, i + 1);
      break;
    }
  return true;
}

// Runs one command; false on a failure (an expect that did not hold, a bad
// command); *quit when the script ends here.
bool Run_command(const std::string& line, bool* quit) {
  const std::vector<std::string> w = Words(line);
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& cmd = w[0];
  if (cmd == "quit") {
    if (quit) *quit = true;
    return true;
  }
  if (cmd == "wait" && w.size() == 2 && Is_number(w[1])) {
    Run_for(static_cast<uint32_t>(atof(w[1].c_str()) * 1000), [] { return false; });
    return true;
  }
  if (cmd == "send" && (w.size() == 5 || w.size() == 6)) {
    std::vector<uint8_t> body;
    int node = UNIT_NODE, task = 200;
    if (!Parse_hex(w[4], &body) || body.size() > 528 ||
        (w.size() == 6 && sscanf(w[5].c_str(), "%d.%d", &node, &task) != 2)) {
      Say("bad send: " + line);
      return false;
    }
    const int fc = atoi(w[1].c_str()), rc = atoi(w[2].c_str()), tr = atoi(w[3].c_str());
    uint8_t f[FRAME_MAX] = {};
    const int sndr = own_node * 256 + 200, rcvr = node * 256 + task;
    const uint8_t head[FRAME_HEADER] = {0,
                                        0,
                                        static_cast<uint8_t>(fc),
                                        static_cast<uint8_t>(fc >> 8),
                                        static_cast<uint8_t>(sndr),
                                        static_cast<uint8_t>(sndr >> 8),
                                        static_cast<uint8_t>(rcvr),
                                        static_cast<uint8_t>(rcvr >> 8),
                                        0,
                                        static_cast<uint8_t>(tr),
                                        static_cast<uint8_t>((own_link & 3) << 6 | 1),
                                        static_cast<uint8_t>(rc),
                                        static_cast<uint8_t>(body.size()),
                                        static_cast<uint8_t>(body.size() >> 8)};
    memcpy(f, head, FRAME_HEADER);
    if (!body.empty()) memcpy(f + FRAME_HEADER, body.data(), body.size());
    const size_t n = FRAME_HEADER + body.size();
    const std::string to = Target_for(node);
    Say(Frame_line("->", f, n));
    if (to.empty() || !Poke_to(to, "Corda", f, n)) {
      Say("no process for node " + std::to_string(node) + ": not sent");
      return false;
    }
    return true;
  }
  if (cmd == "poke" && w.size() == 3) {
    std::vector<uint8_t> data;
    if (!Parse_hex(w[2], &data)) {
      Say("bad poke: " + line);
      return false;
    }
    const std::string to = Target_for(UNIT_NODE);
    if (to.empty() || !Poke_to(to, w[1].c_str(), data.data(), data.size())) {
      Say("poke " + w[1] + ": no process to poke");
      return false;
    }
    Say("-> " + w[1] + " (" + std::to_string(data.size()) + " bytes)");
    return true;
  }
  if (cmd == "quill" && (w.size() == 2 || w.size() == 3) && Is_number(w[1])) {
    std::vector<uint8_t> data;
    if ((w.size() == 3 && !Parse_hex(w[2], &data)) || data.size() > QUILL_MAX - QUILL_HEADER) {
      Say("bad quill: " + line);
      return false;
    }
    return Quill(atoi(w[1].c_str()), data);
  }
  if (cmd == "expect" && w.size() >= 2 && w.size() <= 4 && Is_number(w[1])) {
    const int fc = atoi(w[1].c_str());
    std::string text;
    double secs = DEFAULT_EXPECT_SECS;
    if (w.size() == 4) text = w[2], secs = atof(w[3].c_str());
    else if (w.size() == 3 && Is_number(w[2])) secs = atof(w[2].c_str());
    else if (w.size() == 3) text = w[2];
    const bool held = Run_for(static_cast<uint32_t>(secs * 1000), [&] {
      for (size_t i = expect_from; i < frames.size(); ++i) {
        if (frames[i].fc == fc && frames[i].line.find(text) != std::string::npos) {
          expect_from = i + 1;
          return true;
        }
      }
      return false;
    });
    if (!held) Say("expect fc=" + w[1] + (text.empty() ? "" : " \"" + text + "\"") + ": failed");
    return held;
  }
  Say("unknown command: " + line);
  return false;
}

void On_signal(int) { stopped = 1; }

int Usage() {
  fputs("usage: pcfront [--node N] [--link L] [--hex] [--quill] [-e \"commands\"] [script-file]\n",
        stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  bool have_script = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--node" || a == "--link" || a == "-e") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "-e") {
        script += v + "\n";
        have_script = true;
        continue;
      }
      char* end = nullptr;
      const long n = strtol(v.c_str(), &end, 10);
      if (*end || (a == "--node" ? n < 100 || n > 129 : n < 0 || n > 3)) return Usage();
      (a == "--node" ? own_node : own_link) = static_cast<int>(n);
    } else if (a == "--hex") {
      show_hex = true;
    } else if (a == "--quill") {
      quill_mode = true;
    } else if (a[0] != '-' && !have_script) {
      std::ifstream in(a);
      if (!in) {
        fprintf(stderr, "pcfront: cannot read %s\n", a.c_str());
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
  for (char& c : script)
    if (c == ';') c = '\n';
  signal(SIGINT, On_signal);
  signal(SIGTERM, On_signal);
  signal(SIGPIPE, SIG_IGN);
  Log_set_stdout(true);
  if (Ipc_initialize(Callback) != 0) return 2;
  if (Ipc_name_service("Telvio") != 0) return 2;
  for (int k = 1; k <= 9; ++k) Ipc_name_service(("Telvio" + std::to_string(k)).c_str());
  if (quill_mode && Ipc_name_service(QUILL_SERVICE) != 0) return 2;
  node_owner[UNIT_NODE] = "Velkor";
  Find_processes();

  bool ok = true, quit = false;
  std::istringstream lines(script);
  std::string line;
  while (have_script && !quit && !stopped && std::getline(lines, line))
    if (!Run_command(line, &quit)) ok = false;
  if (!have_script) Run_for(UINT32_MAX, [] { return false; });
  Ipc_uninitialize();
  return ok ? 0 : 1;
}
