// The I/O network task (IOID, 213), as far as the rest of the unit needs it
// before the field-device network is built: it reports its network up to the
// start-up supervisor and takes the messages routed to the field nodes.
#pragma once
#include <cstdint>

struct msg_buf;

constexpr uint16_t FC_NETWORK_UP = 860;
constexpr uint16_t FC_NETWORK_RESTARTED = 861;

// Task procedure of IOID. Every start message sets syst_io_network_status to
// 255 (up); from the second start message on (the network is set up by then)
// it also reports the network up to the supervisor with function code 860.
// Every message is freed.
void Ioid_task(msg_buf* msg);

// Start messages received so far (tests restart the count with 0).
extern int ioid_start_count;

// Enters Ioid_task in the task table (before Init_tasking).
void Ioid_install_task();
