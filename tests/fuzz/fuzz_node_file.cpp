// Node simulation files and node point requests as the I/O network task meets
// them: any file contents and size, any request body, for every node type the
// point service answers.
#include <cstring>
#include <string>

#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "devices/ioid_points.h"
#include "devices/octl_sim_file.h"
#include "devices/octl_types.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_env.h"

namespace {

constexpr int NODE = 5;
const point_type types[4] = {PT_ZMX, PT_RT, PT_EM, PT_HV};

void Drop(msg_buf* m) { Free_buffer(m, Current_task_id()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", Fuzz_dir().c_str());
  Log_capture(true);
  Fuzz_db_start();
  for (point_type t : types) Db_raw_put(bptype_defs[Pt_row(t)].pnum[0], NODE, 1);
  Db_rebuild_bp_alloc();
  Tasking_reset();
  Set_task_procedure(ROW_MMIT, Drop);
  this_unit_addr = this_QX_addr = 1;
  return 0;
}

// Input: node type (low two bits), request code, body length n, n body bytes,
// then the node file's bytes (any size).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const point_type type = types[data[0] & 3];
  const size_t n = data[2] < size - 3 ? data[2] : size - 3;
  char name[OCTL_SIM_NAME_SIZE];
  Octl_sim_file_name(name, sizeof name, type, NODE);
  FILE* f = std::fopen(name, "wb");
  if (!f) return 0;
  if (size > 3 + n) std::fwrite(data + 3 + n, 1, size - 3 - n, f);
  std::fclose(f);

  msg_buf* m = nullptr;
  if (!Get_buffer(POOL_TASK, &m)) return 0;
  std::memset(m, 0, sizeof *m);
  m->fc = octl_type_rec[Pt_row(type)].fc;
  m->sndr = 0x0100 + 201;
  m->rcvr = 0x0100 + NODE;
  m->cmdret = data[1];
  std::memcpy(m->body, data + 3, n);
  m->len = static_cast<uint16_t>(n);
  if (!Ioid_point_service(m)) Free_buffer(m, IOID_TASK_ID);
  Run_pending_tasks();
  Log_capture_take();
  return 0;
}
