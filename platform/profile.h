// Settings files with private-profile semantics: lines "[section]" followed by
// "key=value" lines. Section and key names compare without regard to case; the
// first matching section and key win. A missing file or key gives the default.
//
// A file is read once into an index and again only when it changed on disk.
// Only a regular file of at most PROFILE_MAX_BYTES is read; anything else gives
// one error line on standard error and every default, and is never written
// over. Every write re-reads the file under a lock file beside it (so several
// programs writing at once lose nothing) and rewrites it through a temporary
// name and a rename, so a failed write leaves the old file as it was; a failed
// write gives one error line on standard error, unless the read or an earlier
// write already said that problem of the file now under the name (a file that
// cannot be written is said once, not once per setting).
//
// A file name without a '/' lies in the settings directory: $WINQX_CONFIG when
// set, else $XDG_CONFIG_HOME/winqx (when absolute), else $HOME/.config/winqx,
// with the home directory from the password database when HOME is unset. A
// name with a '/' is used as given.
#pragma once
#include <string>

// Integer read: leading blanks, an optional sign, then decimal digits (or hex
// after "0x"); reading stops at the first other character, so "12ab" is 12 and
// "abc" is 0. A missing key or an empty value gives the default.
int Profile_get_int(const char* file, const char* section, const char* key, int dflt);

// Text read into out (size bytes, always terminated; longer values are cut).
// Surrounding blanks and one pair of enclosing quotes are removed. Returns the
// number of characters stored.
int Profile_get_string(const char* file, const char* section, const char* key, const char* dflt,
                       char* out, int size);

// Writes key=value into the section (created at the end of the file when
// missing); a null value removes the key. Creates the settings directory and
// the file when needed. False when the file could not be replaced.
bool Profile_write_string(const char* file, const char* section, const char* key,
                          const char* value);
bool Profile_write_int(const char* file, const char* section, const char* key, int value);

// The directory bare names resolve to (without a trailing '/'), and the full
// path of a file name.
// Both are empty when there is no settings directory (no home directory).
std::string Profile_dir();
std::string Profile_path(const char* file);
// Makes the settings directory (mode 0700, with the missing ones above it)
// when it is not there, so what lives inside it (the link sockets) can be
// made on a first start; false when it is neither there nor could be made.
bool Profile_make_dir();

// Settings files read from disk so far.
int Profile_reads();

// Why the last write of a setting failed (the file's reason, said in its
// log line once), "" after a write that succeeded.
const char* Profile_last_write_error();
