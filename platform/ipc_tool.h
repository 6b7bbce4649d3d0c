// The copy-data channel between this program and a developer tool: a local
// stream socket of the program, one tool at a time, carrying records
// {u32 code, u32 byte count, that many bytes}, numbers little-endian, the
// code being parameter * 65536 + kind. Whoever sends a record waits for the
// other side's answer record before it goes on; while it waits it answers
// what the other side sends meanwhile (the program: after its own send has
// its answer).
//
// The program's side. The socket is Tool_link_dir()/<name> (the directory
// this user's and mode 0700, the socket mode 0600). A program that connects
// must run as this user, and its first record is its hello: the class and
// title of the tool's window, which must be the ones the program looks for.
// While one tool is linked (or saying hello) any other is refused. Each
// refusal, and each end of a link that was not asked for, is one log line.
// What the tool sends is sent to the program's window as HM_COPYDATA
// (wparam the link's id, lparam a const tool_record*), and the window
// procedure's result is the answer. A send waits for its answer at most the
// time limit: a tool that does not answer in time, closes the link or sends
// a record that is not one (a byte count over TOOL_FROM_TOOL_MAX, an answer
// nobody asked for, a second hello) ends the link with one log line, and
// sends then find no tool. While a tool is linked the virtual clock follows
// the wall clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/loop.h"

// Kinds of the channel itself.
constexpr uint16_t TOOL_KIND_HELLO = 0xFFFE;   // the tool's first record
constexpr uint16_t TOOL_KIND_ANSWER = 0xFFFF;  // the answer to a record: u32
constexpr size_t TOOL_HEAD_SIZE = 8;
constexpr size_t TOOL_CLASS_SIZE = 12, TOOL_TITLE_SIZE = 40;
constexpr size_t TOOL_HELLO_SIZE = TOOL_CLASS_SIZE + TOOL_TITLE_SIZE;
constexpr size_t TOOL_ANSWER_SIZE = 4;
// Largest record the program takes from a tool, and that a tool takes from
// the program.
constexpr size_t TOOL_FROM_TOOL_MAX = 4096;
constexpr size_t TOOL_TO_TOOL_MAX = 16u << 20;
// Records from the tool that may wait for delivery.
constexpr size_t TOOL_QUEUE_MAX = 64;
constexpr uint32_t TOOL_WAIT_MS = 2000;  // a send's time limit unless set

inline constexpr uint32_t Tool_code(uint16_t kind, uint16_t param) {
  return static_cast<uint32_t>(param) << 16 | kind;
}
inline constexpr uint16_t Tool_kind(uint32_t code) { return static_cast<uint16_t>(code); }
inline constexpr uint16_t Tool_param(uint32_t code) { return static_cast<uint16_t>(code >> 16); }

struct tool_record {
  uint32_t code;
  uint32_t count;
  const uint8_t* data;  // count bytes
};

// Results of Tool_read_record.
enum : int { TOOL_READ_BAD = -1, TOOL_READ_MORE = 0, TOOL_READ_RECORD = 1 };

// Reads one record from the start of buf (len bytes received so far): a
// whole one gives TOOL_READ_RECORD with *rec pointing into buf and *used its
// size; TOOL_READ_MORE when it is not all there; TOOL_READ_BAD when its byte
// count is over max (the stream cannot be trusted after it).
int Tool_read_record(const uint8_t* buf, size_t len, size_t max, tool_record* rec, size_t* used);
// The 8 bytes that start a record.
void Tool_write_head(uint8_t* out, uint32_t code, uint32_t count);
// A hello's bytes from a window class and title (each zero-padded, cut to
// its field).
std::vector<uint8_t> Tool_hello(const char* window_class, const char* title);
// The class and title a hello names; false when the record is not a hello.
bool Tool_read_hello(const tool_record& r, std::string* window_class, std::string* title);

// The directory of the programs' sockets: "wren" in the settings directory.
std::string Tool_link_dir();

// Results of Tool_link_send.
enum : int { TOOL_SENT = 1, TOOL_NO_PEER = 0, TOOL_FAILED = -1 };

// Opens the program's socket <dir>/name for the tool whose hello names
// window_class and title; what it sends goes to wnd. False (with one log
// line) when the socket cannot be made or another running program holds it.
bool Tool_link_open(const char* name, host_wnd wnd, const char* window_class, const char* title);
// Ends the link and removes the socket (when it is still this program's).
void Tool_link_close();
bool Tool_link_listening();
// The linked tool's id (> 0), 0 when none. A program waiting to connect is
// taken, and its hello when it has come (it is not waited for).
int Tool_link_peer();
// The linked tool's process, 0 none.
long Tool_link_peer_pid();
// Sends one record to the linked tool and waits for its answer: TOOL_SENT
// with *answer, TOOL_NO_PEER when no tool is linked, TOOL_FAILED when the
// link ended (said in one log line).
int Tool_link_send(uint32_t code, const uint8_t* data, size_t len, uint32_t* answer);
// The time limit of a send, and of a hello (0: TOOL_WAIT_MS).
void Tool_link_set_wait_ms(uint32_t ms);
uint32_t Tool_link_wait_ms();
// Tests: the user id a tool must have (-1: this process's own).
void Tool_link_set_peer_uid_for_test(long uid);

// The tool's side.
struct tool_client {
  int fd = -1;
  std::vector<uint8_t> in;  // received, not read yet
};
// Connects to the program's socket name, trying for wait_ms while there is
// none yet (a program starting), checks that the program runs as this user
// and says hello: 1 linked, 0 refused, -1 failed; why says what went wrong.
int Tool_client_open(tool_client* c, const char* name, uint32_t wait_ms, const char* window_class,
                     const char* title, std::string* why);
void Tool_client_close(tool_client* c);
// The next record within ms: 1 (code and bytes), 0 the time is up, -1 the
// link ended or the program sent a record over TOOL_TO_TOOL_MAX (why).
int Tool_client_next(tool_client* c, uint32_t ms, uint32_t* code, std::vector<uint8_t>* data,
                     std::string* why);
// Writes one record (waiting at most ms for room); false when the link ended.
bool Tool_client_write(tool_client* c, uint32_t code, const uint8_t* data, size_t len, uint32_t ms);
