// Generic field devices (node type GN), known through their description slot:
// the function-code 890 requests, the initialisation and upload sequences
// (one step per answer), the quick-setup poll and the command writers.
// Devices are numbered 0..119 here (d); their board-point index is d + 1.
#pragma once
#include <cstdint>

#include "slib/node_msgs.h"

constexpr int GN_DEVICES = 120;
constexpr int GN_LIST_LAST = 119;  // the device lists are walked up to here
constexpr int GN_STEP_GAP_MS = 1000;
constexpr int GN_WRITE_QUEUE = 32;
constexpr int GN_POLL_END = 180;

// Sub-codes, the first byte of every body.
enum : uint8_t {
  GN_READ = 1,
  GN_READ_NO_ANSWER = 2,
  GN_INIT_LIST = 3,
  GN_INIT_WRITE = 5,
  GN_WRITE = 6,
};
// What a write did.
enum : int { GN_NOT_SENT = 0, GN_SENT = 1, GN_QUEUED = 2 };
// Modes of the sequences beside a single device.
enum : int { GN_NEXT = 252, GN_ALL = 253, GN_REPEAT = 254, GN_ONE = 251 };

// What the quick-setup poll needs of the screens, installed by the screen
// task; null entries do nothing.
struct gn_screen_link_t {
  int (*device)();  // the screen's generic device (board-point index), 0 none
  void (*disable_keys)();
  void (*enable_keys_soon)();  // the key-enable timer, one tick
  void (*redraw)();
  void (*box)(const char* text, int (*answer)(int key));
  void (*close_box)();  // message line cleared, box erased, screen rebuilt
  int (*saved_quick_setup)();
  void (*clear_audit_mode)();
};
extern gn_screen_link_t gn_screen_link;

// The generic devices' record: GN_ALL while all devices run an init or an
// upload, else GN_ONE. Gn_state_reset puts it back.
struct gn_state_rec {
  int gn_init_flag = GN_ONE;
  int gn_upload_flag = GN_ONE;
};
extern gn_state_rec gn_state;
void Gn_state_reset();

// Bodies in wire order (big-endian). A write of parameter position p
// (0-based) of slot s: 13 bytes.
int Gn_write_body(uint8_t* body, uint8_t sub, int p, int s, int32_t value);
// Sub-codes 1..3: n positions (1-based) after the sub-code and the count.
int Gn_list_body(uint8_t* body, uint8_t sub, const uint16_t* positions, int n);

// A request to device d when none is pending and d has a node address; 1 sent.
int Send_gn_request(const uint8_t* body, int length, int action, int d, int priority);
int Send_gn_read(const uint8_t* body, int length, int action, int d);
// A write of position p of slot s; queued while a screen request is pending.
int Write_gn_parameter(int d, int p, int s, int32_t value, int priority);
int Write_gn_parameter_p2(int d, int p, int s, int32_t value);
// Sends the queued writes while no screen request is pending; called by
// whoever ends a request.
void Gn_flush_writes();
int Gn_queued_writes();

void Init_gn_node(int mode);
void Upload_gn_node(int mode);
void Start_gn_init(int bpidx);
void Start_gn_upload(int bpidx);
int Next_gn_to_init(int n);
int Next_gn_to_upload(int n);
// The device's node status; a device not online is stamped failed (init or
// upload pair).
int Set_gn_init_status(int bpidx, int init);
void Request_gn_model_params(int d);
void Poll_gn_device_state(int tries);
int Gn_init_prompt_answer(int key);
// Whether a quick-setup poll is running, and its count.
bool Gn_poll_running();

// The screen task's calls on fc-890 answers: a good answer to an
// initialisation step, a good read answer, a failed or timed-out read or step.
void Gn_init_answered();
void Gn_read_answered();
void Gn_read_failed();
void Gn_init_failed();

// Command writers of device d (v taken as a byte): GN_SENT, GN_QUEUED or
// GN_NOT_SENT (no designation, no description, no node address, full queue).
int Send_gn_defrost_start(int d);
int Send_gn_defrost_stop(int d);
int Send_gn_scheduled_defrost(int d, int v);
int Send_gn_defrost_hold(int d, int v);
int Send_gn_light(int d, int v);
int Send_gn_nightsb(int d, int v);
int Send_gn_nightsb_alt(int d, int v);
int Send_gn_shutdown(int d, int v);
int Send_gn_clean(int d, int v);
int Send_gn_main_switch(int d, int v);
int Send_gn_hvac_mode(int d, int v);
int Send_gn_hvac_fan(int d, int v);
int Send_gn_hvac_nightsb(int d, int v);

// Tests: forget the sequences, the queue and the step pacing.
void Gn_reset();
void Gn_reset_writes();
