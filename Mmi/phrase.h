// Phrase texts of the display in the current language.
#pragma once

constexpr int MAX_PHRASE_ID = 4019;

// Text of a phrase in the current display language; ids outside 0..4019 give
// phrase 0. The text stays valid for the life of the program.
const char* Get_phrase(int id);
