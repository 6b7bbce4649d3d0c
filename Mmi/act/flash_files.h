// The file screens' list of flash files and the details of one file,
// requested through the boolean-logic task.
#pragma once

// Clears the file list and, unless clear_only, fills it from the flash file
// directory.
void List_flash_files(int clear_only);
// Reads the revision (and, for a description file, the release mark) of a
// listed file.
void Read_flash_file_details(const char* name, int web);
// Leaves in the file list, in its order, only the user override files
// (.udf) made for the device of the context's description slot.
void List_udf_files_for_device();
