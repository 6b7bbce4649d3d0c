// Who speaks over which conversation of the link service. Every process of
// this user may open a conversation with the unit, so the sender node of a
// frame proves nothing by itself: a node belongs to the conversation that
// first sent a frame as it, until that conversation ends, and no other
// conversation may send as it meanwhile. Nodes below 100 are other units;
// frames from them are taken only when the unit's peer list (setting
// PeerUnits of section [Zud AD], none by default) names them. Requests of the
// stand-alone request server's item are told apart by their conversation.
#pragma once

constexpr int DDE_NODES = 256;
constexpr int DDE_PEER_NODES = 100;  // nodes 0..99 are units

// The peer list from the setting's text: node numbers 0..99 separated by
// commas or blanks. A word that is not such a number is left out with one
// log line; the rest stay. An empty text (the default) names no peer.
void Dde_set_peer_units(const char* text);
// Whether node (0..99) is a unit of the peer list.
bool Dde_peer_unit(int node);

// The conversation node belongs to, 0 none (or one that has ended).
int Dde_node_conv(int node);
// Binds node to hconv unless another conversation that is still open holds
// it; true when hconv speaks for node now.
bool Dde_bind_node(int node, int hconv);
// hconv has ended: its nodes are free again, each passed to on_node (may be
// null) first. Returns the request-server task byte it held, 0 none.
int Dde_release_conv(int hconv, void (*on_node)(int node));

// The requester task byte (1..255) of hconv's request-server items: each
// conversation its own, kept until it ends; 0 when every byte is taken by a
// conversation that is still open. *fresh (may be null): the byte was given
// to hconv just now.
int Dde_quill_task(int hconv, bool* fresh);
// The conversation of a requester task byte, 0 none.
int Dde_quill_conv(int task);

// Whether a conversation is still open (the link service's, replaced by
// tests and the fuzz targets).
extern bool (*dde_conv_open)(int hconv);
// Forgets every binding (the link's start and end; tests).
void Dde_conv_reset();
