// Reading a description text (in read_file_buffer) into a slot: the tagged
// .edf form with its base description and modification blocks, the older
// .gdf form, and the readers of each section. Sections fail with 128.
#pragma once
#include <cstdint>

enum { PARSE_MOD = 0, PARSE_BASE = 1, PARSE_USER = 2 };
enum { PARSE_FAIL = 128 };

// 0 done; 5 layout missing or not 1; 128 empty text, no end, no base, a
// section failed.
int Parse_device_description(int slot, int length);
// 0 done; -1 not the .gdf form; 128 a marker missing or no text.
int Parse_gdf(int slot, int length);

// Section readers over [start, end) of the text, in a mode: 0 done or
// skipped, 128 failed (what was stored before stays).
int Parse_basic_info(int slot, const char* start, const char* end);
int Parse_group_texts(int slot, const char* start, const char* end, int mode);
int Parse_parameters(int slot, const char* start, const char* end, int mode);
int Parse_xml_names(int slot, const char* start, const char* end, int mode);
int Parse_alarms(int slot, const char* start, const char* end, int mode);
int Parse_mirex_alarms(int slot, const char* start, const char* end, int mode);
int Parse_io_offsets(int slot, const char* start, const char* end, int mode);
int Parse_io_booleanize(int slot, const char* start, const char* end, int mode);
int Parse_dyn_lists(int slot, const char* start, const char* end, int mode);
int Parse_device_specific(int slot, const char* start, const char* end, int mode);
void Sort_xml_names(int slot, int count);

// The end of the text the section searches may look in (set by the parse).
extern const char* device_text_end;
// The position right after tag's first match in [from, to), or none.
const char* Tag_after(const char* from, const char* to, const char* tag);
// One view line naming a limit a count or index of the file passed; 128.
int Section_limit_fail(const char* what, long value, int limit);
// Reports a section failure; returns 128.
int Report_section_error(const char* msg);
// A number of a field: blanks, an optional sign, digits up to the first other
// character (none: 0); held inside the int32 range.
int32_t Field_number(const char* s);
