// The field-node messages: the point body the node types' messages share.
// Their function codes (FC_ZMX .. FC_GN, and the other codes the I/O network
// task receives or sends) are in slib/func_codes.h, brought in here. The node
// type table (devices/octl_types.tbl) lists the same codes per type; a test
// holds the two together.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"  // the codes: FC_ZMX .. FC_GN, FC_NV_BROADCAST ..

// A point body is a run of entries: the point id, then its value in the
// point's wire kind. An SV id takes two bytes; an RT id from RT_ID_ESCAPE on
// is sent as the escape byte followed by id - RT_ID_ESCAPE.
constexpr int RT_ID_ESCAPE = 254;
