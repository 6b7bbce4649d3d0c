// The transport to the PC front end: every frame that leaves this process
// for the front end, or comes from it, travels as a poke over the link
// service of the platform (platform/ipc). In the unit role the process
// registers "Velkor" and pokes "Velkor Item" to "Telvio" (+ instance); in
// the remote-window role it registers "Zud AD" + instance and pokes
// "Zud AD Item". Frames arrive as "Corda" pokes and enter the router;
// "Unit" selects the unit talked to; "Quill Item" carries a request of the
// request server. The front end's going away closes the program.
#pragma once
#include <cstddef>
#include <cstdint>

#include "slib/task_ids.h"

struct msg_buf;

// What the transport needs of the host shell above it, installed before
// Dde_init: the instance number of the command line, the setting SIMQuill,
// the program's shutdown and its message box (text, caption).
struct dde_links {
  int instance;
  bool sim2quill;
  void (*close_application)();
  void (*msg_box)(const char* text, const char* caption);
  // The program's end as a failure (exit code 1): a remote window that
  // cannot go on as its unit's (refused, its upload failed, its unit silent).
  void (*fail_application)();
  // The remote window's side of the PC link (role JX): the cache of the
  // unit's database in settings files (names without extension; load with
  // the load mode; save with the unit description and identity; whether a
  // name is one; delete an obsolete one), the window's connection entry
  // (1..4), the load wizard's transfer replies (835, 837, 839: it frees the
  // message), the history's wrap count and the window brought forward once
  // the window's start is complete.
  uint16_t (*find_sqx_for_db)(char* load, char* save, char* del);
  bool (*load_sqx_file)(const char* name, int mode);
  bool (*save_sqx_file)(const char* name);
  bool (*sqx_name_ok)(const char* name);
  bool (*delete_sqx_file)(const char* name);
  void (*set_this_uconn)(int entry);
  void (*forward_transfer_reply)(msg_buf* msg);
  void (*hist_count_wrap)();
  void (*restore_mouse_position)();
  // A file copy to the unit ended: the next queued definition file goes.
  void (*send_file_request)();
};
extern dde_links dde_link;

constexpr int DDE_FRAME_HEADER = 14;  // header words 1..7 as they travel
constexpr int DDE_FRAME_MAX = DDE_FRAME_HEADER + 528;
constexpr int DDE_ITEMS = 9;

struct dde_item_rec {
  char name[20];
  int32_t index;
};
extern const dde_item_rec dde_item[DDE_ITEMS];
enum : int {
  DDE_ITEM_ZUD = 0,
  DDE_ITEM_VELKOR = 1,
  DDE_ITEM_PERCENTAGE = 2,
  DDE_ITEM_UNIT = 3,
  DDE_ITEM_CORDA = 4,
  DDE_ITEM_CLOSING = 5,
  DDE_ITEM_CONNECT = 6,
  DDE_ITEM_QUILL = 7,
  DDE_ITEM_HISTORY = 8,
};

// The link's record; Dde_state_reset puts it back as before the start.
struct dde_state_rec {
  int IdInst = 0;      // nonzero once the link has started
  int hAJXconv = 0;    // conversation with the PC front end, 0 none
  int hQuillconv = 0;  // conversation with the stand-alone request server
  uint8_t bInDDEstartup = 1;
  // The time every poke's answer has: 1000 ms in the unit role (a front end
  // that takes longer is stalled), none (async) in the remote window.
  uint32_t dde_wait = 1000;
};
extern dde_state_rec dde_state;
void Dde_state_reset();

// Starts the link: registers the service and opens the conversation with
// the front end (or the request server with SIMQuill). True when that
// conversation was opened.
bool Dde_init();
// Ends the front end's and the request server's conversations (the service
// stays registered).
void Dde_shutdown();
// At the program's end: every conversation and the registered service go.
void Dde_uninitialize();

// Pokes one message (body already in wire order) to the front end and gives
// the buffer back in every case; the result of Free_buffer.
int SendViaDDE(msg_buf* msg, task_id task);
// Pokes the progress of a database upload.
void SendDdePct(uint8_t percent);

// The link service's callback (see platform/ipc.h).
intptr_t DdeCallback(int type, int format, int hconv, const char* s1, const char* s2,
                     const uint8_t* data, size_t len);

bool Dde_connect_front_end();
void Dde_close_front_end();
bool Dde_connect_quill();
void Dde_disconnect_quill();
bool Dde_role_is_unit();
int Dde_item_index(const char* name);
void Dde_unit_poke(const uint8_t* data, size_t len);
// A frame poked over conversation hconv; false when the frame is dropped
// (not acknowledged).
bool Dde_frame_poke(int hconv, const uint8_t* data, size_t len);
// A request of the stand-alone request server poked over hconv.
void Dde_quill_poke(int hconv, const uint8_t* data, size_t len);
// Logs the name of a nonzero error code with the context; returns the code.
int Dde_error_text(int code, const char* context);
// Pokes never wait (dde_wait is the time a peer has to answer before it
// counts as stalled): the answer of a poke (error 0 done), logged when the
// peer did not process it; a peer stalled, dropping, or answering again
// (IPC_XTYP_STALLED of the link service), one line each.
void Dde_poke_answered(const char* item, int error);
void Dde_peer_stall(int hconv, int what, const char* peer, const uint8_t* data, size_t len);

// The names in use: own service, own frame item, the front end's service.
const char* Dde_service_name();
const char* Dde_frame_item();
const char* Dde_front_end_name();

// A message as the frame that travels (header fields little-endian), and
// back; the frame's size, or 0.
int Msg_to_frame(const msg_buf* msg, uint8_t* frame);
void Frame_to_msg(const uint8_t* frame, int size, msg_buf* msg);
