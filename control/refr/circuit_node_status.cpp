// Communication status of the field node that serves one case, for the
// circuit status screens.
#include "Database/engine/bp_addr.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "slib/node_link.h"

namespace {

// Picks the address map by circuit type, finds the case's node in it and reads that node's entry
// in one of two status tables. The result is -1 when no node is assigned.
struct served_by {
  int32_t map;
  int node_type;
};

served_by Node_of_type(int type) {
  switch (type) {
    case 2: return {rfzmx_addr, Pt_row(PT_ZMX)};
    case 3: return {rfsl_addr, Pt_row(PT_SV)};
    case 4: return {rfdm_addr, Pt_row(PT_DM)};
    case 5: return {rfdc_addr, Pt_row(PT_DC)};
    case 6: return {rfgn_addr, Pt_row(PT_GN)};
    default: return {rfct_case_temp, Pt_row(PT_SI)};
  }
}

constexpr int RCO_FIRST = 1101, RCO_LAST = 28999;

}  // namespace

int32_t Get_circuit_node_status(int g, int c, int k) {
  const int type = Db_getval(rfct_type, g, c);
  const served_by s = Node_of_type(type);
  bp_addr a{};
  if (type == 6) {
    // A device that serves the whole circuit is the node of case 1.
    if (Db_getbpaddr(&a, s.map, g, c, 1) != DB_AOK || a.bpidx == 0) return -1;
    const int slot = Db_getval(octl_generic_file_idx, a.bpidx);
    if (slot == 0) return -1;
    // With bit 0 set, the address of case 1 found above stands for any k; with it clear, the
    // lookup is repeated for case k.
    if ((Db_getval(octl_generic_category, slot, 2) & 1) == 0 &&
        Db_getbpaddr(&a, s.map, g, c, k) != DB_AOK)
      return -1;
  } else if (Db_getbpaddr(&a, s.map, g, c, k) != DB_AOK) {
    return -1;
  }
  if (a.bpidx == 0) return -1;
  int32_t status;
  // Codes in this range are kept in a table by node and board, the rest by type row and node.
  if (type != 2 && type != 3 && type != 4 && type != 5 && a.code >= RCO_FIRST && a.code <= RCO_LAST)
    status = Db_getval(dbsy_node_status_rco, a.node, a.board);
  else status = Db_getval(dbsy_node_status, s.node_type + 1, a.node);
  // Values above 2 are reported like a missing node.
  return status > 2 ? -1 : status;
}
