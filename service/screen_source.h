// The screen source writers of the developer tools (SAVESCREEN, SAVEPEG).
#pragma once
#include <cstddef>

// Writes screen object id (0: the screen on the display now) as a screen
// source "../Mmi/screens/NN-NNNN.<ext>" beside the screen's source, keeping
// that source's head up to its generator marker; gen_by is the generator
// text (empty: the source's own; one holding "*/" is refused, since it would
// end the head comment). ext is one to three letters or digits. The
// file is written whole or not at all. path gets the output path (empty when
// it is not known); true when the file was written.
bool Cmd_SAVESCREEN(int id, const char* ext, const char* gen_by, char* path, size_t path_size);
// The same screen, under the same name rule and with the same head, as the
// rows of a C initialiser table: the screen's entry and exit functions, a
// title row, then one row per display row that shows something (19 columns:
// phrase, width, token, units, list, parameters, offset, functions, flags).
bool Cmd_SAVEPEG(int id, const char* ext, const char* gen_by, char* path, size_t path_size);
