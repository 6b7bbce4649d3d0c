// "Corda" frames from the PC front end on any bytes: {u8 conversation (its
// low two bits pick one of four), frame}, poked over that conversation and
// then over the next. The intake checks the frame, its sender against the
// peer list (units 1 and 2, only conversation 1 gave unit 1's key, nobody
// unit 2's) and the conversation that speaks for the node (conversation 4
// holds the request server's node 110 with task byte 1, so 880 frames as
// 110.1 from the others claim a foreign session), converts its body to host
// order by function code and routes it; every task takes what it is given
// and frees it. The same bytes
// as a message body are also converted to the wire and back. Nothing may be
// read or written outside the frame or the message, and no buffer may be
// lost.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "links/dde.h"
#include "links/dde_conv.h"
#include "links/swap_octl.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"

namespace {

constexpr const char* KEY_1 = "key-of-unit-1";

void Take(msg_buf* m) { Free_buffer(m, Current_task_id()); }

bool Setup() {
  Log_capture(true);
  Loop_reset();
  ok_to_access_db = 0;
  Tasking_reset();
  Init_buffer_stats();
  unit_type = QX;
  for (int row = 1; row <= 38; ++row) Set_task_procedure(row, Take);
  dde_conv_open = [](int h) { return h != 0; };
  dde_conv_pid = [](int) { return 0L; };
  Dde_set_peer_units("1 2");
  Dde_set_peer_key(1, KEY_1);
  Dde_set_peer_key(2, "key-of-unit-2");
  return true;
}

// Who holds what before each input: conversation 1 speaks for unit 1,
// conversation 4 is the request server's item with task byte 1.
void Identities() {
  Dde_conv_reset();
  Dde_peer_connect(1, reinterpret_cast<const uint8_t*>(KEY_1), strlen(KEY_1));
  Dde_quill_task(4, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  if (size < 1 || size > 4096) return 0;
  const int live = Msgbuf_live_count();
  const int conv = 1 + (data[0] & 3);
  ++data;
  --size;
  // Exactly the bytes poked, so a read past them is caught. The same frame
  // then comes over another conversation, which may not speak for its node.
  std::vector<uint8_t> frame(data, data + size);
  Identities();
  Dde_frame_poke(conv, frame.data(), frame.size());
  Run_pending_tasks();
  Dde_frame_poke(conv % 4 + 1, frame.data(), frame.size());
  Run_pending_tasks();
  if (size >= 14 && size <= 542) {
    msg_buf* m = nullptr;
    if (Get_buffer(POOL_TASK, &m) && m) {
      Frame_to_msg(frame.data(), static_cast<int>(size), m);
      if (m->len > 528) m->len = 528;
      Swap_octl_body(m, HOST_TO_WIRE);
      Swap_octl_body(m, WIRE_TO_HOST);
      Free_buffer(m, DBIF_TASK_ID);
      Run_pending_tasks();
    }
  }
  if (Msgbuf_live_count() != live) abort();
  Log_capture_take();
  return 0;
}
