// The database monitor of the session window: which database calls are traced.
// The switches live down here so the database and the services above it can
// read them; the host shell sets them from its settings and the console.
#pragma once

// Settings of the settings file (default 1): trace reads, trace writes.
extern int MonReads;
extern int MonWrites;
// Setting of the settings file (default 0): trace the bodies of node messages
// (reads while MonReads is on, writes while MonWrites is on).
extern int MonOCTL;
// Setting of the settings file (default 0): log the progress of a database
// upload the remote window pokes to the PC front end.
extern int MonJXLoad;
// Monitor level: 0 off, 50 database errors only, 100 most input and output
// with errors, 500 all.
extern int iPcMon;

// n >= 0 sets the monitor level; n < 0 skips the next -n monitor questions.
void Set_mon_level(int n);
// Whether a monitor message of that level is to be shown: while questions are
// being skipped, counts one down and answers no; otherwise level <= iPcMon.
bool Mon_level_passes(int level);
