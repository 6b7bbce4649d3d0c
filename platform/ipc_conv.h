// Inside the link service (platform/ipc): the conversations, the listening
// sockets and what the service's files share. Not for use outside
// platform/ipc*.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <sys/un.h>

#include "platform/ipc.h"
#include "platform/ipc_record.h"
#include "platform/loop.h"

namespace ipc {

constexpr size_t IN_SIZE = IPC_LEN_SIZE + IPC_RECORD_MAX;

// Messages of the service's window (wparam: the id of a conversation or a
// listening socket).
constexpr uint32_t HM_IPC_READY = HM_USER + 0x7E00;  // a socket to serve
constexpr uint32_t HM_IPC_GONE = HM_USER + 0x7E01;   // an ended conversation to tell
constexpr uint32_t HM_IPC_WRITE = HM_USER + 0x7E02;  // room to write again

enum conv_state { AWAIT_CONNECT, CONNECTING, OPEN };

// A poke sent and not yet answered.
struct sent_poke {
  uint32_t at;       // tick-count time it was queued
  uint32_t wait_ms;  // the answer's time before the peer counts as stalled; 0 none
  std::string item;
};

struct conv_rec {
  int id;
  int fd;
  bool client;
  conv_state state;
  bool held = false;  // holds the virtual clock to the wall clock
  std::string peer;
  uint32_t connect_by = 0;  // AWAIT_CONNECT: closed when still silent then
  uint32_t since = 0;       // server: when accepted, then when opened, then its last poke
  uint64_t stirred = 0;     // the order of that moment: two in one ms are told apart by it
  bool poked = false;       // server: the peer has poked something
  long pid = 0;             // the peer's process (its credentials), 0 unknown
  // What waits to be written: whole records, the first maybe in part.
  std::deque<std::string> out;
  size_t out_off = 0;
  size_t out_bytes = 0;
  bool out_watched = false;
  bool in_held = false;  // input not read while the peer does not read ours
  std::deque<sent_poke> sent;
  bool stalled = false;  // said: the peer does not answer
  bool full = false;     // said: pokes are refused
  uint32_t dropped = 0;  // pokes refused since the peer last answered
  size_t in_len = 0;
  uint8_t in[IN_SIZE];
};

struct listen_rec {
  int id;
  int fd;
  std::string name;
  std::string path;
  uint64_t dev;  // the socket file this process made (device, inode)
  uint64_t ino;
  bool paused = false;  // out of descriptors: not accepting for a while
  bool lost = false;    // said: the file is another's and cannot be taken back
};

extern ipc_callback callback;
extern int next_id;
extern std::vector<std::unique_ptr<conv_rec>> convs;
extern std::vector<listen_rec> listens;

conv_rec* Conv(int id);
intptr_t Call(int type, int format, int hconv, const char* s1, const char* s2, const uint8_t* data,
              size_t len);
// The window of the service's messages and timer; false when it cannot be
// made.
bool Ensure_window();
// Posts one of the messages above to it (served from the loop).
bool Post(uint32_t msg, int id);
void Set_last_error(int e);
// The conversation has ended: removed first, then the callback hears of it
// (Gone at once, Gone_later from the loop).
void Gone(conv_rec* c);
void Gone_later(conv_rec* c);
// Removes a conversation without telling anyone.
void Drop(conv_rec* c);
// Watches a conversation's input again, unless it is held back.
void Watch_input(conv_rec* c);
void Watch_listen(listen_rec* l);
// Holds the virtual clock to the wall clock while the conversation lasts.
void Hold(conv_rec* c, bool on);

// ---- Sending (ipc_send.cpp) ----------------------------------------------

// Queues a whole record and writes what the socket takes now; false when
// the peer has gone (a write failed). Records are never refused here; the
// callers bound the queue.
bool Queue(conv_rec* c, const uint8_t* p, size_t n);
// Room to write on a conversation's socket (from the loop).
void Write_ready(conv_rec* c);
// What is still queued goes out as far as the socket takes it now.
void Flush_now(conv_rec* c);
// A poke was answered (ACK error 0, NACK error): the callback hears of it,
// and of the peer answering again after a stall.
void Answered(conv_rec* c, uint16_t error);
// Whether more input may be read: the peer reads what it is sent.
bool Peer_reads(const conv_rec* c);
// Pokes whose answer is overdue: the peer is said to be stalled, once.
void Check_stalls(uint32_t now);
// The earliest time a stall falls due, or false.
bool Next_stall(uint32_t* due);

// ---- Listening (ipc_listen.cpp) ------------------------------------------

// Accepts what waits on a listening socket: at most IPC_CONNECTING_MAX
// conversations wait for their CONNECT; out of descriptors, accepting pauses.
void Serve_listen(listen_rec* l);
// Closes conversations silent past their time, resumes paused accepting,
// looks at the service sockets when due.
void Check_listens(uint32_t now);
bool Next_listen_check(uint32_t* due);
// Whether a service's socket file may be made at path: none there, or one
// left by a process that has ended (removed); else one line says why not.
bool Service_file_free(const std::string& path, const char* service);
// Makes the listening socket of l at sa (its path) and keeps its file's
// identity; false (errno set) when it cannot.
bool Bind_service(listen_rec* l, const struct sockaddr_un& sa);
// Removes the socket file only when it is still this process's own.
void Unlink_own(const listen_rec& l);
void Listen_reset();

// ---- What a service can afford (ipc_guard.cpp) ------------------------------

// The server's side of c shows a sign of life at now (accepted, opened or
// poked): idle from then on, after every conversation stirred before it.
void Stir(conv_rec* c, uint32_t now);

// One log line for each flood of like events: said at the first, then not
// again until the events stop for a minute.
struct flood_said {
  bool said = false;
  uint32_t last = 0;
  bool Due(uint32_t now);
};
// The process of a socket's peer, 0 when unknown.
long Peer_pid(int fd);
// An accepted connection c (already counted among the conversations): true
// when the descriptors left stay above the reserve, after the conversation
// silent longest has made room if need be; false when c is to be closed.
bool Room_for_accept(conv_rec* c, const char* service);
// A CONNECT accepted on c: true when it may open, after the conversation
// idle longest has made room if the cap is reached (of c's own process's
// when that process holds its share); false when c is to be refused.
bool Room_to_open(conv_rec* c, const char* service);
// Closes the opened conversations that have poked nothing for the
// silent-close time.
void Check_silent(uint32_t now);
bool Next_silent_check(uint32_t* due);
void Guard_reset();

// Arms the service's timer for the next thing due (silences, stalls, paused
// accepting, the socket check), or stops it.
void Rearm();

}  // namespace ipc
