// The archive of the history logging: its page count.
#pragma once

// Sets the archive page count to the size of the head table (pages 2001 ..
// 2000 + count).
void Hist_archive_count();
// The same after a database load from the PC link: the count again, and the
// next page wrapped into it.
void Hist_archive_count_wrap();
