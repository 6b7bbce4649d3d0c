// Names the file screens join to a directory.
#pragma once

constexpr int MMI_FILE_NAME_MAX = 20;

// One plain file name of at most 20 characters: no '/', '\\', ':', "..",
// control character, and not empty. Anything else could reach outside the
// directory it is joined to.
bool Mmi_file_name_ok(const char* name);
