// The service list pages' and the console's listings of the parameter table
// and the screen table.
#pragma once
#include <cstddef>
#include <cstdint>

// The parameter table from pnum's row of the stored image, wrapping. With ctx
// (the list page) a header of the parameter comes first; without it (the
// console print) a dated title, and every line adds its dimensions. Stops at
// max_lines or near the end of size. Returns the end of the text.
char* Print_db_table(char* buf, int32_t* ctx, int32_t pnum, uint32_t max_lines, size_t size);

// The dimension part of a listing line for dictionary index pidx (-1 none)
// and image row: names and bounds when the dictionary matches the stored
// layout, else the stored bounds.
void Db_table_line(char* out, size_t out_size, int32_t pidx, int32_t row);

// The screen table from screen key snum (NN * 10000 + NNNN), wrapping. mode 0
// or above: the list page with the screen's header; below 0: the console
// print with a dated title. Returns the end of the text.
char* List_screens(char* buf, int mode, int32_t snum, uint32_t max_lines, size_t size);
