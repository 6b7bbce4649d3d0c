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

// What a write or read came to: done, or why nothing was written or read.
enum cfg_result {
  CFG_OK = 0,
  CFG_BAD_NAME,        // not a plain file name
  CFG_NO_DEVICE,       // no generic device chosen (node outside 1..120)
  CFG_NO_DESCRIPTION,  // the device has no loaded description (slot 1..10 with an id)
  CFG_FAILED,          // the file could not be written (the old one, if any, is kept)
  CFG_NOT_FOUND,       // the file cannot be read
  CFG_NOT_SETTINGS,    // no layout 1, or its binary part is short
  CFG_OTHER_DEVICE,    // written for another kind of device
  CFG_NO_FILE,         // a read from the page without one of the files it lists
};
// Writes "<name>.cfx" (the name as typed; ".cfx" is not doubled) to the
// device-file directory through a temporary file.
cfg_result Write_cfg_file(int node, int slot, const char* name);
// Reads the file name (as listed) into node; anything but CFG_OK changes
// nothing.
cfg_result Read_cfg_file(int node, int slot, const char* name);
// The message-line phrase of a result.
int Cfg_result_phrase(cfg_result r);

// The answer of the confirm box of read_write_ovex_rivo: writes or reads the
// context's device (OCTL, DFILE) as the page says; the message line tells the
// outcome or why nothing was done.
int Answer_cfg_file(int key);
