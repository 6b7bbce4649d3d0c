// The file management screens' enter functions: listing, details and the
// text viewer's loader.
#pragma once
#include <cstdint>

// The text viewer's buffer: 99,999 characters and their NUL.
constexpr int TXVIEW_TEXT_MAX = 99999;

// Loads path into the text viewer (line table, widths, scroll reset); the
// text length, 0 when the file cannot be read.
int32_t Load_txview_file(const char* path);
