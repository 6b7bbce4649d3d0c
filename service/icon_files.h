// The files of the icon and font converters: where the icon bitmap files
// lie and what they are called, the icon of a name, the writer that puts a
// file in place whole or not at all, and the bound of where they may write.
#pragma once
#include <cstddef>
#include <string>

// The icon bitmap files' folder, beside the working directory.
constexpr const char* ICON_BMP_DIR = "../Bmp/";

// "s4_add_data": the type's file letter and bits and the icon's name (without
// its prefix) in lower case.
std::string Icon_file_stem(int id, int type);
// ICON_BMP_DIR + stem + ".bmp".
std::string Icon_bmp_path(int id, int type);
// The icon whose name without its prefix is name in any case ("add_data"
// finds ICO_ADD_DATA); 0 when none.
int Find_icon_by_name(const char* name);

// One formatted result line (at most 1,400 characters).
std::string Result_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes data as the file path through a temporary renamed at the end, so
// the file is the old one or the whole new one; a symbolic link at path is
// replaced, never followed, and a directory or device is refused. True when
// the new file is in place.
bool Write_whole_file(const char* path, const void* data, size_t n);

// Whether path lies in the tree the converters work on: the parent of the
// working directory. The folder of path must exist (links in it are
// followed); its last part must be a name, not "." or "..".
bool Inside_work_tree(const char* path);
