// Device settings files: the ".cfx" image of one generic device, its writer
// and reader, and the confirm box of the device settings file screen.
#include "Mmi/act/cfg_file.h"
#include "Database/engine/dim_sizes.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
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

constexpr const char* TAG_DEVICE_ID = "<CFG_DEVICE_ID>";
constexpr const char* TAG_LAYOUT = "<CFG_FILE_LAYOUT_TYPE>";
constexpr int INPUTS = 16;
constexpr int DEVICE_ID_SIZE = 16;
constexpr int MSG_SECS = 3;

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
    const uint32_t u = static_cast<uint32_t>(v);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                          static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    Bytes(b, 4);
  }
};

int32_t Get_u16(const uint8_t* b) { return b[0] | b[1] << 8; }
int32_t Get_s32(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 |
                              static_cast<uint32_t>(b[3]) << 24);
}

void Slot_device_id(char* id, int slot) {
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

const uint8_t* Find(const uint8_t* text, int len, const char* tag) {
  const int k = static_cast<int>(std::strlen(tag));
  for (int i = 0; i + k <= len; i++)
    if (std::memcmp(text + i, tag, k) == 0) return text + i;
  return nullptr;
}

bool Target_ok(int node, int slot) { return node >= 1 && node <= 120 && slot >= 1 && slot <= 10; }

uint8_t cfg_file_buffer[CFG_FILE_READ_MAX + 1];

}  // namespace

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

int Write_cfg_file(int node, int slot, const char* name) {
  if (!Mmi_file_name_ok(name) || !Target_ok(node, slot)) {
    Log_printf("Settings file refused: \"%.40s\" is not a plain file name\n", name ? name : "");
    return CFG_REFUSED;
  }
  const int len = Build_cfg_image(cfg_file_buffer, sizeof cfg_file_buffer, node, slot);
  if (len < 0) return CFG_FAILED;
  char path[DEVICE_DIR_SIZE + MMI_FILE_NAME_MAX + 8];
  std::snprintf(path, sizeof path, "%s%s.cfx", Device_dir(), name);
  if (!File_write_whole(cfg_file_buffer, path, len, 0)) {
    Log_printf("Settings file %s not written\n", path);
    return CFG_FAILED;
  }
  return CFG_OK;
}

int Read_cfg_file(int node, int slot, const char* name) {
  if (!Mmi_file_name_ok(name) || !Target_ok(node, slot)) {
    Log_printf("Settings file refused: \"%.40s\" is not a plain file name\n", name ? name : "");
    return CFG_REFUSED;
  }
  char path[DEVICE_DIR_SIZE + MMI_FILE_NAME_MAX + 8];
  std::snprintf(path, sizeof path, "%s%s", Device_dir(), name);
  int len = 0;
  const int h = File_open(path, 0);
  if (h >= 0) {
    len = File_read(h, cfg_file_buffer, CFG_FILE_READ_MAX);
    File_close(h);
    if (len < 0) len = 0;
  }
  cfg_file_buffer[len] = 0;
  const uint8_t* tag = Find(cfg_file_buffer, len, TAG_LAYOUT);
  const int after = tag ? static_cast<int>(tag - cfg_file_buffer + std::strlen(TAG_LAYOUT)) : 0;
  if (!tag || after >= len || cfg_file_buffer[after] != '1') {
    Log_printf("Settings file %s refused: no layout 1\n", path);
    return CFG_REFUSED;
  }
  const uint8_t* b = cfg_file_buffer + after + 2;
  if (len - (after + 2) < CFG_BINARY_BYTES) {
    Log_printf("Settings file %s refused: %d of %d bytes\n", path, len - (after + 2),
               CFG_BINARY_BYTES);
    return CFG_REFUSED;
  }
  // The device id line must name the slot's device: the values of another
  // kind of device would mean something else.
  char id[DEVICE_ID_SIZE];
  Slot_device_id(id, slot);
  const uint8_t* idtag = Find(cfg_file_buffer, after, TAG_DEVICE_ID);
  char file_id[DEVICE_ID_SIZE] = "";
  if (idtag) {
    const uint8_t* p = idtag + std::strlen(TAG_DEVICE_ID);
    int k = 0;
    while (p < tag && *p != '\n' && k < DEVICE_ID_SIZE - 1) file_id[k++] = static_cast<char>(*p++);
    file_id[k] = 0;
  }
  if (!idtag || !id[0] || std::strncmp(file_id, id, CFG_DEVICE_ID_CHARS) != 0) {
    Log_printf("Settings file %s refused: device \"%s\", not \"%s\"\n", path, file_id, id);
    return CFG_REFUSED;
  }
  for (int i = 1; i <= DIM_GNALM; i++) Gl_putval(*b++, almg_gn_action, node, i);
  for (int i = 1; i <= DIM_GPARM; i++, b += 4) Gl_putval(Get_s32(b), octl_generic_value, node, i);
  for (int i = 1; i <= DIM_GNALM; i++, b += 3) {
    Gl_putval(b[0], almg_generic_rivo, node, i);
    Gl_putval(Get_u16(b + 1), octl_generic_alarm_list, node, i);
  }
  for (int k = 1; k <= INPUTS; k++) {
    if (Db_getval(octl_generic_si_bdpt, node, k)) Gl_putval(0, octl_generic_si_bdpt_alloc, node, k);
    if (Db_getval(octl_generic_oi_bdpt, node, k)) Gl_putval(0, octl_generic_oi_bdpt_alloc, node, k);
  }
  if (Node_has_address(node)) {
    for (int k = 1; k <= INPUTS; k++)
      Gl_putval(Get_u16(b + 2 * (k - 1)), octl_generic_si_bdpt_alloc, node, k);
    for (int k = 1; k <= INPUTS; k++)
      Gl_putval(Get_u16(b + 2 * (INPUTS + k - 1)), octl_generic_oi_bdpt_alloc, node, k);
  }
  return CFG_OK;
}

int Answer_cfg_file(int key) {
  if (key != '1' && key != '2') return 0;
  if (key == '2') Show_phrase_msg(MPH_Operation_Cancelled);
  else {
    const int node = edit_state.cur_dim[DK_OCTL], slot = edit_state.cur_dim[DK_DFILE];
    const char* name = screen_state.lists.mmi_filepath;
    if (screen_state.lists.read_write) {
      const int r = Write_cfg_file(node, slot, name);
      Show_phrase_msg(r == CFG_OK       ? FPH_Operation_Successful
                      : r == CFG_FAILED ? MPH_Operation_Failed
                                        : MPH_Operation_Cancelled);
    } else
      Show_phrase_msg(Read_cfg_file(node, slot, name) == CFG_OK ? FPH_Operation_Successful
                                                                : MPH_Operation_Cancelled);
  }
  Set_msg_timeout(MSG_SECS);
  edit_state.erase_messagebox = 1;
  return 0;
}

void read_write_ovex_rivo(int) {
  char text[160];
  std::snprintf(text, sizeof text, " \n%s\n%s\n\n%s", Get_phrase(FPH_Read_or_write_device_cfg_file),
                Get_phrase(FPH_Settings_from_or_to_a_file),
                Get_phrase(FPH_Key1_continue_key2_cancel));
  Show_messagebox(-1, Answer_cfg_file, text, Get_phrase(FPH_Confirm_Operation));
}
