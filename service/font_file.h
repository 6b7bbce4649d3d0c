// The files the character-set converters write: opened as a temporary in
// their folder at the start (so a folder that cannot take them is reported
// before any drawing) and put in place whole at the end.
#pragma once
#include <string>

#include "slib/files.h"

struct font_file {
  const char* path;
  std::string text;  // what the file will hold
  replace_file rf;
};

// Whether the display is drawn by the host (display type 0); otherwise prints
// "ERROR: <word> can only be run from Windows (non-ZOV) mode.".
bool Font_host_drawn(const char* word);
// Opens the file's temporary; prints "ERROR: Could not create <path>" when it
// cannot be made.
bool Font_file_open(font_file* f, const char* path);
// The head of a glyph table: its title line and the display geometry.
void Font_file_head(font_file* f, const char* title);
// Puts the file in place whole; prints the error when that fails.
bool Font_file_commit(font_file* f);
void Font_file_abandon(font_file* f);
