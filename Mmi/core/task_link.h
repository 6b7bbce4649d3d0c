// What the screen task and the key path call of other subsystems (the role,
// the alternative mode, the service screens, the history display, this
// unit's addresses). The owners, above the screen engine, fill the table at
// start; an empty entry is skipped.
#pragma once
#include "slib/msgbuf.h"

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
