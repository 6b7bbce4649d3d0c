// User files (.udf): the tags that name the device and the description, then
// the group, parameter, alarm and text-list sections in their user form.
#include "devices/device_userfile.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "devices/device_load.h"
#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "devices/tagged_text.h"
#include "slib/util.h"

namespace {

// The device id and the description name must start within the file's head.
constexpr int UDF_HEAD = 100;

}  // namespace

bool Device_user_file_name_ok(const char* name) {
  if (!Device_file_name_plain(name)) return false;
  const size_t n = strlen(name);
  return n <= DEVICE_NAME_MAX && n >= 5 && Str_icmp(name + n - 4, ".udf") == 0;
}

int Parse_udf(int slot, int length) {
  if (slot < 0 || slot >= DEV_SLOTS) return PARSE_FAIL;
  Restore_device_slot_base(slot);
  const char* text = tagged_text_state.read_file_buffer;
  const char* end = text + (length > 0 ? length : 0);
  const char* id_tag = Find_tag_end(text, end, "<UDF_DEVICE_ID>");
  const char* eof = Find_tag_end(text, end, "<UDF_EOF>");
  if (!id_tag || !eof) {
    Device_view_printf("No device id!\n");
    return PARSE_FAIL;
  }
  eof -= strlen("<UDF_EOF>");
  id_tag -= strlen("<UDF_DEVICE_ID>");
  char token[13];
  if (!Get_tag_text(token, text, eof, 12, "<UDF_FILE_LAYOUT_TYPE>")) {
    Device_view_printf("Missing layout!\n");
    return 3;
  }
  if (Field_number(token) != 1) {
    Device_view_printf("Layout not supported!\n");
    return 3;
  }
  if (!Get_tag_text(token, text, eof, 12, "<UDF_FROM_EDF>")) {
    Device_view_printf("Missing EDF filename!\n");
    return 3;
  }
  struct section {
    int (*reader)(int, const char*, const char*, int);
    const char* fail;
  };
  static const section sections[] = {
      {Parse_group_texts, "Could not install group info!\n"},
      {Parse_parameters, "Could not install parameter info!\n"},
      {Parse_alarms, "Could not install alarm!\n"},
      {Parse_dyn_lists, "Could not install dynlist info!\n"},
  };
  device_text_end = eof;  // section tags are searched up to the end tag
  for (const section& s : sections) {
    if (s.reader(slot, id_tag, eof, PARSE_USER)) {
      device_text_end = nullptr;
      Device_view_printf("%s", s.fail);
      return 3;
    }
  }
  device_text_end = nullptr;
  return 0;
}

int Load_udf_file(int slot, const char* name) {
  if (slot < 0 || slot >= DEV_SLOTS) return UDF_UNREADABLE;
  char file[64] = "";  // longer names are refused whole below, never cut
  if (name) snprintf(file, sizeof file, "%s", name);
  else Db_gets(file, octl_generic_userfile, slot + 1);
  Db_putval(slot + 1, syst_file_err, 3);
  if (!file[0] || strcmp(file, "none") == 0) {
    Db_putval(0, syst_file_err, 3);
    return UDF_APPLIED;
  }
  // Only plain user file names of the database directory are opened.
  if (!Device_user_file_name_ok(file)) {
    Device_view_printf("Not a user file name: %s\n", file);
    return UDF_UNREADABLE;
  }
  int bom = 0;
  const int len = Read_device_file(file, &bom);
  const char* text = tagged_text_state.read_file_buffer;
  if (len <= 0 || !Find_tag_end(text, text + len, "<UDF_EOF>")) return UDF_UNREADABLE;
  Device_view_printf("Loading:%s %d\n", file, slot);
  const char* head_end = text + (len < UDF_HEAD ? len : UDF_HEAD);
  const char* id = Find_tag_value(text, head_end, "<UDF_DEVICE_ID>");
  if (!id) {
    Device_view_printf("No device id!\n");
    return UDF_UNREADABLE;
  }
  // The id is a token of at most 13 characters: compared whole, so a file
  // for "AB_0100" does not pass for "AB_0100X".
  char file_id[DEV_ID_LEN + 1] = "", slot_id[DEV_ID_LEN + 3] = "";
  Get_next_token(file_id, id, text + len, DEV_ID_LEN);
  Db_gets(slot_id, octl_generic_device_id, slot + 1);
  slot_id[DEV_ID_LEN] = '\0';
  if (!file_id[0] || strcmp(file_id, slot_id) != 0) return UDF_UNREADABLE;
  if (!Find_tag_value(text, head_end, "<UDF_FROM_EDF>")) {
    Device_view_printf("No edf filename in the udf!\n");
    return UDF_UNREADABLE;
  }
  if (Parse_udf(slot, len)) {
    Device_view_printf("Could not parse .udf file!\n");
    return UDF_REJECTED;
  }
  Db_putval(0, syst_file_err, 3);
  return UDF_APPLIED;
}
