// The task procedures of the subsystems built into this program, entered in
// the task table before the kernel starts, and the link tables through which
// the lower layers call up into them (the supervisor's database start-up, the
// put engine's global-put queue, the clock task's node messages, the
// calculated-point code table and the logged points of the history). Rows of
// subsystems that are not built have no procedure, so their messages are
// freed.
#pragma once

void Install_task_procedures();
