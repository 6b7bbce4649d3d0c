// pcfront: a stand-in for the PC front end, for scripts and tests. It
// registers "Telvio" and "Telvio1".."Telvio9" on the link directory,
// connects to the units ("Velkor") and remote windows ("Zud AD<n>") it finds
// there (they connect back), acknowledges every poke and routes every frame
// as "Corda" to the process of its receiver node: "Velkor" holds the unit's
// address (0 unless the unit found answers as another), other nodes belong
// to the conversation that first sent from them. A frame goes on over a
// conversation of its own for each sending process, which ends when that
// process does. Frames for its own PC node are shown and checked by the
// script.
//
//   pcfront [--node N] [--link L] [--hex] [--quill] [--save FILE] [--peer-key-file FILE]
//           [-e "commands"] [script-file]
//
// Without --node the PC node is the one the unit found answers, 100 + its
// address ("node 100 (unit 0 answers)"); 100 when none answers. The key of
// a peer unit of the unit's peer list (PeerKeyN), which a frame from that
// peer's node needs, goes with every connect to the unit: it is read from
// the first line of FILE (--peer-key-file) or from the environment variable
// PCFRONT_PEER_KEY, never from the command line, which every local user sees
// in the process list (--peer-key KEY is refused, with a line saying so).
//
// Commands, one a line (or separated by ';' with -e): send fc rc trans hex
// [node.task] (default the unit's node, task 200), poke item hex, expect fc [text] [seconds],
// quill sub-code [hex], wait seconds, quit. Exit 0 when every expect held, 1
// when one failed, 2 on a usage error.
//
// The PC link as a PC speaks it: connect [version V] [level R] (asks for a
// connection and takes the database upload, acknowledging block 1 with the
// release level R of a cached copy, 0 none, then every block; with --save
// FILE the blocks from 2 on are kept as one stream), stage FILE [name N]
// [desc D] (a staged download of FILE into the unit, waiting until the unit
// has written it), end (the unit restarts into it), keepalive on|off (a
// keep-alive every 30 s while connected, on by default), read p [i j k],
// write p [i j k] = v, glput p [i ...] = v, login CODE ACCOUNT (the login
// request at this PC's own entry), disconnect, runqx TEXT (a run command:
// the echo, each output and the end marker are shown, outputs that are not
// text by their length). Global puts the unit sends are shown decoded
// ("1002 = 4").
//
// A read, write or login the unit refuses says why after its result: for a
// code of its own "(refused: needs level 0)", "(wrong code)", "(locked
// out)", "(unknown account)" or "(another user is logged in)".
//
// A secret's value (a password or access code) is shown as "****" in every
// line, hex included.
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
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "platform/clock.h"
#include "platform/ipc.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "platform/profile.h"
#include "slib/pc_link_msgs.h"
#include "slib/task_ids.h"

namespace {

constexpr int FRAME_HEADER = 14;
constexpr int FRAME_MAX = FRAME_HEADER + 528;
constexpr const char* TOPIC = "MsgTopic";
constexpr const char* QUILL_SERVICE = "Quill";
constexpr const char* QUILL_TOPIC = "Quill Topic";
constexpr int QUILL_HEADER = 8, QUILL_MAX = 528;
constexpr double DEFAULT_EXPECT_SECS = 5;
constexpr uint32_t CONNECT_WAIT_MS = 5000;
constexpr int DEFAULT_VERSION = 2101;  // the database version this stand-in speaks
constexpr uint32_t KEEPALIVE_MS = 30000;
constexpr int LOGIN_REQUEST_PNUM = 4916;
constexpr uint32_t UPLOAD_WAIT_MS = 20000;
constexpr uint32_t PROBE_WAIT_MS = 500;

int unit_node = 0;        // the address of the unit found ("Velkor")
int own_node = 100;       // this PC's node (--node, or the one the unit found answers)
bool node_given = false;  // --node named it
int own_link = 1;
bool show_hex = false;
bool quill_mode = false;
std::string save_file;
bool keepalive_on = true;
int own_entry = 0;  // the connection entry the unit gave this PC, 0 none
uint64_t last_keepalive_ms = 0;
volatile sig_atomic_t stopped = 0;

struct process {
  int client = 0;      // our conversation into it (pokes go here)
  int server = 0;      // its conversation into us (frames come here)
  bool asked = false;  // a connect is on its way
};
std::map<std::string, process> processes;  // by service name
std::map<int, std::string> node_owner;     // node -> service name

// Frames passed on from one process to another go over a conversation of
// their own into the receiver, one for each sender: the receiver knows which
// of its peers spoke, and sees that conversation end when the sender's
// process does (a unit then frees the connection the sender held).
struct relay {
  int conv = 0;
  bool open = false;                       // connected: frames go at once
  std::vector<std::vector<uint8_t>> held;  // frames until then
};
std::map<std::pair<std::string, std::string>, relay> relays;  // {sender, receiver}
// Frames for a process that has not started yet (a window may start before
// its unit): {sender, frame} by receiver, passed on when it connects.
constexpr size_t WAITING_MAX = 64;
std::map<std::string, std::vector<std::pair<std::string, std::vector<uint8_t>>>> waiting;

struct frame_seen {
  func_code fc;
  int rc;  // reply code
  int tr;  // transaction (block number)
  std::string line;
  std::vector<uint8_t> body;
};
std::vector<frame_seen> frames;  // frames for this PC node, in order
size_t expect_from = 0;
std::vector<std::vector<uint8_t>> quill_answers;  // "Quill Item" pokes received

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr const char* HIDDEN = "****";

// Whether pnum's values are secrets (the dictionary says).
bool Secret(int pnum) { return Db_is_secret(Db_pidx(pnum)); }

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

uint16_t Get16be(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
int32_t Get32be(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

// The entries of a global-put body as they travel: " p[i] = v" each;
// *secret (may be null) tells whether one of them is a secret's.
std::string Glput_text(const uint8_t* b, int len, bool* secret = nullptr) {
  if (secret) *secret = false;
  std::string s;
  int pos = 0;
  while (pos + 3 <= len) {
    const int pnum = Get16be(b + pos), type = b[pos + 2] >> 4, count = b[pos + 2] & 15;
    pos += 3;
    if (count > 4 || pos + 2 * count > len) break;
    std::string ix;
    for (int k = 0; k < count; ++k, pos += 2)
      ix += (k ? "," : "") + std::to_string(Get16be(b + pos));
    std::string v;
    char num[32];
    const int left = len - pos;
    if (type == 0 && left >= 1) {
      v = std::to_string(b[pos]);
      pos += 1;
    } else if ((type == 1 || type == 3 || type == 2) && left >= 2) {
      const int w = type == 1 ? Get16be(b + pos) : static_cast<int16_t>(Get16be(b + pos));
      if (type == 2) snprintf(num, sizeof num, "%.1f", w / 10.0), v = num;
      else v = std::to_string(w);
      pos += 2;
    } else if ((type == 4 || type == 15) && left >= 4) {
      const int32_t w = Get32be(b + pos);
      if (type == 15) snprintf(num, sizeof num, "%.1f", w / 10.0), v = num;
      else v = std::to_string(w);
      pos += 4;
    } else if ((type == 5 || type == 6) && left >= 1 && left - 1 >= b[pos]) {
      const int n = b[pos];
      v = type == 5 ? "\"" + Text(b, pos + 1 + n, pos + 1) + "\""
                    : "(" + std::to_string(n) + " bytes)";
      pos += 1 + n;
    } else {
      break;
    }
    if (Secret(pnum)) {
      v = HIDDEN;
      if (secret) *secret = true;
    }
    s += " " + std::to_string(pnum) + (ix.empty() ? "" : "[" + ix + "]") + " = " + v;
  }
  return s;
}

// Whether a body as it travels would show a secret in hex: a parameter
// value message of one, or a global put with an entry of one.
bool Holds_secret(func_code fc, const uint8_t* b, int len) {
  if (fc == FC_PARAM_STATUS) return len >= 4 && Secret(Get16be(b + 2));
  bool secret = false;
  if (fc == GLPUT) Glput_text(b, len, &secret);
  return secret;
}

std::string Frame_line(const char* dir, const uint8_t* f, size_t n) {
  const func_code fc = Fc_of_wire(Get16(f + 2));
  const int sndr = Get16(f + 4), rcvr = Get16(f + 6), len = Get16(f + 12);
  const int shown =
      static_cast<int>(n) - FRAME_HEADER < len ? static_cast<int>(n) - FRAME_HEADER : len;
  char line[160];
  snprintf(line, sizeof line, "%s fc=%d rc=%d tr=%d s=%d.%d r=%d.%d len=%d", dir, Fc_wire(fc),
           f[11], f[9], sndr >> 8, sndr & 255, rcvr >> 8, rcvr & 255, len);
  std::string s = line;
  const uint8_t* body = f + FRAME_HEADER;
  if (fc == FC_ERROR_NOTICE) s += " \"" + Text(body, shown, 1) + "\"";
  if (fc == FC_RUN_REPLY || fc == FC_STAGING_ERROR) s += " \"" + Text(body, shown, 0) + "\"";
  if (fc == GLPUT) s += Glput_text(body, shown);
  // Database and file blocks are never shown: they may hold anything.
  if (show_hex && shown > 0 && fc != LOAD_TO_JX && fc != FC_LOCAL_BLOCK && fc != DB_LOAD_TO_QX_DATA)
    s += " hex=" + (Holds_secret(fc, body, shown) ? std::string(HIDDEN)
                                                  : Hex(body, static_cast<size_t>(shown)));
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

// Passes a frame of process from on to process to, over the conversation
// that speaks for from (opened at its first frame; frames wait until it is).
bool Relay(const std::string& from, const std::string& to, const uint8_t* f, size_t n) {
  relay& r = relays[{from, to}];
  if (!r.conv && !(r.conv = Ipc_connect_async(to.c_str(), TOPIC))) {
    relays.erase({from, to});
    return false;
  }
  if (!r.open) {
    r.held.emplace_back(f, f + n);
    return true;
  }
  return Ipc_poke(r.conv, "Corda", IPC_CF_TEXT, f, n, IPC_TIMEOUT_ASYNC);
}

// A process is going: once its own conversation into this one has ended
// (from), nothing more comes from it and the conversations that spoke for it
// end; once this one's conversation into it has ended (into), those that
// carried frames to it end. Its two conversations end in either order, so a
// frame it sent last still goes on before the ones that spoke for it end.
void End_relays(const std::string& name, bool from, bool into) {
  for (auto it = relays.begin(); it != relays.end();) {
    if (!(from && it->first.first == name) && !(into && it->first.second == name)) {
      ++it;
      continue;
    }
    if (it->second.conv) Ipc_disconnect(it->second.conv);
    it = relays.erase(it);
  }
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
    frames.push_back({Fc_of_wire(Get16(f + 2)), f[11], f[9], line,
                      std::vector<uint8_t>(f + FRAME_HEADER, f + FRAME_HEADER + len)});
    return true;
  }
  auto to = node_owner.find(rnode);
  if (to != node_owner.end() && !Relay(from, to->second, f, n) && !processes[to->second].server &&
      waiting[to->second].size() < WAITING_MAX) {
    waiting[to->second].emplace_back(from, std::vector<uint8_t>(f, f + n));
    return true;
  }
  if (to == node_owner.end() || relays.find({from, to->second}) == relays.end())
    Say("no process for node " + std::to_string(rnode) +
        ": frame fc=" + std::to_string(Get16(f + 2)) + " dropped");
  return true;
}

// A process has connected: what waited for it goes on.
void Pass_waiting(const std::string& name) {
  auto it = waiting.find(name);
  if (it == waiting.end()) return;
  const auto held = std::move(it->second);
  waiting.erase(it);
  for (const auto& [from, f] : held)
    if (!Relay(from, name, f.data(), f.size()))
      Say("no process for " + name + ": frame fc=" + std::to_string(Get16(f.data() + 2)) +
          " dropped");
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
        Pass_waiting(caller);
      }
      Say("connected: " + (caller.empty() ? std::string("?") : caller) + " to " + s2);
      return 1;
    }
    case IPC_XTYP_CONNECTED: {
      for (auto& [name, p] : processes)
        if (p.client == hconv) p.asked = false;
      for (auto& [ends, r] : relays) {
        if (r.conv != hconv) continue;
        r.open = true;
        for (const std::vector<uint8_t>& f : r.held)
          if (!Ipc_poke(r.conv, "Corda", IPC_CF_TEXT, f.data(), f.size(), IPC_TIMEOUT_ASYNC))
            Say("no process for node: frame fc=" + std::to_string(Get16(f.data() + 2)) +
                " dropped");
        r.held.clear();
      }
      return 0;
    }
    case IPC_XTYP_POKE: {
      const std::string from = Owner_of_conv(hconv);
      if (format != IPC_CF_TEXT) return 0;
      if (strcmp(s1, "Velkor Item") == 0 || strcmp(s1, "Zud AD Item") == 0)
        return Route_frame(from.empty() ? s1 : from, data, len) ? IPC_FACK : 0;
      // A remote window's progress of its upload: the percentage itself.
      if (strcmp(s1, "Percentage") == 0 && len == 1) {
        Say("<- Percentage " + std::to_string(data[0]));
        return IPC_FACK;
      }
      std::string line = "<- " + std::string(s1) + " (" + std::to_string(len) + " bytes)";
      const bool is_quill = strcmp(s1, "Quill Item") == 0;
      const bool login = is_quill && len >= 6 && Get16(data + 4) == 9;
      if (is_quill) quill_answers.emplace_back(data, data + len);
      if (show_hex && len) line += " hex=" + (login ? std::string("****") : Hex(data, len));
      Say(line);
      return IPC_FACK;
    }
    case IPC_XTYP_DISCONNECT: {
      struct ended {
        std::string name;
        bool from, into;
      };
      std::vector<ended> gone;
      for (auto& [name, p] : processes) {
        if (p.client != hconv && p.server != hconv) continue;
        const bool into = p.client == hconv, from = p.server == hconv;
        if (into) p.client = 0, p.asked = false;
        if (from) p.server = 0;
        gone.push_back({name, from, into});
      }
      for (auto it = relays.begin(); it != relays.end();)
        it = it->second.conv == hconv ? relays.erase(it) : std::next(it);
      for (const ended& e : gone) End_relays(e.name, e.from, e.into);
      return 0;
    }
    default: return 0;
  }
}

void Keep_alive_due();

// Runs the loop for ms of real time, or until done() holds.
template <class P>
bool Run_for(uint32_t ms, P done) {
  const uint64_t end = Clock_monotonic_ms() + ms;
  for (;;) {
    Keep_alive_due();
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

// A frame from this PC's task DBIF to node.task; its body in wire order.
std::vector<uint8_t> Make_frame(func_code fc, int rc, int tr, const std::vector<uint8_t>& body,
                                int node, task_id task) {
  const int sndr = Task_addr(own_node, DBIF_TASK_ID), rcvr = Task_addr(node, task);
  const uint8_t head[FRAME_HEADER] = {0,
                                      0,
                                      static_cast<uint8_t>(Fc_wire(fc)),
                                      static_cast<uint8_t>(Fc_wire(fc) >> 8),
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
  std::vector<uint8_t> f(head, head + FRAME_HEADER);
  f.resize(FRAME_HEADER + body.size());
  std::copy(body.begin(), body.end(), f.begin() + FRAME_HEADER);
  return f;
}

// Sends to the unit without waiting for its conversation (false: none yet).
bool Send_now(func_code fc, int rc, int tr, const std::vector<uint8_t>& body) {
  const std::vector<uint8_t> f = Make_frame(fc, rc, tr, body, unit_node, DBIF_TASK_ID);
  auto it = node_owner.find(unit_node);
  if (it == node_owner.end() || !Poke_to(it->second, "Corda", f.data(), f.size())) return false;
  Say(Frame_line("->", f.data(), f.size()));
  return true;
}

void Keep_alive_due() {
  if (!own_entry || !keepalive_on) return;
  const uint64_t now = Clock_monotonic_ms();
  if (now - last_keepalive_ms < KEEPALIVE_MS) return;
  last_keepalive_ms = now;
  Send_now(FC_KEEP_ALIVE, 2, 0, {});
}

void Put_be(std::vector<uint8_t>* b, uint32_t v, int bytes) {
  for (int k = bytes - 1; k >= 0; --k) b->push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// The first frame for this PC with function code fc (and block number tr
// when tr >= 0) from index from on; -1 when none came within ms.
int Wait_frame(size_t from, func_code fc, int tr, uint32_t ms,
               std::optional<func_code> also_fc = std::nullopt) {
  int found = -1;
  Run_for(ms, [&] {
    for (size_t i = from; i < frames.size(); ++i)
      if ((frames[i].fc == fc && (tr < 0 || frames[i].tr == tr)) || frames[i].fc == also_fc) {
        found = static_cast<int>(i);
        return true;
      }
    return false;
  });
  return found;
}

// Without --node: a unit answers only the PC node 100 + its address, so the
// unit found is asked for its unit list (a read without effects) from each
// of those nodes in turn, sent to all units, and the node it answers stays.
// None answering leaves node 100, unit 0's.
void Find_own_node() {
  if (node_given || processes.find("Velkor") == processes.end() || Target_for(unit_node).empty())
    return;
  for (int address = 0; address < 10; ++address) {
    own_node = 100 + address;
    const std::vector<uint8_t> f = Make_frame(FC_UNIT_LIST, 1, 0, {}, ALL_UNITS_NODE, DBIF_TASK_ID);
    const size_t from = frames.size();
    if (!Poke_to("Velkor", "Corda", f.data(), f.size())) break;
    if (Wait_frame(from, FC_UNIT_LIST, -1, PROBE_WAIT_MS) >= 0) {
      expect_from = frames.size();
      unit_node = address;
      node_owner[unit_node] = "Velkor";
      Say("node " + std::to_string(own_node) + " (unit " + std::to_string(address) + " answers)");
      return;
    }
  }
  own_node = 100;
}

// connect [version V] [level R]: the connect request and the whole upload.
bool Connect(const std::vector<std::string>& w) {
  uint32_t version = DEFAULT_VERSION, level = 0;
  for (size_t i = 1; i + 1 < w.size(); i += 2) {
    if (w[i] == "version" && Is_number(w[i + 1]))
      version = static_cast<uint32_t>(atol(w[i + 1].c_str()));
    else if (w[i] == "level" && Is_number(w[i + 1]))
      level = static_cast<uint32_t>(atol(w[i + 1].c_str()));
    else return Say("bad connect"), false;
  }
  if (w.size() % 2 == 0) return Say("bad connect"), false;
  if (Target_for(unit_node).empty()) return Say("connect: no unit"), false;
  std::vector<uint8_t> body;
  Put_be(&body, version, 4);
  size_t from = frames.size();
  if (!Send_now(FC_CONNECT, 2, 0, body)) return Say("connect: not sent"), false;
  int at = Wait_frame(from, LOAD_TO_JX, 1, UPLOAD_WAIT_MS, FC_ERROR_NOTICE);
  if (at < 0) return Say("connect: no answer"), false;
  if (frames[static_cast<size_t>(at)].fc == FC_ERROR_NOTICE) return Say("connect: refused"), false;
  const std::vector<uint8_t>& b1 = frames[static_cast<size_t>(at)].body;
  own_entry = b1.size() > 26 ? b1[26] : 0;
  last_keepalive_ms = Clock_monotonic_ms();
  from = static_cast<size_t>(at) + 1;
  Send_now(DB_LOAD_TO_JX, 2, 0, {1, static_cast<uint8_t>(level >> 8), static_cast<uint8_t>(level)});
  std::vector<uint8_t> stream;
  int final_block = 255;
  for (int k = 2; k <= final_block; ++k) {
    at = Wait_frame(from, LOAD_TO_JX, k, UPLOAD_WAIT_MS, FC_ERROR_NOTICE);
    if (at < 0 || frames[static_cast<size_t>(at)].fc == FC_ERROR_NOTICE)
      return Say("connect: upload stopped before block " + std::to_string(k)), false;
    std::vector<uint8_t> blk = frames[static_cast<size_t>(at)].body;
    from = static_cast<size_t>(at) + 1;
    if (k == 2 && blk.size() > 1) {
      final_block = blk[1];
      blk[1] = 3;  // the stream's own mode byte
    }
    stream.insert(stream.end(), blk.begin(), blk.end());
    Send_now(DB_LOAD_TO_JX, 2, 0, {static_cast<uint8_t>(k)});
  }
  expect_from = std::max(expect_from, from);
  if (!save_file.empty()) {
    FILE* f = fopen(save_file.c_str(), "wb");
    const bool ok = f && fwrite(stream.data(), 1, stream.size(), f) == stream.size();
    if (f && fclose(f) != 0) return Say("connect: cannot write " + save_file), false;
    if (!ok) return Say("connect: cannot write " + save_file), false;
  }
  Say("connected: entry " + std::to_string(own_entry) + ", " + std::to_string(final_block) +
      " blocks");
  return true;
}

// p [i j k] [= v]: the parameter number, up to three indices (default 1)
// and the value after "=".
bool Parse_param(const std::vector<std::string>& w, bool with_value, int* pnum, int ix[3], int* nix,
                 long* v) {
  size_t i = 1;
  if (w.size() < 2 || !Is_number(w[1])) return false;
  *pnum = atoi(w[1].c_str());
  *nix = 0;
  ix[0] = ix[1] = ix[2] = 1;
  for (i = 2; i < w.size() && w[i] != "=" && *nix < 3; ++i) {
    if (!Is_number(w[i])) return false;
    ix[(*nix)++] = atoi(w[i].c_str());
  }
  if (!with_value) return i == w.size();
  if (i + 2 != w.size() || w[i] != "=" || !Is_number(w[i + 1])) return false;
  *v = atol(w[i + 1].c_str());
  return true;
}

std::vector<uint8_t> Value_head(int form, int pnum, const int ix[3]) {
  std::vector<uint8_t> b = {static_cast<uint8_t>(form), 0};
  Put_be(&b, static_cast<uint32_t>(pnum), 2);
  Put_be(&b, 0, 2);
  for (int k = 0; k < 3; ++k) Put_be(&b, static_cast<uint32_t>(ix[k]), 2);
  return b;
}

// What a nonzero answer code says: "result N", and for the unit's refusals
// why: the levels a refusal for level asks for (the answer's byte), or why a
// login was refused.
std::string Result_text(const frame_seen& a) {
  std::string s = "result " + std::to_string(a.rc);
  switch (a.rc) {
    case LINK_NEEDS_LEVEL: {
      const int levels = a.body.empty() ? 0 : a.body[0];
      std::vector<int> ks;
      for (int k = 0; k < 8; ++k)
        if (levels >> k & 1) ks.push_back(k);
      std::string list;
      const bool run = ks.size() >= 3 && ks.back() + 1 == static_cast<int>(ks.size());
      if (run) list = "0.." + std::to_string(ks.back());
      for (size_t i = 0; !run && i < ks.size(); ++i)
        list += (i == 0 ? "" : i + 1 == ks.size() ? " or " : ", ") + std::to_string(ks[i]);
      return s + " (refused: needs level " + (list.empty() ? "none" : list) + ")";
    }
    case LINK_LOGIN_WRONG_CODE: return s + " (wrong code)";
    case LINK_LOGIN_LOCKED: return s + " (locked out)";
    case LINK_LOGIN_UNKNOWN_ACCOUNT: return s + " (unknown account)";
    case LINK_LOGIN_OTHER_USER: return s + " (another user is logged in)";
    default: return s;
  }
}

// Sends a parameter value message and waits for its answer; the answer's
// index in frames or -1.
int Param_request(int rc, const std::vector<uint8_t>& body) {
  if (Target_for(unit_node).empty()) return -1;
  const size_t from = frames.size();
  if (!Send_now(FC_PARAM_STATUS, rc, 0, body)) return -1;
  const int at = Wait_frame(from, FC_PARAM_STATUS, -1, CONNECT_WAIT_MS);
  if (at >= 0) expect_from = std::max(expect_from, static_cast<size_t>(at) + 1);
  return at;
}

bool Read_param(const std::vector<std::string>& w) {
  int pnum, ix[3], nix;
  long v = 0;
  if (!Parse_param(w, false, &pnum, ix, &nix, &v)) return Say("bad read"), false;
  const int at = Param_request(1, Value_head(4, pnum, ix));
  if (at < 0) return Say("read " + std::to_string(pnum) + ": no answer"), false;
  const frame_seen& a = frames[static_cast<size_t>(at)];
  if (a.rc != 0 || a.body.size() < 16) {
    Say("read " + std::to_string(pnum) + ": " + Result_text(a));
    return false;
  }
  Say(std::to_string(pnum) + " = " +
      (Secret(pnum) ? std::string(HIDDEN) : std::to_string(Get32be(a.body.data() + 12))));
  return true;
}

bool Write_param(const std::vector<std::string>& w) {
  int pnum, ix[3], nix;
  long v = 0;
  if (!Parse_param(w, true, &pnum, ix, &nix, &v)) return Say("bad write"), false;
  std::vector<uint8_t> b = Value_head(4, pnum, ix);
  Put_be(&b, static_cast<uint32_t>(v), 4);
  const int at = Param_request(0, b);
  if (at < 0) return Say("write " + std::to_string(pnum) + ": no answer"), false;
  const frame_seen& a = frames[static_cast<size_t>(at)];
  Say("write " + std::to_string(pnum) + ": " + Result_text(a));
  return a.rc == 0;
}

bool Glput(const std::vector<std::string>& w) {
  int pnum, ix[3], nix;
  long v = 0;
  if (!Parse_param(w, true, &pnum, ix, &nix, &v)) return Say("bad glput"), false;
  int type, width;
  if (v >= 0 && v <= 255) type = 0, width = 1;
  else if (v >= -32768 && v <= 32767) type = 3, width = 2;
  else if (v >= 0 && v <= 65535) type = 1, width = 2;
  else type = 4, width = 4;
  std::vector<uint8_t> b;
  Put_be(&b, static_cast<uint32_t>(pnum), 2);
  b.push_back(static_cast<uint8_t>(type << 4 | nix));
  for (int k = 0; k < nix; ++k) Put_be(&b, static_cast<uint32_t>(ix[k]), 2);
  Put_be(&b, static_cast<uint32_t>(v), width);
  if (Target_for(unit_node).empty()) return Say("glput: no unit"), false;
  return Send_now(GLPUT, 2, 0, b);
}

// The login request at this PC's own entry: the record {s32 code, u8
// account, 3 spare} travels as it is stored.
bool Login(const std::vector<std::string>& w) {
  if (w.size() != 3 || !Is_number(w[1]) || !Is_number(w[2])) return Say("bad login"), false;
  if (!own_entry) return Say("login: not connected"), false;
  const int ix[3] = {own_entry, 1, 1};
  std::vector<uint8_t> b = Value_head(6, LOGIN_REQUEST_PNUM, ix);
  const uint32_t code = static_cast<uint32_t>(atol(w[1].c_str()));
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(code >> (8 * k)));
  b.push_back(static_cast<uint8_t>(atoi(w[2].c_str())));
  b.insert(b.end(), 3, 0);
  const int at = Param_request(0, b);
  if (at < 0) return Say("login: no answer"), false;
  const frame_seen& a = frames[static_cast<size_t>(at)];
  Say("login: " + Result_text(a));
  return a.rc == 0;
}

// stage FILE [name N] [desc D]: a staged download of FILE (a save stream)
// into the unit: the request (FC_DB_LOAD_REQUEST, answered FC_DB_LOAD_REPLY
// with the same 40 bytes), then FILE in 528-byte blocks (DB_LOAD_TO_QX_DATA,
// the last one shorter, an empty one when the file fills its blocks), until
// the unit says the file is written (FC_STAGING_DONE) or refuses
// (FC_STAGING_ERROR).
bool Stage(const std::vector<std::string>& w) {
  if (w.size() < 2 || w.size() % 2) return Say("bad stage"), false;
  std::string name = "PCFRONT", desc = "pcfront staging";
  for (size_t i = 2; i + 1 < w.size(); i += 2) {
    if (w[i] == "name") name = w[i + 1];
    else if (w[i] == "desc") desc = w[i + 1];
    else return Say("bad stage"), false;
  }
  std::ifstream in(w[1], std::ios::binary);
  if (!in) return Say("stage: cannot read " + w[1]), false;
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::vector<uint8_t> req(40, 0);
  memcpy(req.data(), name.c_str(), std::min<size_t>(name.size(), 8));
  memcpy(req.data() + 9, desc.c_str(), std::min<size_t>(desc.size(), 30));
  if (Target_for(unit_node).empty()) return Say("stage: no unit"), false;
  size_t from = frames.size();
  if (!Send_now(FC_DB_LOAD_REQUEST, 0, 0, req)) return false;
  int at = Wait_frame(from, FC_DB_LOAD_REPLY, -1, CONNECT_WAIT_MS, FC_STAGING_ERROR);
  if (at < 0 || frames[static_cast<size_t>(at)].fc != FC_DB_LOAD_REPLY)
    return Say("stage: request not answered"), false;
  from = static_cast<size_t>(at) + 1;
  const size_t blocks = data.size() / 528 + 1;
  if (blocks > 255) return Say("stage: file too long"), false;
  for (size_t k = 0; k < blocks; ++k) {
    const size_t at_byte = k * 528, n = std::min<size_t>(528, data.size() - at_byte);
    std::vector<uint8_t> b(data.begin() + static_cast<long>(at_byte),
                           data.begin() + static_cast<long>(at_byte + n));
    if (!Send_now(DB_LOAD_TO_QX_DATA, 2, static_cast<int>(k + 1), b)) return false;
  }
  at = Wait_frame(from, FC_STAGING_DONE, -1, UPLOAD_WAIT_MS, FC_STAGING_ERROR);
  if (at < 0 || frames[static_cast<size_t>(at)].fc != FC_STAGING_DONE)
    return Say("stage: not staged"), false;
  expect_from = std::max(expect_from, static_cast<size_t>(at) + 1);
  Say("staged: " + std::to_string(blocks) + " blocks");
  return true;
}

bool Run_command(const std::string& line, bool* quit);

constexpr uint32_t RUNQX_WAIT_MS = 10000;

// A run command: its answers up to the end marker (transaction 255).
bool Runqx(const std::string& line) {
  const size_t at = line.find("runqx");
  std::string text = at == std::string::npos ? "" : line.substr(at + 5);
  while (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.erase(0, 1);
  if (text.empty() || text.size() >= 527) return Say("bad runqx"), false;
  std::vector<uint8_t> b(text.begin(), text.end());
  b.push_back(0);
  const size_t from = frames.size();
  if (Target_for(unit_node).empty() || !Send_now(RUNQX, 2, 0, b))
    return Say("runqx: no unit"), false;
  size_t next = from;
  bool ended = false;
  Run_for(RUNQX_WAIT_MS, [&] {
    for (; next < frames.size() && !ended; ++next) {
      const frame_seen& f = frames[next];
      if (f.fc != FC_RUN_REPLY) continue;
      const int n = static_cast<int>(f.body.size());
      const bool is_text = n > 0 && f.body[static_cast<size_t>(n - 1)] == 0 &&
                           memchr(f.body.data(), 0, static_cast<size_t>(n)) == &f.body[n - 1];
      std::string what = is_text ? Text(f.body.data(), n, 0) : std::to_string(n) + " bytes";
      if (f.tr == 254) Say("runqx echo: " + what);
      else if (f.tr == 255) Say("runqx end: " + what);
      else Say("runqx " + std::to_string(f.tr) + ": " + what);
      ended = f.tr == 255;
    }
    return ended;
  });
  expect_from = std::max(expect_from, next);
  if (!ended) Say("runqx: no end marker");
  return ended;
}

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
  p[0] = unit_node;
  p[2] = static_cast<uint8_t>(p.size());
  p[4] = static_cast<uint8_t>(sub);
  p[5] = static_cast<uint8_t>(sub >> 8);
  p[6] = static_cast<uint8_t>(n);
  p[7] = static_cast<uint8_t>(n >> 8);
  if (n) memcpy(p.data() + QUILL_HEADER, data.data(), n);
  if (quill_mode) {
    const size_t before = quill_answers.size();
    const std::string to = Target_for(unit_node);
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
  if (!Run_command("send " + std::to_string(Fc_wire(FC_QUILL)) + " 0 0 " + Hex(p.data(), p.size()),
                   nullptr))
    return false;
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
    int node = unit_node, task = Task_byte(DBIF_TASK_ID);
    if (!Parse_hex(w[4], &body) || body.size() > 528 ||
        (w.size() == 6 &&
         (sscanf(w[5].c_str(), "%d.%d", &node, &task) != 2 || task < 0 || task > 255))) {
      Say("bad send: " + line);
      return false;
    }
    const std::vector<uint8_t> f =
        Make_frame(Fc_of_wire(static_cast<uint16_t>(atoi(w[1].c_str()))), atoi(w[2].c_str()),
                   atoi(w[3].c_str()), body, node, Task_of_byte(task));
    const std::string to = Target_for(node);
    Say(Frame_line("->", f.data(), f.size()));
    if (to.empty() || !Poke_to(to, "Corda", f.data(), f.size())) {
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
    const std::string to = Target_for(unit_node);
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
  if (cmd == "connect") return Connect(w);
  if (cmd == "keepalive" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
    keepalive_on = w[1] == "on";
    return true;
  }
  if (cmd == "read") return Read_param(w);
  if (cmd == "write") return Write_param(w);
  if (cmd == "glput") return Glput(w);
  if (cmd == "login") return Login(w);
  if (cmd == "runqx") return Runqx(line);
  if (cmd == "stage") return Stage(w);
  if (cmd == "end" && w.size() == 1) {
    if (Target_for(unit_node).empty()) return false;
    return Send_now(FC_STAGING_END, 2, 0, {});
  }
  if (cmd == "disconnect" && w.size() == 1) {
    if (Target_for(unit_node).empty() || !Send_now(FC_DISCONNECT, 2, 0, {})) return false;
    own_entry = 0;
    return true;
  }
  if (cmd == "expect" && w.size() >= 2 && w.size() <= 4 && Is_number(w[1])) {
    const func_code fc = Fc_of_wire(static_cast<uint16_t>(atoi(w[1].c_str())));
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
  fputs(
      "usage: pcfront [--node N] [--link L] [--hex] [--quill] [--save FILE] "
      "[--peer-key-file FILE] [-e \"commands\"] [script-file]\n",
      stderr);
  return 2;
}

constexpr const char* PEER_KEY_VARIABLE = "PCFRONT_PEER_KEY";

// The first line of file (its line end left out); false with a line when it
// cannot be read or is empty.
bool Read_key_file(const char* file, std::string* key) {
  std::ifstream in(file);
  if (!in || !std::getline(in, *key)) {
    fprintf(stderr, "pcfront: cannot read a key from %s\n", file);
    return false;
  }
  if (!key->empty() && key->back() == '\r') key->pop_back();
  if (key->empty()) {
    fprintf(stderr, "pcfront: the first line of %s is empty\n", file);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script, peer_key;
  bool have_script = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--save" && i + 1 < argc) {
      save_file = argv[++i];
      continue;
    }
    if (a == "--peer-key") {
      fprintf(stderr,
              "pcfront: --peer-key would show the key to every local user in the process list; "
              "give it as the first line of a file (--peer-key-file FILE) or in %s\n",
              PEER_KEY_VARIABLE);
      return 2;
    }
    if (a == "--peer-key-file" && i + 1 < argc) {
      if (!Read_key_file(argv[++i], &peer_key)) return 2;
      continue;
    }
    if ((a == "--node" || a == "--link" || a == "-e") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "-e") {
        script += v + "\n";
        have_script = true;
        continue;
      }
      char* end = nullptr;
      const long n = strtol(v.c_str(), &end, 10);
      if (*end || (a == "--node" ? n < 0 || n > 129 : n < 0 || n > 3)) return Usage();
      (a == "--node" ? own_node : own_link) = static_cast<int>(n);
      if (a == "--node") node_given = true;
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
  // The key a unit's peer list asks of a peer, given when connecting to the
  // unit (pcfront then speaks for that peer with --node).
  if (peer_key.empty())
    if (const char* env = getenv(PEER_KEY_VARIABLE)) peer_key = env;
  if (!peer_key.empty()) Ipc_set_connect_key("Velkor", peer_key.c_str());
  for (char& c : script)
    if (c == ';') c = '\n';
  signal(SIGINT, On_signal);
  signal(SIGTERM, On_signal);
  signal(SIGPIPE, SIG_IGN);
  Log_set_stdout(true);
  // Started before any unit ever ran, the settings directory the link
  // directory lies in is not there yet.
  Profile_make_dir();
  if (Ipc_initialize(Callback) != 0) return 2;
  if (Ipc_name_service("Telvio") != 0) return 2;
  for (int k = 1; k <= 9; ++k) Ipc_name_service(("Telvio" + std::to_string(k)).c_str());
  if (quill_mode && Ipc_name_service(QUILL_SERVICE) != 0) return 2;
  node_owner[unit_node] = "Velkor";
  Find_processes();
  Find_own_node();

  bool ok = true, quit = false;
  std::istringstream lines(script);
  std::string line;
  while (have_script && !quit && !stopped && std::getline(lines, line))
    if (!Run_command(line, &quit)) ok = false;
  if (!have_script) Run_for(UINT32_MAX, [] { return false; });
  Ipc_uninitialize();
  return ok ? 0 : 1;
}
