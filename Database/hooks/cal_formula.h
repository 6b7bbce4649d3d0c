// Calculated-point formulas (their layout: Database/engine/cal_layout.h).
//
// The editing rules work on a copy of the 13 lines (cal_lines) so that they
// can be checked without a database; the hook and the loader apply them to
// the stored formula.
#pragma once
#include <cstdint>

#include "Database/engine/cal_layout.h"

// The editing operation of one line write, for the lines in f with line i
// (1..13) already holding the written bytes and old the bytes it replaced,
// whose code differs: moves, templates and the renumbering of the references.
// Returns null when the edit is accepted (f changed), else the rule that
// refuses it (f unchanged).
const char* Cal_edit_lines(cal_lines& f, int i, const uint8_t old[CAL_LINE_SIZE]);
// Tidies the line list: no placeholders after the last output line, one
// placeholder to add the next one, placeholders for the empty lines above,
// exactly one separator.
void Cal_tidy_lines(cal_lines& f);
// The style code that the shape of a checked formula gives for a point of
// the given units code (0 for an empty formula or an unconfigured point).
int Cal_style_of(const cal_lines& f, int units);

// Whether the formula-line hook's own puts are running (the style it writes
// is the one the formula's shape gives).
bool Cal_formula_line_busy();

// Stores the lines of point p directly and has the formula-line hook check
// them: a forced put of line 1, which normalises the formula and sets the
// point's style and status.
void Cal_write_formula(int p, const cal_lines& f);
