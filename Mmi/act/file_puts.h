// The file screens' puts: directory, file actions, text updates and the name
// and direction of the device settings file.
#pragma once
#include <cstdint>

// The file command to the unit's own database-interface task: code, the
// direction flag in the reply-code byte, the file name. False when no buffer
// was free (nothing sent).
bool Send_file_command(uint8_t code, uint8_t direction, const char* name);
// The answer of the delete box of File_cmd.
int Answer_file_delete(int key);
