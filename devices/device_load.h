// Loading device description slots from their files, with the progress line
// and the view buffer reports of a load.
#pragma once

enum {
  LOAD_DONE = 1,
  LOAD_BAD_SLOT = 2,
  LOAD_UNREADABLE = 5,
  LOAD_UNKNOWN_FORM = 6,
  LOAD_BAD_GDF = 7,
};

// What a load reports, installed from above (the view buffer and the progress
// line belong to the console and the screen); null: the log takes the lines.
struct device_report_link_t {
  void (*view_line)(const char* text);  // appended as it stands (ends in '\n')
  void (*progress)(const char* text);   // the progress line, 40 characters
};
extern device_report_link_t device_report_link;

// 1 loaded (or already loaded), 2 slot out of range, 5 unreadable or not
// parsable, 6 neither form, 7 .gdf not parsable.
int Load_device_description(int slot);
// Reloads every slot a generic device uses (after a change of language).
void Load_used_device_types();
void Show_device_progress(const char* msg, const char* name);
void Report_device_error(const char* msg, const char* name);
void Device_hook_stub();
// Appends a formatted line to the view buffer.
void Device_view_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Installs the loader and its readers into the database's hook table.
void Device_desc_install();
