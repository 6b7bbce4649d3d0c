// The point service of the simulated field network: reads and writes of node
// points answered from the node simulation files.
#pragma once
#include <cstdint>

struct msg_buf;

// Request codes that ask for the same as CMD_WRITE and CMD_READ.
constexpr uint8_t CMD_WRITE_ALT = 19;
constexpr uint8_t CMD_READ_ALT = 20;
// Reply codes of the point service.
constexpr uint8_t RET_READ_FAILED = 33;
constexpr uint8_t RET_WRITE_FAILED = 34;
// Bytes of read values one answer collects at most.
constexpr int IOID_ANSWER_MAX = 500;

// Serves request m of a ZMX, RT, EM or HV node (function codes 255, 254, 849,
// 850): request code 0 or 19 writes and answers, 1 or 20 reads and answers,
// 2 writes without answer (to every configured node of the type when the
// sub-address is 255). Bodies are in host order. Returns true when m itself
// went back as the answer (no buffer was free); otherwise the caller still
// owns m.
bool Ioid_point_service(msg_buf* m);

// Sends request m itself back to its sender as the answer: reply code result
// and the first len bytes of its body.
void Ioid_answer(msg_buf* m, uint8_t result, int len);

// Node addresses (1..199) the simulated network leaves unanswered, as nodes
// off the network: what is sent to them is dropped (SIM SILENT).
void Ioid_set_silent(int node, bool silent);
bool Ioid_node_silent(int node);
void Ioid_clear_silent();
