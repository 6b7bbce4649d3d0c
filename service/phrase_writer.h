// The phrase table written out in the phrase-file format, for translators and
// developers to edit and load again, and phrases.tbl loaded again.
#pragma once

// Writes the whole table to phrases.new in the database directory.
void Rewrite_phrases_new();
// Writes the texts that differ from the table as it was first built to this
// build's text-update file in the database directory.
void Save_text_updates();
// Loads ./phrases.tbl, else ../Mmi/phrases.tbl, as a whole phrase file once
// the screen task has finished its start-up; false when nothing was reloaded
// (too early, no file, or the load refused).
bool Reload_phrases();
