// What the peers of this process's pokes answer (see dde.h): pokes never wait
// for their answers, so a poke a peer did not process is logged when its
// answer comes, and a peer that stops answering is said to once (with since
// when), and again once it answers.
#include <cstdio>
#include <cstring>
#include <string>

#include "links/dde.h"
#include "links/glput_resend.h"
#include "platform/ipc.h"
#include "platform/log.h"
#include "platform/safe_text.h"
#include "slib/datetime.h"

namespace {

// The transaction's name in the failure line of each item poked.
struct item_context {
  int item;
  const char* context;
};
const item_context CONTEXTS[] = {
    {DDE_ITEM_ZUD, "SendViaDDE"},         {DDE_ITEM_VELKOR, "SendViaDDE"},
    {DDE_ITEM_PERCENTAGE, "SendDdePct"},  {DDE_ITEM_CLOSING, "ShutdownAJXconv"},
    {DDE_ITEM_QUILL, "QuilldataMessage"},
};

std::string Peer(int hconv, const char* name) {
  if (hconv && hconv == dde_state.hAJXconv) return "front end";
  if (hconv && hconv == dde_state.hQuillconv) return "Quill server";
  return "peer " + Log_safe_name(name);
}

// The unit's time of day ms ago.
void Time_ago(uint32_t ms, char* text, size_t size) {
  date_time dt;
  Date_of_secs(&dt, Secs_of_date(nullptr) - ms / 1000);
  snprintf(text, size, "%02d:%02d:%02d", dt.hour, dt.minute, dt.second);
}

}  // namespace

void Dde_poke_answered(const char* item, int error) {
  if (error == 0) return;
  const int index = Dde_item_index(item);
  for (const item_context& c : CONTEXTS) {
    if (c.item != index) continue;
    Log_printf("DdeClientTransaction %s ERROR\n", c.context);
    Dde_error_text(error, c.context);
    return;
  }
}

void Dde_peer_stall(int hconv, int what, const char* peer, const uint8_t* data, size_t len) {
  ipc_stall s{};
  if (len == sizeof s) memcpy(&s, data, sizeof s);
  const std::string who = Peer(hconv, peer);
  if (what == IPC_STALL_SILENT) {
    char since[16];
    Time_ago(s.waited_ms, since, sizeof since);
    Log_printf("%s not answering since %s\n", who.c_str(), since);
  } else if (what == IPC_STALL_FULL) {
    Log_printf("%s not answering: its queue is full, frames are dropped until it answers\n",
               who.c_str());
  } else if (s.dropped) {
    Log_printf("%s answering again; %u frames were dropped meanwhile\n", who.c_str(), s.dropped);
  } else {
    Log_printf("%s answering again\n", who.c_str());
  }
  if (what == IPC_ANSWERING && hconv && hconv == dde_state.hAJXconv) Glput_resend_dropped();
}
