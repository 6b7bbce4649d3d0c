// The archive of the history logging: its page count.
#pragma once
#include <cstddef>

// Sets the archive page count to the size of the head table (pages 2001 ..
// 2000 + count).
void Hist_archive_count();
// The same after a database load from the PC link: the count again, and the
// next page wrapped into it.
void Hist_archive_count_wrap();

// The start-up's check of arcdata.hst and archead.hst (sizes in bytes; the
// head table already holds archead.hst): whole pages and heads, no page
// without its head, only the heads the unit writes, no named page whose
// bytes are zero, and the pages the database refers to (the last written,
// each point's newest) present and not all empty. False with why (one
// line's worth) at the first fault.
bool Hist_archive_sound(long data_size, long head_size, char* why, size_t why_size);
// Whether the database refers to any archive page.
bool Hist_archive_referenced();
// Keeps whichever of the two files exists as *.bad, says so in one line with
// why, and starts a new empty archive: the head table, the cache, the next
// page and every point's link to its archived pages.
void Hist_archive_set_aside(const char* why);
