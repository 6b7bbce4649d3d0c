// Install_service_screens (see svc_frame.h): the screen task reaches the
// service screens only through these hooks.
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "service/svc_code.h"
#include "service/svc_frame.h"
#include "service/svc_screens.h"

void Install_service_screens() {
  Init_svc_screens();
  mmi_task_link.make_service_code = Make_service_code;
  mmi_task_link.alt_mode_key = Alt_mode_key;
  // The task toggles only for a user at level 0; the sequence opens the back door.
  mmi_task_link.toggle_alt_mode = [] {
    screen_state.back_door_open = 1;
    Toggle_alt_mode();
  };
  mmi_task_link.cancel_alt_mode = Cancel_alt_mode;
  mmi_task_link.alt_mode_half_entered = Alt_mode_half_entered;
  mmi_task_link.svc_mouse = Svc_mouse;
  mmi_task_link.svc_key = Svc_key;
  mmi_task_link.service_mode = [] { return svc_state.alt_lcd_mode != 0; };
  mmi_link.service_redraw = Run_svc_key;
}
