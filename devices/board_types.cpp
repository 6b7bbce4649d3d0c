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
    Pt_row(PT_ZMX), Pt_row(PT_RO), Pt_row(PT_OI), Pt_row(PT_VO), Pt_row(PT_SI), Pt_row(PT_ZMX),
    NONE,           Pt_row(PT_RT), Pt_row(PT_EM), Pt_row(PT_LP), Pt_row(PT_HV), Pt_row(PT_CM),
    Pt_row(PT_EM),  Pt_row(PT_SV), Pt_row(PT_DM), Pt_row(PT_CT), Pt_row(PT_DC), Pt_row(PT_CH),
    NONE,           Pt_row(PT_LP), Pt_row(PT_EM), Pt_row(PT_CR), NONE,          NONE,
    Pt_row(PT_GN),  Pt_row(PT_GN), Pt_row(PT_GN), Pt_row(PT_GN), Pt_row(PT_GN),
};

}  // namespace

int Node_type_of_board(int board_type) {
  const int i = board_type - FIRST;
  return i >= 0 && i < static_cast<int>(sizeof types / sizeof types[0]) ? types[i] : NONE;
}
