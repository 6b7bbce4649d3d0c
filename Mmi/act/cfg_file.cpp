// Device settings files: the ".cfx" image of one generic device, its writer
// and reader, and the confirm box of the device settings file screen.
#include "Mmi/act/cfg_file.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/file_names.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "devices/tagged_text.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/phrase.h"

namespace {

// Saves one generic device's settings to a file and loads them back. An image is two tagged text
// lines followed by a fixed run of little-endian numbers without separators, so the builder and
// the reader must walk the same fields in the same order and widths. A key press in the confirm
// box leads to a write or a read; both go through the same check of name, node and slot and share
// one static buffer. The reader makes its tests before it stores the first value, so a refused
// file leaves the device as it was.
constexpr const char* TAG_DEVICE_ID = "<CFG_DEVICE_ID>";
constexpr const char* TAG_LAYOUT = "<CFG_FILE_LAYOUT_TYPE>";
constexpr int INPUTS = 16;
constexpr int DEVICE_ID_SIZE = 16;
constexpr int MSG_SECS = 3;
constexpr const char* CFX = ".cfx";

// Appends little-endian numbers and raw bytes to a buffer of cap bytes. The length n grows even
// when the bytes don't fit, so one comparison at the end finds an overrun: with cap 10 and n 8,
// four bytes copy nothing and set n to 12, and later writes then find no room either.
struct writer {
  uint8_t* p;
  int n, cap;
  bool Room(int k) const { return n + k <= cap; }
  void Bytes(const void* b, int k) {
    if (Room(k)) std::memcpy(p + n, b, k);
    n += k;
  }
  void U8(int32_t v) {
    const uint8_t b = static_cast<uint8_t>(v);
    Bytes(&b, 1);
  }
  void U16(int32_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Bytes(b, 2);
  }
  void S32(int32_t v) {
    // The shifts work on the unsigned value, so a negative number keeps its bit pattern: -2 is
    // stored as FE FF FF FF.
    const uint32_t u = static_cast<uint32_t>(v);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                          static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    Bytes(b, 4);
  }
};

// The result is 0 to 65535 and has no sign: a -1 stored by U16 comes back as 65535.
int32_t Get_u16(const uint8_t* b) { return b[0] | b[1] << 8; }
// Each byte is widened to unsigned before its shift, since a high byte of 128 or more would
// overflow a signed int; the final cast brings the sign back.
int32_t Get_s32(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 |
                              static_cast<uint32_t>(b[3]) << 24);
}

void Slot_device_id(char* id, int slot) {
  // The id is empty before the database call and its last byte is closed after it. The caller's
  // array must hold DEVICE_ID_SIZE bytes.
  id[0] = 0;
  Db_gets(id, octl_generic_device_id, slot);
  id[DEVICE_ID_SIZE - 1] = 0;
}

// An imported input's allocation code, 0 when the input has no point.
int32_t Input_alloc(int32_t point_parm, int32_t alloc_parm, int node, int k) {
  return Db_getval(point_parm, node, k) ? Db_getval(alloc_parm, node, k) : 0;
}

// The node's generic board point has an address: its allocations can be
// set; otherwise they are only freed.
bool Node_has_address(int node) {
  const int32_t code = Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, node);
  return code != 0 && code != BP_FREE;
}

// Searches by length and not as a C string, because the file's binary part can hold zero bytes.
// Returns the first match, or null; a tag longer than the text gives null without a comparison.
const uint8_t* Find(const uint8_t* text, int len, const char* tag) {
  const int k = static_cast<int>(std::strlen(tag));
  for (int i = 0; i + k <= len; i++)
    if (std::memcmp(text + i, tag, k) == 0) return text + i;
  return nullptr;
}

// Why a node and slot cannot take part in a write or read; CFG_OK when they
// can. A slot whose description did not load keeps the id "none".
cfg_result Target_check(int node, int slot) {
  if (node < 1 || node > DIM_OCTL) return CFG_NO_DEVICE;
  if (slot < 1 || slot > DIM_DFILE) return CFG_NO_DESCRIPTION;
  char id[DEVICE_ID_SIZE];
  Slot_device_id(id, slot);
  return id[0] && std::strcmp(id, "none") != 0 ? CFG_OK : CFG_NO_DESCRIPTION;
}

// The name, the node and the slot of a write or read: the first fault, said
// in the log with the name, the node and the slot.
cfg_result Check(const char* what, int node, int slot, const char* name) {
  // The name is judged first, so node and slot are looked at only when the name is good.
  const cfg_result r = !Mmi_file_name_ok(name) ? CFG_BAD_NAME : Target_check(node, slot);
  if (r == CFG_BAD_NAME)
    Log_printf("Settings file %s refused: \"%.40s\" is not a plain file name\n", what,
               name ? name : "");
  else if (r == CFG_NO_DEVICE)
    Log_printf("Settings file %s refused: no generic device chosen (node %d)\n", what, node);
  else if (r == CFG_NO_DESCRIPTION)
    Log_printf("Settings file %s refused: node %d has no loaded description (slot %d)\n", what,
               node, slot);
  return r;
}

// A read from the page takes one of the files it lists (the settings files
// of the device's kind); anything else, "None" included, is no file chosen.
bool Listed(const char* name) {
  // The directory result has a row per connection, counted from 1; without a uconn callback row 1
  // is used.
  const int u = mmi_link.uconn ? mmi_link.uconn() + 1 : 1;
  const int32_t n = Db_getval(octl_dir_result_num, u);
  for (int32_t k = 1; k <= n; k++) {
    char t[MMI_FILE_NAME_MAX + 4] = "";
    Db_gets(t, octl_dir_result, k, u);
    if (std::strcmp(t, name) == 0) return true;
  }
  return false;
}

// The comparison is case-sensitive, so "a.CFX" does not count and a write makes it "a.CFX.cfx".
// The length test keeps the pointer from starting before a short name.
bool Ends_with_cfx(const char* name) {
  const size_t n = std::strlen(name), k = std::strlen(CFX);
  return n >= k && std::strcmp(name + n - k, CFX) == 0;
}

// Both the write and the read use this buffer, so the two must not overlap. The extra byte takes
// the NUL that the read puts after a full 10000 bytes.
uint8_t cfg_file_buffer[CFG_FILE_READ_MAX + 1];

}  // namespace

// The order of the blocks below is the file format: a change here needs the same change in
// Read_cfg_file and in CFG_BINARY_BYTES. The two input blocks make up 2 * 16 * 2 = 64 of the 1864
// bytes.
int Build_cfg_image(uint8_t* out, int cap, int node, int slot) {
  writer w{out, 0, cap};
  char id[DEVICE_ID_SIZE];
  Slot_device_id(id, slot);
  w.Bytes(TAG_DEVICE_ID, static_cast<int>(std::strlen(TAG_DEVICE_ID)));
  w.Bytes(id, static_cast<int>(std::strlen(id)));
  w.U8('\n');
  w.Bytes(TAG_LAYOUT, static_cast<int>(std::strlen(TAG_LAYOUT)));
  w.U8('1');
  w.U8('\n');
  for (int i = 1; i <= DIM_GNALM; i++) w.U8(Db_getval(almg_gn_action, node, i));
  for (int i = 1; i <= DIM_GPARM; i++) w.S32(Db_getval(octl_generic_value, node, i));
  // These two values alternate per alarm, one byte and then two, which gives the 3-byte step the
  // reader uses.
  for (int i = 1; i <= DIM_GNALM; i++) {
    w.U8(Db_getval(almg_generic_rivo, node, i));
    w.U16(Db_getval(octl_generic_alarm_list, node, i));
  }
  for (int k = 1; k <= INPUTS; k++)
    w.U16(Input_alloc(octl_generic_si_bdpt, octl_generic_si_bdpt_alloc, node, k));
  for (int k = 1; k <= INPUTS; k++)
    w.U16(Input_alloc(octl_generic_oi_bdpt, octl_generic_oi_bdpt_alloc, node, k));
  return w.n <= cap ? w.n : -1;
}

cfg_result Write_cfg_file(int node, int slot, const char* name) {
  const cfg_result r = Check("write", node, slot, name);
  if (r != CFG_OK) return r;
  const int len = Build_cfg_image(cfg_file_buffer, sizeof cfg_file_buffer, node, slot);
  if (len < 0) return CFG_FAILED;
  char path[DEVICE_DIR_SIZE + MMI_FILE_NAME_MAX + 8];
  // Nothing is put between directory and name, so Device_dir must end in its separator.
  std::snprintf(path, sizeof path, "%s%s%s", Device_dir(), name, Ends_with_cfx(name) ? "" : CFX);
  if (!File_write_whole(cfg_file_buffer, path, len, 0)) {
    Log_printf("Settings file %s not written\n", path);
    return CFG_FAILED;
  }
  return CFG_OK;
}

cfg_result Read_cfg_file(int node, int slot, const char* name) {
  const cfg_result r = Check("read", node, slot, name);
  if (r != CFG_OK) return r;
  char path[DEVICE_DIR_SIZE + MMI_FILE_NAME_MAX + 8];
  // Unlike the write, the read adds no extension: settings written as "abc" are read back as
  // "abc.cfx".
  std::snprintf(path, sizeof path, "%s%s", Device_dir(), name);
  const int h = File_open(path, 0);
  if (h < 0) {
    Log_printf("Settings file %s refused: it cannot be read\n", path);
    return CFG_NOT_FOUND;
  }
  // A longer file is cut here, which does no harm as long as the header and the 1864 bytes after
  // it lie within the first 10000.
  int len = File_read(h, cfg_file_buffer, CFG_FILE_READ_MAX);
  File_close(h);
  if (len < 0) {
    Log_printf("Settings file %s refused: it cannot be read\n", path);
    return CFG_NOT_FOUND;
  }
  cfg_file_buffer[len] = 0;
  const uint8_t* tag = Find(cfg_file_buffer, len, TAG_LAYOUT);
  // Index of the character behind the layout tag. With a five-character id the first line takes 15
  // + 5 + 1 = 21 bytes and the tag 22 more, so this is 43, the binary part starts at 45 and the
  // file needs 1909 bytes.
  const int after = tag ? static_cast<int>(tag - cfg_file_buffer + std::strlen(TAG_LAYOUT)) : 0;
  if (!tag || after >= len || cfg_file_buffer[after] != '1') {
    Log_printf("Settings file %s refused: no layout 1\n", path);
    return CFG_NOT_SETTINGS;
  }
  // Steps over the layout digit and the line end after it.
  const uint8_t* b = cfg_file_buffer + after + 2;
  // Bytes beyond the binary part are accepted; a short part is refused here, since the loops below
  // read without further length tests.
  if (len - (after + 2) < CFG_BINARY_BYTES) {
    Log_printf("Settings file %s refused: %d of %d bytes\n", path, len - (after + 2),
               CFG_BINARY_BYTES);
    return CFG_NOT_SETTINGS;
  }
  // The device id line must name the slot's device: the values of another
  // kind of device would mean something else.
  char id[DEVICE_ID_SIZE];
  Slot_device_id(id, slot);
  // The search ends with the layout tag, so an id tag that turns up in the binary part is not
  // taken for the header's.
  const uint8_t* idtag = Find(cfg_file_buffer, after, TAG_DEVICE_ID);
  char file_id[DEVICE_ID_SIZE] = "";
  if (idtag) {
    // The id ends at the line end, at the layout tag or after 15 characters, whichever comes
    // first.
    const uint8_t* p = idtag + std::strlen(TAG_DEVICE_ID);
    int k = 0;
    while (p < tag && *p != '\n' && k < DEVICE_ID_SIZE - 1) file_id[k++] = static_cast<char>(*p++);
    file_id[k] = 0;
  }
  // Only the first 13 characters count, so ids that differ from the 14th on are taken as the same
  // kind. Shorter ids must be equal in full, because the comparison also stops at their NUL.
  if (!idtag || !id[0] || std::strncmp(file_id, id, CFG_DEVICE_ID_CHARS) != 0) {
    Log_printf("Settings file %s refused: device \"%s\", not \"%s\"\n", path, file_id, id);
    return CFG_OTHER_DEVICE;
  }
  // From here on values are stored. The pointer moves on with each block and ends at the first
  // allocation code.
  for (int i = 1; i <= DIM_GNALM; i++) Gl_putval(*b++, almg_gn_action, node, i);
  for (int i = 1; i <= DIM_GPARM; i++, b += 4) Gl_putval(Get_s32(b), octl_generic_value, node, i);
  for (int i = 1; i <= DIM_GNALM; i++, b += 3) {
    Gl_putval(b[0], almg_generic_rivo, node, i);
    Gl_putval(Get_u16(b + 1), octl_generic_alarm_list, node, i);
  }
  // The old allocations of inputs that have a point are freed in a pass of their own, before any
  // new code is put. For a node without an address this pass is all that happens to them.
  for (int k = 1; k <= INPUTS; k++) {
    if (Db_getval(octl_generic_si_bdpt, node, k)) Gl_putval(0, octl_generic_si_bdpt_alloc, node, k);
    if (Db_getval(octl_generic_oi_bdpt, node, k)) Gl_putval(0, octl_generic_oi_bdpt_alloc, node, k);
  }
  if (Node_has_address(node)) {
    for (int k = 1; k <= INPUTS; k++)
      Gl_putval(Get_u16(b + 2 * (k - 1)), octl_generic_si_bdpt_alloc, node, k);
    // The second block starts 32 bytes after the first: input 1 is at offset 32 and input 16 at
    // 62, the last two bytes of the binary part.
    for (int k = 1; k <= INPUTS; k++)
      Gl_putval(Get_u16(b + 2 * (INPUTS + k - 1)), octl_generic_oi_bdpt_alloc, node, k);
  }
  return CFG_OK;
}

namespace {

// A read from the page: the device first, then a file the page lists.
cfg_result Read_listed(int node, int slot, const char* name) {
  // With a bad node or slot the list is not consulted; Read_cfg_file then refuses and logs the
  // reason.
  if (Target_check(node, slot) == CFG_OK && !Listed(name)) {
    Log_printf("Settings file read refused: \"%.40s\" is no settings file of the device's kind\n",
               name);
    return CFG_NO_FILE;
  }
  return Read_cfg_file(node, slot, name);
}

}  // namespace

int Cfg_result_phrase(cfg_result r) {
  switch (r) {
    case CFG_OK: return FPH_Operation_Successful;
    case CFG_BAD_NAME: return FPH_Not_a_plain_file_name;
    case CFG_NO_DEVICE: return FPH_No_device_chosen;
    case CFG_NO_DESCRIPTION: return FPH_Device_has_no_description;
    case CFG_FAILED: return MPH_Operation_Failed;
    // This phrase has a place for the file name, so Answer_cfg_file shows it with the name as its
    // argument.
    case CFG_NOT_FOUND: return MPH_Operation_Failed_PCTs_not_found;
    case CFG_NOT_SETTINGS: return MPH_Invalid_file;
    case CFG_OTHER_DEVICE: return FPH_File_is_for_another_device;
    case CFG_NO_FILE: return MPH_Choose_file_ETC;
  }
  return MPH_Operation_Failed;
}

// Keys other than 1 and 2 leave the box open and change nothing.
int Answer_cfg_file(int key) {
  if (key != '1' && key != '2') return 0;
  if (key == '2') Show_phrase_msg(MPH_Operation_Cancelled);
  else {
    // Device, slot, file name and direction are taken when the key comes, not when the box was
    // opened.
    const int node = edit_state.cur_dim[DK_OCTL], slot = edit_state.cur_dim[DK_DFILE];
    const char* name = screen_state.lists.mmi_filepath;
    const cfg_result r = screen_state.lists.read_write ? Write_cfg_file(node, slot, name)
                                                       : Read_listed(node, slot, name);
    if (r == CFG_NOT_FOUND) Show_phrase_msg_str(Cfg_result_phrase(r), name);
    else Show_phrase_msg(Cfg_result_phrase(r));
  }
  Set_msg_timeout(MSG_SECS);
  edit_state.erase_messagebox = 1;
  return 0;
}

// Only asks the question; the file work waits for Answer_cfg_file. Text beyond 159 characters
// would be cut.
void read_write_ovex_rivo(int) {
  char text[160];
  std::snprintf(text, sizeof text, " \n%s\n%s\n\n%s", Get_phrase(FPH_Read_or_write_device_cfg_file),
                Get_phrase(FPH_Settings_from_or_to_a_file),
                Get_phrase(FPH_Key1_continue_key2_cancel));
  Show_messagebox(-1, Answer_cfg_file, text, Get_phrase(FPH_Confirm_Operation));
}
