// Unit housekeeping commands: TIMEIT, UNAUTH, RESETQX, and the MAC address
// line.
#include <cstdio>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/mmi_ids.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/tasks.h"
#include "win/msgbox.h"
#include "win/startup.h"

namespace {

constexpr int32_t AUTH_LOGGED_OUT = 7;
constexpr int32_t AUTH_ACCT_THIS_WINDOW = 257;
constexpr int32_t RESET_CAUSE_CONSOLE = 12;
volatile int32_t timeit_sink;  // keeps TIMEIT's empty loop from being optimised away

}  // namespace

bool Cmd_TIMEIT(tok_reader* tok) {
  bool bad;
  int32_t runs = Parse_int_token(Tok_next(tok), &bad);
  if (bad || runs < 1) runs = 1;
  const uint32_t start = Tick_count_ms();
  for (int32_t i = 0; i < runs; i++) timeit_sink = i;
  Pc_printf("Milliseconds for %d runs: %lu\n", runs,
            static_cast<unsigned long>(Tick_count_ms() - start));
  return true;
}

// In the remote window the puts would go to the real unit: every user there
// logged out and this window given the supervisor's level without a code.
bool Cmd_UNAUTH(tok_reader*) {
  if (unit_type != QX) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "UNAUTH is not allowed in the remote window:\n"
            "it would log out every user of the connected unit.");
    return false;
  }
  Gl_putval(AUTH_LOGGED_OUT, syst_auth_level, IDX_ALL);
  Gl_putval(AUTH_ACCT_THIS_WINDOW, syst_auth_acct_level, startup_state.this_uconn);
  if (Db_getval(syst_auth_acct_level, startup_state.this_uconn) == AUTH_ACCT_THIS_WINDOW)
    Show_phrase_msg(MPH_User_Authorized);
  return true;
}

bool Cmd_RESETQX(tok_reader* tok) {
  // The cause is kept as it stands: a put's hook must not act on it now.
  Db_raw_put(rese_last_reset_cause, RESET_CAUSE_CONSOLE);
  Request_hardware_reset(static_cast<unsigned char>(Tok_next(tok)[0]));
  return true;
}

void Print_mac_address() {
  char text[3 * 6] = "";
  for (int k = 0; k < 6; k++)
    snprintf(text + (k ? 3 * k - 1 : 0), 4, k ? ":%02X" : "%02X",
             static_cast<unsigned>(Db_getval(ethe_mac_address, k + 1) & 0xFF));
  Pc_printf("MAC %s\n", text);
}
