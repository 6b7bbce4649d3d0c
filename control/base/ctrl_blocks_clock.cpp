// The control blocks' forms that take the time from the seconds clock.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "control/base/ctrl_blocks.h"

void Pid_step(pid_block* p, int direction) {
  Pid_step_at(p, direction, Db_getval(syst_current_on_sec));
}

dimmer_pi* Dimmer_pi_init(dimmer_pi* d, int direction, float input_high, float input_low) {
  return Dimmer_pi_init_at(d, direction, input_high, input_low, Db_getval(syst_current_on_sec));
}
