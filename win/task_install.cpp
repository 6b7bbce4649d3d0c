// Install_task_procedures (see task_install.h).
#include "win/task_install.h"

#include "Database/db_startup.h"
#include "control/refr_task.h"
#include "devices/ioid_task.h"
#include "links/glput.h"
#include "slib/smon.h"

void Install_task_procedures() {
  Smon_install_tasks();  // start-up supervisor and clock task
  smon_link.db_startup = Db_startup;
  Ioid_install_task();  // with the node messages of the clock task
  Refr_install_task();
  Glput_install_links();
}
