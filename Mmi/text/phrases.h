// The phrase table: the texts of phrase ids 0..4019 in eight languages, in the
// display character set. Built at start-up from the compiled English blocks;
// phrase files and text updates replace single texts later.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int NUM_LANGS = 8;
constexpr int NUM_PHRASES = 4020;
constexpr int LAST_FPH = 3717;

extern const char* const all_langs[NUM_LANGS];  // "Eng" "Spa" ... "Jap"
// Entry lang * NUM_PHRASES + id; a language without a text of its own points
// at the English text.
extern const char* mo_phrase[NUM_LANGS * NUM_PHRASES];
// The table as first built (the text-update writer compares against it).
extern const char* mo_phorig[NUM_LANGS * NUM_PHRASES];

// The text store of converted and loaded texts (append-only: mo_bufloc is
// where the next text goes), and per language the number of texts the last
// phrase load changed.
struct phrase_store_rec {
  char* mo_buffer = nullptr;
  char* mo_bufloc = nullptr;
  char* mo_bufend = nullptr;
  int phrase_changes[NUM_LANGS] = {};
};
extern phrase_store_rec phrase_store;

int Current_language();  // sram_language, 0 when out of range
void Build_phrase_table();
// Language above 7 counts as English, an id above 4019 as phrase 0.
const char* Get_phrase_in_lang(int id, int lang);
// Copies at most max bytes of the text (with its NUL) and converts it to UTF-8
// when it holds display-set bytes; returns the length.
int Get_phrase_utf8(char* dst, int id, int lang, int max);
// The text itself when it has no byte above 127; else its display-set form in
// the store, or phrase 0 when the store is full.
const char* Utf8_to_display(const char* text, int lang);
// Display-set form of a UTF-8 text (the conversion of Utf8_to_display).
void Utf8_to_display_text(const char* text, int lang, char* out, size_t* out_len, size_t room);
// English width mark of a field phrase: '0'..'9', or 0 when it has none.
char Phrase_width_mark(int id);
// Reader installed for the lower layers' Get_phrase.
const char* Phrase_text_current(int id);
// Bytes the store has left.
size_t Phrase_store_free();
