// The link service's record reader on any bytes from a socket: records are
// read one after another as the service reads them; each good one is
// written again and must read back the same, and nothing is read past the
// bytes given.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ipc_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  // Exactly the bytes received, so a read past them is caught.
  std::vector<uint8_t> in(data, data + size);
  static ipc_record rec, again;
  static uint8_t out[IPC_LEN_SIZE + IPC_RECORD_MAX];
  size_t pos = 0;
  while (pos < in.size()) {
    size_t used = 0;
    const int r = Ipc_read_record(in.data() + pos, in.size() - pos, &rec, &used);
    if (r != IPC_READ_RECORD) break;
    if (used < IPC_LEN_SIZE + 1 || used > in.size() - pos) abort();
    size_t n = 0;
    switch (rec.type) {
      case IPC_REC_CONNECT:
        n = Ipc_write_connect(out, rec.caller, rec.service, rec.topic, rec.key);
        break;
      case IPC_REC_POKE:
        n = Ipc_write_poke(out, rec.topic, rec.format, rec.data, rec.data_len);
        break;
      case IPC_REC_NACK: n = Ipc_write_nack(out, rec.error); break;
      default: n = Ipc_write_empty(out, rec.type); break;
    }
    if (n != used || memcmp(out, in.data() + pos, n) != 0) abort();
    size_t used2 = 0;
    if (Ipc_read_record(out, n, &again, &used2) != IPC_READ_RECORD || used2 != n) abort();
    pos += used;
  }
  return 0;
}
