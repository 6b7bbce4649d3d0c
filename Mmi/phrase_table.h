// The phrase table of the display: the texts of the phrases by id, in English.
// Until the full table with its eight languages is built, it holds the texts
// the documents give; any other id has no text here.
#pragma once

// Text of a phrase, null when the table has none.
const char* Phrase_table_text(int id);
