// What the circuits served by field controllers share: the controllers whose
// tags name the current circuit and the load figure's writes.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

// One controller per case.
constexpr int MAX_CIRCUIT_CONTROLLERS = 15;

struct field_ctl {
  int bp;       // board-point (node) index
  int node;     // node address, 0 when none
  bool online;  // has an address and its node status is set
};

// The allocated board points of point type ptype whose tags contain the
// current group and circuit's tag (configured_only: configured points only),
// at most MAX_CIRCUIT_CONTROLLERS of them; the count.
int List_field_controllers(point_type ptype, bool configured_only, field_ctl* out);

// The circuit's defrost relay in a coordinated defrost; with hot gas also the
// rack's master hot-gas valve, open while any circuit of the rack defrosts.
void Coordinated_defrost_relay(bool on, bool hot_gas);
// The node point of case k of the current circuit in a controller map, when
// its node is online; 0 otherwise.
int Online_case_node(int32_t map, point_type ptype, int k);
// The circuit's post-defrost countdown: loaded; and whether it runs (one at
// 0 is stopped).
void Load_post_defrost();
bool Post_defrost_runs();

// Start-up state of the controller circuits.
void Case_ctrl_reset();
void Dm_circuit_reset();
