// The parameter browser's renderers: the page of one number of the browser's
// number space (a parameter of the stored image, a diagnostic view, the
// memory viewer), the labels of its rows and columns, and the watch line.
// All of them only read, and read memory only through the viewer's ranges.
#pragma once
#include <cstddef>
#include <cstdint>

// Renders the page of number into out (at most out_size - 1 characters,
// always terminated). item: the selected item 0..9 of the browse screen, or
// -1 for the listing form (no markup, no storage boxes). ctx: an index
// context of BROWSE_DIM_ENTRIES entries. Returns the page step.
int32_t Browse_param_view(char* out, int32_t item, const char* title, int32_t number,
                          uint32_t max_lines, uint32_t line_width, uint32_t out_size, int32_t* ctx);

// The label of index in a dimension of kind (-1: an empty slot) for number;
// header: the column-header form. Writes at most out_size - 1 characters.
// Returns the width of the separator after a row label (2, 1 or 0).
int32_t Point_list_view(char* out, size_t out_size, bool* underline, int32_t number, int32_t kind,
                        int32_t index, int32_t digits, int32_t value_width, bool header);

// The watch line of number with the indices of ctx: at most max_len - 1
// characters, terminated.
void Watch_text(char* out, int32_t number, uint32_t max_len, int32_t* ctx);

// Makes only the items that apply to the browsed number selectable on the
// browse and watch screens; nothing while neither is shown.
void Browse_param_limits();
