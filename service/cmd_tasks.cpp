// Control-task commands of the console: FASTALGO.
#include "Database/db.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/param_names.h"

bool Cmd_FASTALGO(tok_reader*) {
  static const char* const intervals[] = {
      "syst_lite_algo_interval", "syst_bool_algo_interval", "syst_hvac_algo_interval",
      "syst_circ_algo_interval", "syst_refr_algo_interval", "syst_cond_algo_interval",
  };
  for (const char* name : intervals) {
    int32_t pnum = Find_pnum_by_name(name);
    if (pnum > 0) Gl_putval(1, pnum);
  }
  Pc_printf("All control algos set to one second operation!\n");
  return true;
}
