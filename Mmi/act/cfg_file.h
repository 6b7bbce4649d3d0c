// Device settings files (".cfx"): the alarm actions, values, alarm points and
// imported-input allocations of one generic device, written to the
// device-file directory and read back into a device of the same kind.
#pragma once
#include <cstdint>

// The binary part after the two tagged header lines.
constexpr int CFG_BINARY_BYTES = 1864;
// The most a read takes from a file (the image keeps one byte for its NUL).
constexpr int CFG_FILE_READ_MAX = 10000;
// How much of a device id must match the slot's.
constexpr int CFG_DEVICE_ID_CHARS = 13;

// The file image of node (1..120) described by slot (1..10): the header lines
// and the binary part. Its length, or -1 when it does not fit in cap.
int Build_cfg_image(uint8_t* out, int cap, int node, int slot);

enum { CFG_OK = 0, CFG_REFUSED = -1, CFG_FAILED = -2 };
// Writes "<name>.cfx" to the device-file directory through a temporary file.
// CFG_OK when every byte reached the file, CFG_REFUSED for a name that is not
// plain, CFG_FAILED otherwise (the old file, if any, is kept).
int Write_cfg_file(int node, int slot, const char* name);
// Reads the file name (as listed) into node. CFG_REFUSED, and nothing
// changed, when the name is not plain, the file cannot be read, its layout is
// not 1, it was written for another device or its binary part is short.
int Read_cfg_file(int node, int slot, const char* name);

// The answer of the confirm box of read_write_ovex_rivo.
int Answer_cfg_file(int key);
