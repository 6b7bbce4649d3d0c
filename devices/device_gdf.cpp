// The older .gdf form: marked blocks of comma-separated lines.
#include <cstdlib>
#include <cstring>

#include "Database/engine/dim_sizes.h"
#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "devices/tagged_text.h"

namespace {

// Fields of one line [p, end): each runs to its replaced comma (a NUL) or
// the line end.
struct gdf_line {
  const char* p;
  const char* end;
  // The next field, cut at max characters, into out (max + 1 bytes).
  const char* Field(char* out, int max) {
    int n = 0;
    while (p < end && *p) {
      // Characters beyond max are dropped but still stepped over, so an overlong field does not
      // shift the fields after it.
      if (n < max) out[n++] = *p;
      ++p;
    }
    out[n] = '\0';
    if (p < end) ++p;  // past the NUL
    return out;
  }
  int32_t Num() {
    char t[16];
    return Field_number(Field(t, 15));
  }
  float Real() {
    char t[16];
    return strtof(Field(t, 15), nullptr);
  }
};

// The line after p (past its line feed), bounded by end.
const char* Next_line(const char* p, const char* end) {
  while (p < end && *p != '\n') ++p;
  return p < end ? p + 1 : end;
}

const char* Line_end(const char* p, const char* end) {
  while (p < end && *p != '\n') ++p;
  return p;
}

}  // namespace

// Works on the text already in the shared read buffer and changes it in place, so the file must be
// read just before the call. Returns 0 when the slot is filled.
int Parse_gdf(int slot, int length) {
  device_desc_slot& s = device_slots[slot];
  s.param_count = 0;
  if (length < 1) return PARSE_FAIL;
  if (length > READ_FILE_SIZE) length = READ_FILE_SIZE;
  char* text = tagged_text_state.read_file_buffer;
  char* end = text + length;
  if (strncmp(text, "<GDF", 4) != 0) return -1;
  static const char* const marks[] = {"[Identification]", "[Grouptexts]", "[Parameters]", "[End]",
                                      "[AlarmText]",      "[AlarmEnd]"};
  const char* at[6];
  const char* from = text;
  // Each search starts where the previous mark ended, so the marks must stand in the file in this
  // order; a missing one fails the whole file before any group or parameter is stored.
  for (int i = 0; i < 6; ++i) {
    at[i] = Tag_after(from, end, marks[i]);
    if (!at[i]) return PARSE_FAIL;
    from = at[i];
  }
  // The positions found lie past the marks. Stepping back over the mark's own text gives the end
  // of the block's data, so the closing mark is not read as a line.
  const char* params_end = at[3] - strlen("[End]");
  const char* alarms_end = at[5] - strlen("[AlarmEnd]");
  // Field stops at a NUL, so the commas must be replaced before the first line is split. Two
  // commas in a row then give an empty field.
  Replace_char(text, end, ',', '\0');

  s.group_count = DIM_GROUP;
  const char* p = Next_line(at[1], end);
  for (int g = 0; g < DIM_GROUP; ++g) {
    gdf_line l{p, Line_end(p, end)};
    l.Field(s.group_text[g], DEV_GROUP_TEXT);
    s.group_flags[g] = 0;
    p = Next_line(p, end);
  }
  int n = 0;
  // A block with more than DEV_PARMS lines is cut there, and n ends as the number of lines stored.
  for (p = Next_line(at[2], end); p < params_end && n < DEV_PARMS; p = Next_line(p, end), ++n) {
    gdf_line l{p, Line_end(p, params_end)};
    char c[2];
    s.param_addr[n] = static_cast<uint16_t>(l.Num());
    s.param_subaddr[n] = static_cast<uint16_t>(l.Num());
    s.param_mark[n] = l.Field(c, 1)[0];
    s.param_type[n] = l.Field(c, 1)[0];
    // The two initializers run from left to right, so the minimum is taken from the line before
    // the maximum.
    const float lo = l.Real(), hi = l.Real();
    // The sum is made unsigned so that it wraps instead of overflowing, then is cut to a byte: -1
    // is stored as 0 and 4 as 5.
    s.param_group[n] = static_cast<uint8_t>(static_cast<uint32_t>(l.Num()) + 1u);  // any number
    const int32_t d = l.Num();
    // Only 2 and 255 are kept as they are; any other number, 0 included, counts as 1.
    const int dec = d == 2 || d == 255 ? d : 1;
    s.param_decimals[n] = static_cast<uint8_t>(dec);
    s.param_access[n] = l.Field(c, 1)[0];
    l.Field(s.param_name[n], DEV_PARM_NAME);
    // Limits of type 'F' are kept as scaled integers: 1.5 becomes 15 when dec is 1 and 150 when it
    // is 2 or 255. The value starts at the minimum here, while other types start at 0.
    if (s.param_type[n] == 'F') {
      const float scale = dec == 1 ? 10.0f : 100.0f;
      s.param_min[n] = Cut_float(lo * scale);
      s.param_max[n] = Cut_float(hi * scale);
      s.param_value[n] = s.param_min[n];
    } else {
      s.param_min[n] = Cut_float(lo);
      s.param_max[n] = Cut_float(hi);
      s.param_value[n] = 0;
    }
    s.param_hidden[n] = s.param_hist[n] = s.param_list[n] = s.param_unit[n] = 0;
  }
  s.param_count = static_cast<uint16_t>(n);
  s.loaded = 1;
  int a = 0;
  for (p = Next_line(at[4], end); p < alarms_end && a < DEV_ALARMS; p = Next_line(p, end), ++a) {
    gdf_line l{p, Line_end(p, alarms_end)};
    l.Field(s.alarm_text[a], DEV_ALARM_TEXT);
    s.alarm_setting[a] = 0;
  }
  s.alarm_count = static_cast<uint16_t>(a);
  s.alarms_loaded = 1;
  Restore_device_slot_base(slot);  // readers of the working copy see the file too
  return 0;
}
