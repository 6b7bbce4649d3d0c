// Phrase texts of the display in the current language. The phrase table
// belongs to the screen engine, which sits above the kernel and the database
// that show phrases too: it installs its reader here at start-up. Until then
// every phrase reads as a visible placeholder naming its id.
#pragma once

constexpr int MAX_PHRASE_ID = 4019;

// The screen engine's reader, called with an id in 0..MAX_PHRASE_ID; null: none.
// A phrase it has no text for (null) reads as the placeholder.
extern const char* (*phrase_reader)(int id);

// Text of a phrase in the current display language; ids outside 0..4019 give
// phrase 0. The text stays valid for the life of the program.
const char* Get_phrase(int id);

// The screen engine's readers in a given language (0..7): a phrase, and the
// phrase id of a text-list value (0 when the list has no text for it); null:
// none.
extern const char* (*phrase_lang_reader)(int id, int lang);
extern int (*list_phrase_id_reader)(int list, int value);

// Text of a phrase in language lang; Get_phrase when no reader is installed.
const char* Get_phrase_lang(int id, int lang);
// Text of a text-list value in language lang; phrase 0 outside the list.
const char* Get_list_phrase_lang(int list, int value, int lang);
