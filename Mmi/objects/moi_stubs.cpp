// Stand-ins for screen functions the code does not have yet. Each logs once
// per id, so a screen that calls one shows what is missing without flooding
// the log on every redraw.
#include <bitset>

#include "Mmi/objects/moi.h"
#include "Mmi/objects/moi_tables.h"
#include "platform/log.h"

namespace {

std::bitset<MOI_MAX + 1> logged;

void note(int id) {
  if (id < 0 || id > MOI_MAX || logged[id]) return;
  logged[id] = true;
  char name[48];
  Log_printf("Screen function %s not built yet\n", Get_moi_name(name, id));
}

}  // namespace

uint8_t Vif_stub(int id) {
  note(id);
  return 1;
}

void Gef_stub(int id) { note(id); }

uint8_t Kef_stub(int id) {
  note(id);
  return 0;
}

void Fn_stub(int id) { note(id); }
