// Phrase files and text updates: loading, the file names, the escaping used by
// the phrase writers.
#pragma once
#include <cstddef>
#include <cstdint>

// Loads a phrase file: whole = 1 for a complete phrase file, 0 for a text
// update. The whole file is checked first; any error (or a store too small for
// the new texts) is logged and changes nothing. Returns -1 when the file cannot
// be opened, 1 when the load was refused, 0 when it was applied.
int Load_phrases(const char* path, int whole);
// Per language, the number of texts the last load changed:
// phrase_store.phrase_changes (Mmi/text/phrases.h).

// "tx%02d_%03d.upd" of n / 1000 and n % 1000; empty for n <= 0 or n > 99999.
char* Make_text_update_name(char* dst, int n);
// The same in the device-file folder, where the file screens list it and the
// PC link's file commands copy it.
char* Make_text_update_path(char* dst, size_t size, int n);
// Modification time (local seconds since 1970, 0 when absent) of this build's
// text update, also stored in syst_uconn_vals of this connection, index 3.
int32_t Note_text_update_time();
// The text-update number of this build.
extern const int this_compile_ver;

// Writes src as a quoted phrase-file text into dst (at most 496 text bytes);
// with whole = 0 it stops after the first newline. Returns the position in src
// after what was written.
const char* Escape_phrase_text(char* dst, size_t size, const char* src, int whole);
// Removes the quotes of a quoted text and resolves its escapes in place;
// returns whether a byte above 127 remains.
bool Unescape_phrase_text(char* buf);

// Set by the program entry: the connection the user works on, what runs after
// a load (the developer tool's tables), and what a load that changed texts of
// the current language asks of the screen (a full redraw).
struct phrase_links {
  int (*uconn)();
  void (*loaded)();
  void (*current_changed)();
};
extern phrase_links phrase_link;
