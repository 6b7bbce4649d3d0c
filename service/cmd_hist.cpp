// HISTAUTOCONFIG: automatic configuration of the history at the rate that
// fits the seconds given.
#include <cstdint>

#include "history/hist.h"
#include "history/hist_config.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/datetime.h"
#include "slib/tok_parse.h"
#include "win/msgbox.h"

// The largest rate not slower than the seconds; rate 1 below 30 seconds.
int Hist_rate_for_seconds(uint32_t seconds) {
  int rate = 1;
  for (int i = 2; i <= HIST_RATES; ++i)
    if (static_cast<uint32_t>(HIST_RATE_TABLE[i]) <= seconds) rate = i;
  return rate;
}

bool Cmd_HISTAUTOCONFIG(tok_reader* tok) {
  // No number is the fastest rate; junk is refused before the history is
  // configured again.
  const char* text = Tok_next(tok);
  uint32_t seconds = 0;
  if (text[0]) {
    bool bad = false;
    seconds = Parse_uint_token(text, &bad);
    if (bad) {
      Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
              "Syntax:  HISTAUTOCONFIG  [seconds]");
      return false;
    }
  }
  const int rate = Hist_rate_for_seconds(seconds);
  // Rates above the logged ones are refused before anything is wiped.
  if (Req_hist_auto_configure(rate, static_cast<int32_t>(Secs_of_date(nullptr))) != 1) {
    Pc_printf("ERROR: History Auto Configure failed for samples every %d seconds\n",
              HIST_RATE_TABLE[rate]);
    return false;
  }
  Pc_printf("History Auto Configured for samples every %d seconds\n", HIST_RATE_TABLE[rate]);
  return true;
}
