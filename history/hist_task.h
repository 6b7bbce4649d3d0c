// The history task (HIST, id 206): a one-second timer samples the logged
// points that fall due on the five-second grid; a five-second timer does the
// node history requests; data messages bring node history replies (function
// code 255) and the request to write the parameter image to flash (910).
#pragma once
#include <cstdint>
#include "slib/task_ids.h"

struct msg_buf;

constexpr int HIST_SAMPLE_TICKS = 10;
constexpr int HIST_SERVICE_TICKS = 50;

extern int hist_sample_timer;
extern int hist_service_timer;
// Slot time of the last sampling pass; 0 at program start.
extern int32_t hist_last_slot;

void Hist_task(msg_buf* msg);
void Hist_timer_cb(int timer);

// Every second: the slots due since the last pass.
void Hist_sample_pass();
void Hist_sample_slot(int32_t t);
// The value of point index i now, with its data type and dead band.
int32_t Hist_read_point(int i, int* dtype, int32_t* dead_band);
void Hist_count_interval(int32_t seconds, int32_t slot);
void Hist_reset_stats(int32_t t);

// Every five seconds: asks the next few case controllers for their history
// values; returns how many addresses the tick visited.
int Hist_request_node_values();
void Hist_request_node(int addr);
extern uint8_t hist_node_cursor;
// Node history values: body of a reply from node address `node`.
void Hist_store_node_values(int node, const uint8_t* body, int length);

// A stored sample in display units: tenths points through their value kind.
float Hist_disp_value(int32_t sample, int point);
int32_t Hist_disp_value_int(int32_t sample, int point);
