// The screen task (MMIT, task id 201): start-up, its timers, the key path up
// to the key dispatcher, hidden key sequences, replies to its node requests.
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_state.h"  // the key being handled
#include "devices/node_reply.h"   // the node request record and field mask
#include "slib/task_ids.h"

void Mmi_task(msg_buf* msg);
void Start_mmi();
void Create_mmi_timers();
void Restart_mmi_timers();
void Stop_idle_timers();
int Filter_shift_key(int key);
void Request_hardware_reset(int arg);
void Request_clear_database();
void Reset_to_main_screen();
void Start_remote_poll_timer();
void Stop_remote_poll_timer();
void Set_node_request_timeout();
void Send_idle_notice();
void Node_pin_result(int found, int node_type, int length, const uint8_t* body);
// Timer helpers of the engine.
void Restart_tick_timer(int ticks);
void Stop_close_dialog_timer();
void Start_enter_nav_timer();
void Stop_enter_nav_timer();
// Enters the screen task in the task table and installs the engine's links
// of the lower layers (the debug pause's box).
void Mmi_install_task();

// Services of other subsystems the task calls; the owners install them.
struct mmi_task_links {
  bool (*is_role_unit)();
  void (*load_text_update)();  // the remote role's text-update file
  void (*make_service_code)();
  bool (*alt_mode_key)(int key);  // the alternative-mode matcher; true: completed
  void (*toggle_alt_mode)();
  void (*cancel_alt_mode)();
  bool (*alt_mode_half_entered)();
  int (*svc_mouse)(int key);  // service-screen mode: a click as a service key (0 nothing)
  void (*svc_key)(int key);   // service-screen mode: the service screens' key path
  bool (*service_mode)();
  void (*hist_disp_request_pages)();
  void (*hist_disp_receive)(msg_buf* msg);
  int (*this_unit_addr)();
  int (*this_qx_addr)();
  int (*this_qx_connport)();
};
extern mmi_task_links mmi_task_link;
