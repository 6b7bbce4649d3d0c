// Conversations, their sender nodes and the peer list (see dde_conv.h).
#include "links/dde_conv.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/ipc.h"
#include "platform/log.h"

bool (*dde_conv_open)(int hconv) = Ipc_conv_open;

namespace {

constexpr int QUILL_TASKS = 256;  // task bytes 1..255

bool peer_unit[DDE_PEER_NODES];
int node_conv[DDE_NODES];
int quill_conv[QUILL_TASKS];
int quill_next = 1;  // where the search for a free task byte starts

// A holder that has ended without its end being heard counts as none.
bool Held(int hconv) { return hconv != 0 && dde_conv_open(hconv); }

}  // namespace

void Dde_set_peer_units(const char* text) {
  memset(peer_unit, 0, sizeof peer_unit);
  if (!text) return;
  int word = 0;
  const char* p = text;
  while (*p) {
    while (*p == ',' || isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    ++word;
    const char* start = p;
    while (*p && *p != ',' && !isspace(static_cast<unsigned char>(*p))) ++p;
    char digits[4] = "";
    const size_t n = static_cast<size_t>(p - start);
    bool ok = n >= 1 && n <= 2;
    for (size_t i = 0; ok && i < n; ++i) ok = isdigit(static_cast<unsigned char>(start[i])) != 0;
    if (!ok) {
      // The word itself is outside text: only its place is logged.
      Log_printf("PeerUnits: word %d is not a node 0..99; left out\n", word);
      continue;
    }
    memcpy(digits, start, n);
    peer_unit[atoi(digits)] = true;
  }
}

bool Dde_peer_unit(int node) { return node >= 0 && node < DDE_PEER_NODES && peer_unit[node]; }

int Dde_node_conv(int node) {
  if (node < 0 || node >= DDE_NODES) return 0;
  return Held(node_conv[node]) ? node_conv[node] : 0;
}

bool Dde_bind_node(int node, int hconv) {
  if (node < 0 || node >= DDE_NODES || hconv == 0) return false;
  if (node_conv[node] == hconv) return true;
  if (Held(node_conv[node])) return false;
  node_conv[node] = hconv;
  return true;
}

int Dde_release_conv(int hconv, void (*on_node)(int node)) {
  if (hconv == 0) return 0;
  for (int node = 0; node < DDE_NODES; ++node) {
    if (node_conv[node] != hconv) continue;
    if (on_node) on_node(node);
    node_conv[node] = 0;
  }
  int task = 0;
  for (int t = 1; t < QUILL_TASKS; ++t)
    if (quill_conv[t] == hconv) quill_conv[t] = 0, task = t;
  return task;
}

int Dde_quill_task(int hconv, bool* fresh) {
  if (fresh) *fresh = false;
  if (hconv == 0) return 0;
  for (int t = 1; t < QUILL_TASKS; ++t)
    if (quill_conv[t] == hconv) return t;
  // A byte not given out lately, so a requester's session does not pass on
  // at once to the next conversation.
  for (int k = 0; k < QUILL_TASKS - 1; ++k) {
    const int t = 1 + (quill_next - 1 + k) % (QUILL_TASKS - 1);
    if (Held(quill_conv[t])) continue;
    quill_conv[t] = hconv;
    quill_next = t % (QUILL_TASKS - 1) + 1;
    if (fresh) *fresh = true;
    return t;
  }
  return 0;
}

int Dde_quill_conv(int task) {
  if (task < 1 || task >= QUILL_TASKS) return 0;
  return Held(quill_conv[task]) ? quill_conv[task] : 0;
}

void Dde_conv_reset() {
  memset(node_conv, 0, sizeof node_conv);
  memset(quill_conv, 0, sizeof quill_conv);
  quill_next = 1;
}
