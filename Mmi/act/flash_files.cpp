#include "Mmi/act/flash_files.h"

// Least forms: the file screens are not built yet, so there is no list to
// fill and nothing to show the details on.
void List_flash_files(int) {}
void Read_flash_file_details(const char*, int) {}
