// Who speaks over which conversation of the link service. Every process of
// this user may open a conversation with the unit, so the sender node of a
// frame proves nothing by itself:
// - A message that came over the link carries the tag of the conversation
//   that carried it (msg_buf word2, never sent on): whatever a request
//   starts or finds (a request-server session, a connection) is that
//   conversation's.
// - A PC node belongs to the conversation that carried its connection, while
//   it is connected and that conversation is open; frames claiming it over
//   another conversation are dropped. Frames before a connection hold
//   nothing.
// - Nodes below 100 are other units: taken only when the unit's peer list
//   (setting PeerUnits of section [Zud AD], none by default) names them and
//   the conversation gave that peer's key (PeerKeyN) when it connected.
// - Each conversation that pokes the request server's item is a requester of
//   its own (node 110, a task byte of its own).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int DDE_NODES = 256;
constexpr int DDE_PEER_NODES = 100;  // nodes 0..99 are units
constexpr int DDE_PEER_KEY_MIN = 8;  // characters of a peer's key at least
constexpr int DDE_PEER_KEY_MAX = 64;

// The peer list from the setting's text: node numbers 0..99 separated by
// commas or blanks. A word that is not such a number is left out with one
// log line; the rest stay. An empty text (the default) names no peer. Every
// key is forgotten.
void Dde_set_peer_units(const char* text);
// Whether node (0..99) is a unit of the peer list.
bool Dde_peer_unit(int node);
// The key a listed peer gives at its connect; false (nothing kept) for a
// node that is not listed or a key shorter than DDE_PEER_KEY_MIN or longer
// than DDE_PEER_KEY_MAX.
bool Dde_set_peer_key(int node, const char* key);
// Whether a listed peer has a key.
bool Dde_peer_has_key(int node);
// A conversation opened with key (len bytes, not a text: may hold anything):
// it speaks for every listed peer whose key it is.
void Dde_peer_connect(int hconv, const uint8_t* key, size_t len);
// Whether hconv gave node's key when it connected.
bool Dde_peer_proved(int node, int hconv);

// The tag (1..DDE_TAGS - 1) of an open conversation, given at its first
// message and kept until it ends; 0 for hconv 0, or when every tag is
// taken by a conversation that is still open.
constexpr int DDE_TAGS = 4096;
uint16_t Dde_conv_tag(int hconv);
// The conversation of a tag while it is open; 0 for tag 0 (this process's
// own messages) or a conversation that has ended.
int Dde_tag_conv(uint16_t tag);

// The conversation node belongs to, 0 none (or one that has ended).
int Dde_node_conv(int node);
// Binds node to hconv unless another conversation that is still open holds
// it; true when hconv speaks for node now.
bool Dde_bind_node(int node, int hconv);
// node belongs to hconv from now on (a connection of node was accepted over
// it), whoever held it before.
void Dde_hold_node(int node, int hconv);
// hconv has ended: its nodes are free again, each passed to on_node (may be
// null) first; its tag, key and request-server byte go. Returns the
// request-server task byte it held, 0 none.
int Dde_release_conv(int hconv, void (*on_node)(int node));

// The requester task byte (1..255) of hconv's request-server items: each
// conversation its own, kept until it ends; 0 when every byte is taken by a
// conversation that is still open. *fresh (may be null): the byte was given
// to hconv just now.
int Dde_quill_task(int hconv, bool* fresh);
// The conversation of a requester task byte, 0 none.
int Dde_quill_conv(int task);
// The task byte hconv holds, 0 none (none is given here).
int Dde_quill_task_of(int hconv);
// Whether any conversation that is still open holds a task byte: node 110
// is the request server item's then.
bool Dde_quill_in_use();

// Whether a conversation is still open, and the process at its other end (0
// not known): the link service's, replaced by tests and the fuzz targets.
extern bool (*dde_conv_open)(int hconv);
extern long (*dde_conv_pid)(int hconv);
// Forgets every binding, tag and proof (the link's start and end; tests).
// The peer list and keys stay.
void Dde_conv_reset();
