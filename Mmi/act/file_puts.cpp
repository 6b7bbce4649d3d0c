// Put functions of the file screens: the directory shown, the action field of
// each listed file (details, delete, copy between window and unit), the file
// menu, text-update loading and the device settings file's name and
// direction.
#include "Mmi/act/file_puts.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/file_names.h"
#include "Mmi/act/flash_files.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_load.h"
#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

// Carries out what the operator enters on the file screens: acting on a listed file, loading
// texts, and setting the name and direction of the device settings file. File_cmd is the centre:
// it reads the row's name from the database list, keeps it in screen_state.lists.mmi_filepath,
// then opens a screen, asks before a delete or sends a command. The delete answer comes later and
// takes its name from that shared buffer, not from the row. In the JX role octl_dir_location picks
// the directory: 1 is the unit's, listed in column 1; otherwise the user connection's column
// applies.
constexpr uint8_t CMD_WRITE_TO_UNIT = 3, CMD_READ_FROM_UNIT = 8, CMD_DELETE = 18;
constexpr int FILE_PRIORITY = 3;
constexpr const char* UNIT_LOADS_TEXT_UPDATE = "LOADVELKORTEXTUPD";

// List columns count from 1, so connection 0 reads column 1, as does a link without the uconn
// callback.
int This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

bool Remote() { return unit_type == JX; }

int32_t Value() { return edit_state.fld_val_buf.value; }

// Text past 40 characters is cut, and snprintf keeps the end NUL inside the buffer.
void Set_filepath(const char* text) {
  std::snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "%.40s",
                text);
}

bool Web_listing_shown() {
  const int id = Find_screen_moi(SCR_09_0355);
  return id && edit_state.current_screen == Get_screen_rec(id);
}

}  // namespace

bool Send_file_command(uint8_t code, uint8_t direction, const char* name) {
  const int len = static_cast<int>(std::strlen(name));
  // Four bytes go before the name and a NUL after it, so a 12-character name needs 4 + 12 + 1 = 17
  // body bytes. The test comes before Get_buffer, so a name that is too long leaves no buffer
  // taken.
  if (len + 5 > MSG_BODY_SIZE) return false;
  msg_buf* m = nullptr;
  if (!Get_buffer(POOL_TASK, &m)) return false;
  const uint16_t dbif = Task_addr(this_unit_addr, DBIF_TASK_ID);
  Msg_data_header(m, FILECMD_FROM_Velkor, dbif, dbif, 0,
                  Msg_flags(this_QX_connport, FILE_PRIORITY));
  m->cmdret = direction;
  m->body[0] = code;
  m->body[1] = m->body[2] = m->body[3] = 0;
  std::memcpy(m->body + 4, name, len + 1);
  m->len = static_cast<uint16_t>(4 + len + 1);
  Route_message(m);
  return true;
}

void Put_dir_location(int) {
  // A page reached in one directory may not exist in the other's list, so the page goes back to 1
  // before the redraw.
  screen_state.page_num = 1;
  Put_mmi_fld(0);
  Raise_refresh(4);
}

int Answer_file_delete(int key) {
  if (key == '2') {
    edit_state.audit_mode = 0;
    edit_state.erase_messagebox = 1;
    return 0;
  }
  // Any key but '1' and '2' returns with erase_messagebox unset, so the box stays open.
  if (key != '1') return 0;
  edit_state.erase_messagebox = 1;
  const char* name = screen_state.lists.mmi_filepath;
  // File_cmd opens the box without checking the name, so this check covers both the command to the
  // unit and the local path. A name like "a/b.txt" ends here with a log line.
  if (!Mmi_file_name_ok(name)) {
    Log_printf("File delete refused: \"%.40s\" is not a plain file name\n", name);
    return 0;
  }
  if (Remote() && Db_getval(octl_dir_location) == 1) {
    Send_file_command(CMD_DELETE, 0, name);
    return 0;
  }
  // The 16 spare bytes take the 10 characters of "User/html/" and the NUL.
  char path[DB_PATH_SIZE + DEVICE_DIR_SIZE + MMI_FILE_NAME_MAX + 16];
  if (Web_listing_shown()) std::snprintf(path, sizeof path, "%sUser/html/%s", szDbPath, name);
  else std::snprintf(path, sizeof path, "%s%s", Device_dir(), name);
  File_delete(path);  // a failed delete shows in the next listing
  return 0;
}

void File_cmd(int) {
  const int32_t r = Fld_row();
  const bool unit_dir = Db_getval(octl_dir_location) == 1;
  char name[MMI_FILEPATH_SIZE] = "";
  Db_gets(name, octl_dir_result, r, unit_dir ? 1 : This_uconn());
  std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "%s", name);
  // The name must be stored before the switch, because Answer_file_delete reads it after this call
  // has ended.
  Set_filepath(name);
  switch (Value()) {
    case 1:
      // Get_file_details finds its file through cur_dim[DK_FILES], so the row is set before its
      // screen is entered.
      edit_state.cur_dim[DK_FILES] = r;
      Set_fld_enter(SCR_09_0352);
      // The listing is rebuilt on every redraw, which forgets a field's
      // Enter screen: the edit's end leads there at once.
      edit_state.edit_goto_screen = static_cast<uint16_t>(Find_screen_moi(SCR_09_0352));
      break;
    case 2:
      Show_messagebox(-1, Answer_file_delete, Get_phrase(MPH_Confirm_file_delete),
                      Get_phrase(FPH_Warning));
      break;
    case 3:
      if (!Remote() || !Mmi_file_name_ok(name)) break;
      // The directory shown is the source: a file listed from the unit is read from it (direction
      // 1), any other is written to it (direction 0).
      if (unit_dir) Send_file_command(CMD_READ_FROM_UNIT, 1, name);
      else Send_file_command(CMD_WRITE_TO_UNIT, 0, name);
      break;
    default: break;
  }
}

void display_text_file(int) { Set_fld_enter(SCR_09_0353); }

void goto_file_screens(int) {
  const v_fld* f = edit_state.global_v_fld;
  const int o = f ? f->o : 0;
  // Without a current field o is 0, which leads to SCR_09_0350 like the other values not named
  // here.
  Set_fld_enter(o == 2 ? SCR_09_0354 : o == 3 ? SCR_09_0355 : SCR_09_0350);
}

void Load_text_update_file(int) {
  const v_fld* f = edit_state.global_v_fld;
  // Only the field with o equal to 1, in the JX role, has the unit load its texts by global
  // command; otherwise the file is loaded here.
  if (Remote() && f && f->o == 1) {
    Gl_puts(UNIT_LOADS_TEXT_UPDATE, dbsy_simple_global_command);
    return;
  }
  char path[DB_PATH_SIZE + 32];
  Make_text_update_path(path, sizeof path, this_compile_ver);
  Load_phrases(path, 0);
}

void Put_read_write_val(int) {
  screen_state.lists.read_write = static_cast<uint8_t>(Value() != 0);
  // The name chosen for the former direction is replaced by the placeholder phrase.
  Set_filepath(Get_phrase(FPH_File));
  Raise_refresh(4);
}

void Put_mmi_filepath(int) {
  const char* text = edit_state.fld_val_buf.text;
  // A refused entry leaves the stored name as it was.
  if (!Mmi_file_name_ok(text)) {
    Show_phrase_msg(FPH_Not_a_plain_file_name);
    Set_msg_timeout(5);
    return;
  }
  Set_filepath(text);
}

// The file of row v of the listing shown (v = 0: none).
void Put_cfg_filename(int) {
  const int32_t v = Value();
  const int col = !Remote() || Db_getval(octl_dir_location) == 1 ? 1 : This_uconn();
  char name[MMI_FILEPATH_SIZE] = "";
  // The count is checked because rows past it may hold names of an older, longer list. With 7
  // files listed, an entry of 8 leaves name empty and the "none" phrase is stored.
  if (v > 0 && v <= Db_getval(octl_dir_result_num, col)) Db_gets(name, octl_dir_result, v, col);
  Set_filepath(name[0] ? name : Get_phrase(FPH_None_2241));
}

// The generic device of the device settings file: its node and slot become
// the context, and the page lists the settings files of its kind anew.
void Put_cfg_device(int) {
  const int32_t node = Value();
  // Only a node within 1..DIM_OCTL is looked up; any other entry stores 0 for both node and slot.
  const int32_t slot = node >= 1 && node <= DIM_OCTL ? Db_getval(octl_generic_file_idx, node) : 0;
  edit_state.cur_dim[DK_OCTL] = node >= 1 && node <= DIM_OCTL ? node : 0;
  edit_state.cur_dim[DK_DFILE] = slot;
  Raise_refresh(4);
}

void clear_file_error(int) { Gl_putval(0, syst_file_err, 1); }
