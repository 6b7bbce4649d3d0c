// The task procedures of the subsystems built into this program, entered in
// the task table before the kernel starts. Rows of subsystems that are not
// built have no procedure, so their messages are freed.
#pragma once

void Install_task_procedures();
