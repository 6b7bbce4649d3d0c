// Board-type letters by the boards they stand for, as the duplicate-address
// list names them: '1' "MXA", '2' "RO8" ... 'M' "LENN" (see board_types.h).
#include "devices/board_types.h"

#include "slib/node_link.h"

namespace {

constexpr int NONE = -1;
constexpr char FIRST = '1';
// From '1' up: MXA RO8 OI8 VO2 SI8 MXD OVR8 RTC EMON SQD Halvo BITZ WATT Solvo
// DEGM CTEC DCU CH RCO SQD WATT CR Rivo BXIG DIST MUN DIST DIST LENN. The rack
// controllers ('C') and the I/O gateways ('H') keep times of their own; the
// override board and the I/O controller have no node-type row; the
// distributors' and vendors' controllers are generic devices.
constexpr int types[] = {
    NODE_TYPE_ZMX, NODE_TYPE_RO, NODE_TYPE_OI, NODE_TYPE_VO, NODE_TYPE_SI, NODE_TYPE_ZMX,
    NONE,          NODE_TYPE_RT, NODE_TYPE_EM, NODE_TYPE_LP, NODE_TYPE_HV, NODE_TYPE_CM,
    NODE_TYPE_EM,  NODE_TYPE_SV, NODE_TYPE_DM, NODE_TYPE_CT, NODE_TYPE_DC, NODE_TYPE_CH,
    NONE,          NODE_TYPE_LP, NODE_TYPE_EM, NODE_TYPE_CR, NONE,         NONE,
    NODE_TYPE_GN,  NODE_TYPE_GN, NODE_TYPE_GN, NODE_TYPE_GN, NODE_TYPE_GN,
};

}  // namespace

int Node_type_of_board(int board_type) {
  const int i = board_type - FIRST;
  return i >= 0 && i < static_cast<int>(sizeof types / sizeof types[0]) ? types[i] : NONE;
}
