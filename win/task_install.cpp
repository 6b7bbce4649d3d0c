// Install_task_procedures (see task_install.h).
#include "win/task_install.h"

#include "control/refr_task.h"
#include "devices/ioid_task.h"
#include "slib/smon.h"

void Install_task_procedures() {
  Smon_install_tasks();  // start-up supervisor and clock task
  Ioid_install_task();
  Refr_install_task();
}
