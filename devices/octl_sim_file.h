// Node simulation files: the stored values of one simulated field node, kept
// in the database directory as "OCTL-<first two characters of the type
// code>.<address>". A file is exactly 6120 bytes: 255 slots of 24 bytes, slot
// i holding point i of the node's type, numbers little-endian, texts
// NUL-terminated. The file is outside input: anything but a whole file reads
// as zeros.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

constexpr int OCTL_SIM_SLOTS = 255;
constexpr int OCTL_SIM_SLOT_SIZE = 24;
constexpr int OCTL_SIM_FILE_SIZE = OCTL_SIM_SLOTS * OCTL_SIM_SLOT_SIZE;
constexpr int OCTL_SIM_NAME_SIZE = 300;

// The file's path in the database directory; false when the type is not a
// node type or the name does not fit.
bool Octl_sim_file_name(char* out, int size, point_type node_type, int node);
// Fills image (OCTL_SIM_FILE_SIZE bytes) from the node's file; zeros when the
// file is missing, and zeros with one log line when it is not 6120 bytes.
// True when the image is the whole file.
bool Octl_sim_file_read(point_type node_type, int node, uint8_t* image);
// Replaces the node's file with image through a temporary name and a rename;
// false (one log line, the old file whole) when that fails.
bool Octl_sim_file_write(point_type node_type, int node, const uint8_t* image);
