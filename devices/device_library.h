// The device library: the device types a generic device's description is
// chosen from, held in the octl_generic_devlist_* parameters so screens and
// the PC side can list them. Filled from the device list file and from
// emergency description files; sortable by display name.
#pragma once
#include <cstdint>

enum { DEVLIST_MAX = 400, DEVLIST_READ_MAX = 390, EMF_SCAN_MAX = 200 };

// Results of Load_device_list.
enum {
  DL_READ = 1,  // read (possibly stopped early at an entry without version)
  DL_UNREADABLE = 2,
  DL_NO_REVISION_TAG = 3,
  DL_NO_START = 4,
  DL_NO_END = 5,
  DL_NO_REVISION = 6,
  DL_NO_MODEL = 7,
  DL_NO_NAME = 8,
  DL_NO_CATEGORY = 9,
  DL_NO_SUBCATEGORY = 10,
  DL_NO_VERSION = 11,
  DL_NO_FILENAME = 12,
  DL_NO_LAYOUT = 13,
  DL_BAD_LAYOUT = 14,
};

// Appends the entries of "device.lst" (at most 390) to the library.
int Load_device_list();
// Appends one entry: id model_version, display name name-version. False (and
// one view line) when the library already holds 400 entries.
bool Store_device_list_entry(const char* model, const char* version, const char* name,
                             const char* file_name, int category, int subcategory,
                             const char* info);
// Scans the emergency description files (*.emf): a known device id refreshes
// the slot that uses it from the library entry; an unknown one is appended.
void Load_emf_files();
// Sorts the library by display name, without regard to case; equal names
// keep their order.
void Sort_device_list();
// Writes the device list file's name into out and returns out.
char* Get_device_list_name(char* out);
