// Entries that the unit's embedded build fills with hardware work; on the host
// there is nothing for them to do, but callers keep calling them.
#include "slib/util.h"

bool Always_true() { return true; }

int Kernel_stub_zero() { return 0; }

void Io_network_hook(int /*id*/) {}

void Smon_hook() {}

namespace {

// The network-management agent's variable table. Nothing in this build reads
// it and its rows are not known: every row is a visible placeholder (group 0).
constexpr int MIB_ROWS = 33;
const mib_entry mib_rows[MIB_ROWS] = {};

}  // namespace

const mib_entry* Mib_table() { return mib_rows; }

int Mib_table_count() { return MIB_ROWS; }
