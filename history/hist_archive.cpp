// The archive page count (see hist_archive.h).
#include "history/hist_archive.h"

#include "flash/hist_files.h"

void Hist_archive_count() { hist_archive_pages = sizeof hist_archead / ARC_HEAD_SIZE; }
