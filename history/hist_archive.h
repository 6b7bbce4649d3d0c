// The archive of the history logging: its page count.
#pragma once

// Sets the archive page count to the size of the head table (pages 2001 ..
// 2000 + count).
void Hist_archive_count();
