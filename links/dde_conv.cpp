// Conversations, their sender nodes, tags and the peer list (see
// dde_conv.h).
#include "links/dde_conv.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/ipc.h"
#include "platform/log.h"

bool (*dde_conv_open)(int hconv) = Ipc_conv_open;
long (*dde_conv_pid)(int hconv) = Ipc_peer_pid;

namespace {

constexpr int QUILL_TASKS = 256;  // task bytes 1..255
constexpr int PROOFS = 4;         // conversations that may speak for one peer at a time

bool peer_unit[DDE_PEER_NODES];
char peer_key[DDE_PEER_NODES][DDE_PEER_KEY_MAX + 1];
int peer_conv[DDE_PEER_NODES][PROOFS];
int node_conv[DDE_NODES];
int quill_conv[QUILL_TASKS];
int quill_next = 1;  // where the search for a free task byte starts
int tag_conv[DDE_TAGS];
int tag_next = 1;

// A holder that has ended without its end being heard counts as none.
bool Held(int hconv) { return hconv != 0 && dde_conv_open(hconv); }

// Equal keys, in a time that does not tell how much of a wrong key was right.
bool Same_key(const char* kept, const uint8_t* given, size_t len) {
  const size_t n = strlen(kept);
  unsigned diff = n != len;
  for (size_t i = 0; i < DDE_PEER_KEY_MAX; ++i) {
    const uint8_t a = i < n ? static_cast<uint8_t>(kept[i]) : 0;
    const uint8_t b = i < len ? given[i] : 0;
    diff |= static_cast<unsigned>(a ^ b);
  }
  return diff == 0;
}

}  // namespace

void Dde_set_peer_units(const char* text) {
  memset(peer_unit, 0, sizeof peer_unit);
  memset(peer_key, 0, sizeof peer_key);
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

bool Dde_set_peer_key(int node, const char* key) {
  if (!Dde_peer_unit(node) || !key) return false;
  const size_t n = strnlen(key, DDE_PEER_KEY_MAX + 1);
  if (n < DDE_PEER_KEY_MIN || n > DDE_PEER_KEY_MAX) return false;
  memcpy(peer_key[node], key, n + 1);
  return true;
}

bool Dde_peer_has_key(int node) { return Dde_peer_unit(node) && peer_key[node][0] != 0; }

void Dde_peer_connect(int hconv, const uint8_t* key, size_t len) {
  if (hconv == 0 || !key || len == 0 || len > DDE_PEER_KEY_MAX) return;
  for (int node = 0; node < DDE_PEER_NODES; ++node) {
    if (!Dde_peer_has_key(node) || !Same_key(peer_key[node], key, len)) continue;
    int* slot = nullptr;
    for (int& c : peer_conv[node])
      if (!Held(c) && !slot) slot = &c;
    if (slot) *slot = hconv;
    else Log_printf("PeerUnits: node %d speaks over %d conversations already\n", node, PROOFS);
  }
}

bool Dde_peer_proved(int node, int hconv) {
  if (!Dde_peer_has_key(node) || !Held(hconv)) return false;
  for (int c : peer_conv[node])
    if (c == hconv) return true;
  return false;
}

uint16_t Dde_conv_tag(int hconv) {
  if (hconv == 0) return 0;
  for (int t = 1; t < DDE_TAGS; ++t)
    if (tag_conv[t] == hconv) return static_cast<uint16_t>(t);
  // A tag not given out lately, so a message of a conversation that has
  // just ended is not taken for the next one's.
  for (int k = 0; k < DDE_TAGS - 1; ++k) {
    const int t = 1 + (tag_next - 1 + k) % (DDE_TAGS - 1);
    if (Held(tag_conv[t])) continue;
    tag_conv[t] = hconv;
    tag_next = t % (DDE_TAGS - 1) + 1;
    return static_cast<uint16_t>(t);
  }
  return 0;
}

int Dde_tag_conv(uint16_t tag) {
  if (tag == 0 || tag >= DDE_TAGS) return 0;
  return Held(tag_conv[tag]) ? tag_conv[tag] : 0;
}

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

void Dde_hold_node(int node, int hconv) {
  if (node >= 0 && node < DDE_NODES) node_conv[node] = hconv;
}

int Dde_release_conv(int hconv, void (*on_node)(int node)) {
  if (hconv == 0) return 0;
  for (int node = 0; node < DDE_NODES; ++node) {
    if (node_conv[node] != hconv) continue;
    if (on_node) on_node(node);
    node_conv[node] = 0;
  }
  for (int& c : tag_conv)
    if (c == hconv) c = 0;
  for (auto& convs : peer_conv)
    for (int& c : convs)
      if (c == hconv) c = 0;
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

int Dde_quill_task_of(int hconv) {
  if (hconv == 0) return 0;
  for (int t = 1; t < QUILL_TASKS; ++t)
    if (quill_conv[t] == hconv) return t;
  return 0;
}

bool Dde_quill_in_use() {
  for (int t = 1; t < QUILL_TASKS; ++t)
    if (Held(quill_conv[t])) return true;
  return false;
}

void Dde_conv_reset() {
  memset(node_conv, 0, sizeof node_conv);
  memset(quill_conv, 0, sizeof quill_conv);
  memset(tag_conv, 0, sizeof tag_conv);
  memset(peer_conv, 0, sizeof peer_conv);
  quill_next = 1;
  tag_next = 1;
}
