// The point-list service task (OFFL, id 214): lets the PC download the whole
// history of the unit. 920 lists the logged points with the span each covers
// (reply 921); 922 returns one stored page of a point (reply 923), from which
// the PC follows the older-page links back through the archive.
#pragma once
#include <cstdint>
#include "slib/func_codes.h"
#include "slib/task_ids.h"

struct msg_buf;

constexpr int OFFL_LIST_FILL = 480;   // entries are appended while the body holds at most this
constexpr int OFFL_ENTRY_FIXED = 20;  // entry bytes before the name
constexpr int OFFL_PAGE_REQ_LEN = 16;

void Offl_task(msg_buf* msg);
// Time of point n's oldest stored sample; 0 when it has no page of its own.
int32_t Hist_oldest_time(int n);
// Kind code of logged point n (1..600) for the PC's point list.
int Offl_point_kind(int n);
// Turns the request into its reply (function code fc, `len` body bytes) and
// routes it back to the sender.
void Offl_reply(msg_buf* msg, func_code fc, int len);
