// Reading stored history back: page lookup along the older-page links, and
// the page (900) and statistics (901) requests served by the
// database-interface task for the screens of this or another unit.
#pragma once
#include <cstdint>

#include "slib/hist_msgs.h"
#include "slib/pc_link_msgs.h"

struct msg_buf;

constexpr int HIST_START_CURRENT = 0xFFFE;  // start page: the point's current page

// Page p of point n into buf (528 bytes: data, then head): p == n is the
// current page, 2001..2000+N an archive page. 1 when it belongs to n (point
// number and serial); else 0 and the head becomes {create time, 0, 0, n, 0}.
int Hist_load_page(uint8_t* buf, int page, int point);
// The 16-byte head of page p; false (head zeroed) when it does not belong.
bool Hist_load_page_head(uint8_t* head, int page, int point);
// Loads the page of point n that holds time `to` into buf and returns its
// number, walking older links from `start` (HIST_START_CURRENT or a page
// number); 0 when none (the buffer then holds the last page reached).
int Hist_find_page(uint8_t* buf, int start, int point, int32_t from, int32_t to);

// Answers a 900 read in place: a stored page or a window resampled into
// full values of at most max_samples samples.
void Hist_serve_page_request(msg_buf* msg, int max_samples);
// Answers a 901 read in place: three results over the window.
void Hist_serve_stats_request(msg_buf* msg);
// Whether point n's samples are shown (and counted) ten times their value.
bool Hist_times_ten(int point, bool graph);
