// The keys of a keypad nobody is logged in to change no parameter: a check
// the panel walk runs on every stop with a put function (panel_walk.h,
// at_put_stop), and the comparison of the stored values it uses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// On a screen with an auth level (one that refuses edits to nobody logged
// in; a "G" screen lets anybody edit and is left alone): logs the keypad out
// as its "Log Out" line does (the screen stays shown), then presses the keys
// that edit on the stop the cursor is on, bare and through each function-key
// dialog over the screen: typed digits and letters, +/-, Del, Enter, the
// mouse's edit and clicks, each round of keys ended by Esc. Each parameter
// a round changes is a "fault" line on fd naming the screen, the field, the
// keys and the parameter.
void Keys_of_nobody_logged_in(int fd, int32_t node, int field);

// The stored values of every parameter compared, one after another in
// dictionary order.
std::vector<uint8_t> Stored_values();
// The same into *out, whose room is kept.
void Store_values(std::vector<uint8_t>* out);
// The parameters whose stored value differs from `before` (Stored_values),
// by name, number and element, leaving out the screen engine's and the
// database's own bookkeeping (a table of them in keys_logged_out.cpp, each
// with its reason); "" when none. `before` is brought up to date.
std::string Changed_parameters(std::vector<uint8_t>* before);
