// The link service between processes of this program and the PC front-end
// stand-in: a DDE-like service over Unix-domain sockets in a private
// directory. A process registers service names (one listening socket each)
// and opens conversations {service, topic} with other processes' services;
// the client of a conversation pokes items into the server, which answers
// each poke with an acknowledgement. Records: see ipc_record.h.
//
// The directory is $WINQX_IPC_DIR, else "ipc" in the settings directory; it
// is made with mode 0700 when missing, and one that is not a directory of
// this user closed to group and other is refused. Every accepted socket must
// come from a process of this user. Everything arrives through the callback,
// from inside the message loop's dispatch (the sockets are watched by the
// loop); a synchronous connect reads only its own conversation while it
// waits, so two processes waiting on each other cannot deadlock.
//
// Nothing a peer does (or fails to do) stops this process: records wait in a
// bounded queue of their conversation and are written as the peer's socket
// takes them; a peer that reads none of its answers is not read either. At
// most IPC_CONNECTING_MAX accepted connections wait for their CONNECT, each
// at most IPC_CONNECT_SILENCE_MS; out of descriptors, a service rests from
// accepting for a second at a time (one log line for each such flood).
//
// A process keeps room for its own files: a connection is accepted only
// while the descriptors left stay above a reserve (IPC_FD_RESERVE_MIN, or an
// eighth of the limit when more); else the conversation that has been silent
// longest makes room, or the newcomer is closed. Conversations opened into
// this process, other than those of a process it has opened a conversation
// with itself (its front end), are capped at IPC_OPEN_MAX, at most
// IPC_OPEN_PER_PROCESS of them from one process (and at most
// IPC_CONNECTING_PER_PROCESS of one process waiting for their CONNECT): the
// one idle longest since its last poke (of the newcomer's process when that
// one holds its share) makes room for a newcomer. Those that have not poked
// anything for the silent-close time after their CONNECT are closed. A
// conversation closed that has poked nothing goes untold; one that has poked
// is told as ended (IPC_XTYP_DISCONNECT), as its peer's going would. Each
// kind of flood is said in one line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Callback transaction types.
enum : int {
  IPC_XTYP_CONNECT = 1,     // s1 topic, s2 service asked for, data the caller's name
  IPC_XTYP_POKE = 2,        // s1 item; answer IPC_FACK, else the poke is not processed
  IPC_XTYP_DISCONNECT = 3,  // the conversation has ended (peer gone or refused)
  IPC_XTYP_CONNECTED = 4,   // an asynchronous connect was accepted
  IPC_XTYP_XACT_DONE = 5,   // a poke was answered: format = error (0 ACK), s1 its item
  IPC_XTYP_STALLED = 6,     // a client conversation's peer: format IPC_STALL_* or
                            // IPC_ANSWERING, s1 the peer, data an ipc_stall
};
// What IPC_XTYP_STALLED says of the peer.
enum : int {
  IPC_ANSWERING = 0,     // it answers again (after a stall or drops)
  IPC_STALL_SILENT = 1,  // a poke's answer is overdue
  IPC_STALL_FULL = 2,    // the queue is full: this and further pokes are refused
};
struct ipc_stall {
  uint32_t waited_ms;  // since the oldest unanswered poke was made
  uint32_t dropped;    // pokes refused since the peer last answered
};
constexpr intptr_t IPC_FACK = 0x8000;
constexpr uint16_t IPC_CF_TEXT = 1;
constexpr uint32_t IPC_TIMEOUT_ASYNC = 0xFFFFFFFF;
constexpr uint32_t IPC_CONNECT_WAIT_MS = 1000;
constexpr int IPC_CONNECTING_MAX = 32;
constexpr uint32_t IPC_CONNECT_SILENCE_MS = 5000;
constexpr int IPC_OPEN_MAX = 32;
constexpr int IPC_OPEN_PER_PROCESS = 8;
constexpr int IPC_CONNECTING_PER_PROCESS = 8;
constexpr int IPC_FD_RESERVE_MIN = 16;
constexpr uint32_t IPC_SILENT_CLOSE_MS = 30000;
constexpr size_t IPC_QUEUE_MAX = 65536;  // bytes waiting on one conversation

// Error codes, named like the DDE management library's (Ipc_last_error).
enum : int {
  IPC_E_ADVACKTIMEOUT = 0x4000,
  IPC_E_BUSY,
  IPC_E_DATAACKTIMEOUT,
  IPC_E_DLL_NOT_INITIALIZED,
  IPC_E_DLL_USAGE,
  IPC_E_EXECACKTIMEOUT,
  IPC_E_INVALIDPARAMETER,
  IPC_E_LOW_MEMORY,
  IPC_E_MEMORY_ERROR,
  IPC_E_NOTPROCESSED,
  IPC_E_NO_CONV_ESTABLISHED,
  IPC_E_POKEACKTIMEOUT,
  IPC_E_POSTMSG_FAILED,
  IPC_E_REENTRANCY,
  IPC_E_SERVER_DIED,
  IPC_E_SYS_ERROR,
  IPC_E_UNADVACKTIMEOUT,
  IPC_E_UNFOUND_QUEUE_ID,
};

typedef intptr_t (*ipc_callback)(int type, int format, int hconv, const char* s1, const char* s2,
                                 const uint8_t* data, size_t len);

// The directory the service uses.
std::string Ipc_dir();
// Starts the service: the directory checked (or made), the callback kept.
// 0, or an error code after one log line saying why.
int Ipc_initialize(ipc_callback callback);
// Ends every conversation and listening socket, removes the sockets this
// process registered (only those still its own: a name another process has
// taken meanwhile stays).
void Ipc_uninitialize();
bool Ipc_initialized();

// Registers a service name: its socket in the directory. A name a live
// process holds is refused with one log line; a stale socket is replaced.
// 0 or an error code.
int Ipc_name_service(const char* service);
// Every ms (0 never) the registered sockets' files are looked at: one that
// has gone, or was replaced by a socket nobody listens on, is made again with
// one log line; one a live process holds now is said once.
void Ipc_check_services_every(uint32_t ms);

// Opens a conversation with a service and waits (at most
// IPC_CONNECT_WAIT_MS, reading only this conversation) for its answer:
// the conversation's handle (> 0), or 0 (Ipc_last_error tells why).
int Ipc_connect(const char* service, const char* topic);
// The same without waiting: the answer comes as IPC_XTYP_CONNECTED or
// IPC_XTYP_DISCONNECT. 0 when the service cannot be reached at all.
int Ipc_connect_async(const char* service, const char* topic);
// Ends a conversation (the peer gets IPC_XTYP_DISCONNECT); false for a
// handle that is not open.
bool Ipc_disconnect(int hconv);

// Pokes an item to the server of a client conversation. It never waits: the
// answer comes as IPC_XTYP_XACT_DONE. timeout_ms: an answer not there after
// that long makes the peer stalled (IPC_XTYP_STALLED, once, until it answers
// again); IPC_TIMEOUT_ASYNC: no such watch. False when the conversation is
// not open, the item does not fit, or the queue is full (IPC_E_BUSY: the
// poke is dropped; the first drop since the peer last answered is told as
// IPC_STALL_FULL).
bool Ipc_poke(int hconv, const char* item, uint16_t format, const uint8_t* data, size_t len,
              uint32_t timeout_ms);

// The last error, cleared by reading; Ipc_peek_error leaves it.
int Ipc_last_error();
int Ipc_peek_error();
// Conversations open now (both sides).
int Ipc_open_conversations();
// The services whose sockets are in the directory now.
void Ipc_list_services(void (*fn)(const char* name, void* ctx), void* ctx);
// The peer's name of a conversation (the caller of a CONNECT for a server
// conversation, the service for a client one); "" when unknown.
const char* Ipc_peer_name(int hconv);
// Whether the conversation is still there (open or being opened).
bool Ipc_conv_open(int hconv);
// The process at the other end of a conversation, from its socket's
// credentials (the caller's for a server conversation, the service's for a
// client one); 0 when not known.
long Ipc_peer_pid(int hconv);
// Inside IPC_XTYP_CONNECT: the key the caller gave with its CONNECT ("" none);
// "" at any other time.
const char* Ipc_connect_key();
// This process's CONNECTs to service carry key from now on (null or "":
// none); one service at a time.
void Ipc_set_connect_key(const char* service, const char* key);

// The time a conversation opened into this process may stay without a poke
// after its CONNECT (0: IPC_SILENT_CLOSE_MS).
void Ipc_set_silent_close_ms(uint32_t ms);

// Tests: the user id peers must have (-1: this process's own); the silence
// allowed before a CONNECT (0: IPC_CONNECT_SILENCE_MS).
void Ipc_set_peer_uid_for_test(long uid);
void Ipc_set_connect_silence_for_test(uint32_t ms);
