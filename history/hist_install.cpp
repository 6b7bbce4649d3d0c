// Hist_install_task (see hist_install.h).
#include "history/hist_install.h"
#include "Database/engine/dim_sizes.h"

#include "Database/engine/hist_link.h"
#include "Database/hooks/hooks.h"
#include "history/hist.h"
#include "history/hist_config.h"
#include "history/hist_ldp.h"
#include "history/hist_odp.h"
#include "history/hist_retrieve.h"
#include "history/hist_task.h"
#include "history/offl_task.h"
#include "slib/tasks.h"

// Connects the history code to the rest of the program: two task procedures go into their task
// rows, and hist_link and hook_link receive the functions to be called from outside.
void Hist_install_task() {
  Set_task_procedure(ROW_HIST, Hist_task);
  Set_task_procedure(ROW_OFFL, Offl_task);
  // The typed pointer picks the five-argument overload, the one that refreshes an existing point.
  int (*recreate)(int32_t, int, int, const uint8_t*, int) = Hist_create_ldp;
  hist_link = {
      Hist_startup,
      recreate,
      Hist_delete_ldp,
      Hist_command,
      Hist_serve_page_request,
      Hist_serve_stats_request,
      [](int page) { return page >= 1 && page <= DIM_LDP ? hist_dram_page[page - 1] : nullptr; },
      [](const uint8_t* page, int rate, int dtype, int32_t first, int32_t step, int n,
         int32_t* out) {
        // One decoder serves all n steps and carries its state along: first 1000 and step 60
        // decode up to 1000, 1060, 1120.
        hist_decoder st;
        Hist_decode_start(&st, page, rate, dtype);
        for (int j = 0; j < n; ++j)
          out[j] = Hist_decode_until(static_cast<uint32_t>(first + j * step), &st);
      }};
  hook_link.odp_list_update = Odp_list_update_ctx;
}
