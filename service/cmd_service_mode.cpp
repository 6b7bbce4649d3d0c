// CANCELALTMODE and PASSQX: the service screens from the console.
#include "platform/log.h"
#include "service/commands.h"
#include "service/svc_code.h"
#include "service/svc_frame.h"

bool Cmd_CANCELALTMODE(tok_reader*) {
  Cancel_alt_mode();
  return true;
}

bool Cmd_PASSQX(tok_reader*) {
  Pc_printf("%05ld\n", Service_access_code());
  return true;
}
