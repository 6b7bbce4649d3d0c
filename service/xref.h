// The source cross-reference generators: DBTXT lists, for every parameter
// of the dictionary, each place of the source tree (the directory one level
// above the working directory) that names it, into ../Database/db.txt;
// PHRTXT lists, for every phrase and text list, each place that uses it with
// its text's length in every language against the room it has, into
// ../Mmi/phr.txt. True when the listing was written.
#pragma once
#include "slib/tok_reader.h"

bool Cmd_DBTXT();
bool Cmd_PHRTXT();

// The console commands (no arguments).
bool Cmd_DBTXT(tok_reader* tok);
bool Cmd_PHRTXT(tok_reader* tok);
