// Node commands without a sequence, sent for the screens.
#pragma once

// Blink the SV controller of the circuit in the screen context.
void Send_sv_wink();
// Blink every DM controller.
void Send_dm_wink();
// An I/O module command: 1 warm reset, 2 cold reset, 3 send its details.
void Send_rivo_node_command(int command, int node);
// One request byte to the vendor-network rooftop unit of the HVAC unit in the
// screen context; action: what its answer does (node_reply.h).
void Send_cr_request(int request, int action);
// The SV node address of the circuit in the screen context.
int Sv_node_addr();
