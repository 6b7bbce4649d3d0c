// Only regular files are ever opened, written or replaced: a name that is a
// directory, FIFO, device or socket (or a link to one) is refused before
// anything is made beside it, and opening never waits on a FIFO. A symbolic
// link to a regular file is written through; the link stays.
#pragma once
#include <cstddef>

// The errno of a refusal: the name exists and is not a regular file.
constexpr int ERR_NOT_REGULAR = 1000;

// strerror, which also knows ERR_NOT_REGULAR.
const char* File_error_text(int err);

// Where a replacement of path goes: path itself when it names a regular file
// or nothing; through a symbolic link, the regular file the link leads to
// (out receives it). 0, or -1 with errno (ERR_NOT_REGULAR, or why a link
// cannot be followed: ENOENT for a link to nothing).
int Regular_write_target(const char* path, char* out, size_t size);

// open(2) for regular files only: -1 with errno ERR_NOT_REGULAR for anything
// else (nothing of it read, written or waited for). A link to nothing is not
// followed to make a file (ENOENT). With O_NOFOLLOW in oflags a symbolic
// link is not followed at all: the name itself must be a regular file (a
// link is refused with ERR_NOT_REGULAR).
int Regular_open(const char* path, int oflags, unsigned mode);
// Where a replacement of path goes when links are not followed: path itself
// when it names a regular file or nothing; anything else, a symbolic link
// included, -1 with errno ERR_NOT_REGULAR.
int Regular_plain_target(const char* path);
