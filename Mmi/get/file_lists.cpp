// Values of the file screens: the rows of the file lists of the unit and of
// this connection, the details of the selected file, whether the two sides
// differ, the chosen files, the directory path and the text updates.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrase_load.h"
#include "devices/tagged_text.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

constexpr int NAME_SIZE = 24;

int32_t This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }
// The rows on screen are the unit's own list (column 1).
bool Unit_side() { return unit_type == QX || Db_getval(octl_dir_location) == 1; }
int32_t Shown_column() { return Unit_side() ? 1 : This_uconn(); }

void Name_at(char* out, int32_t row, int32_t col) {
  out[0] = '\0';
  Db_gets(out, octl_dir_result, row, col);
  out[NAME_SIZE - 1] = '\0';
}

// The first row of column c whose name is the given one; 0 none.
int32_t Find_name(int32_t c, const char* name) {
  const int32_t n = Db_getval(octl_dir_result_num, c);
  for (int32_t r = 1; r <= n && r <= 200; r++) {
    char t[NAME_SIZE];
    Name_at(t, r, c);
    if (strcmp(t, name) == 0) return r;
  }
  return 0;
}

struct file_pos {
  int32_t col, row;  // row 0: none
};

// Which list entry the detail fields show: the selected row, or the file of
// the same name on the other side.
file_pos Resolve_file_detail() {
  const int32_t f = edit_state.cur_dim[DK_FILES], u = This_uconn(), o = Fld_o();
  if (unit_type == QX) return {1, f};
  char name[NAME_SIZE];
  if (Db_getval(octl_dir_location) == 1) {
    if (o == 1) return {1, f};
    Name_at(name, f, 1);
    const int32_t r = Find_name(u, name);
    return r ? file_pos{u, r} : file_pos{0, 0};
  }
  if (o != 1) return {u, f};
  Name_at(name, f, u);
  const int32_t r = Find_name(1, name);
  return r ? file_pos{1, r} : file_pos{0, 0};
}

void Date_of_file(int32_t t) {
  Set_fld_text("");
  if (t == 0) return;
  date_time dt{};
  Date_of_utc_secs(static_cast<uint32_t>(t), &dt);
  char s[DATE_TEXT_SIZE];
  Format_date_time(s, &dt, edit_state.global_v_fld ? edit_state.global_v_fld->width : 0,
                   Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Set_fld_text(s);
}

}  // namespace

void Get_all_filenames(int) {
  char t[NAME_SIZE];
  Name_at(t, Fld_item(), Shown_column());
  Set_fld_text(t);
}

void Get_file_count(int) {
  edit_state.fld_val_buf.value = Db_getval(octl_dir_result_num, Shown_column());
}

void Get_file_detail_name(int) {
  const file_pos p = Resolve_file_detail();
  char t[NAME_SIZE] = "";
  if (p.row) Name_at(t, p.row, p.col);
  Set_fld_text(t);
}

void Get_file_detail_date(int) {
  const file_pos p = Resolve_file_detail();
  Date_of_file(p.row ? Db_getval(octl_dir_result_date, p.row, p.col) : 0);
}

void Get_file_detail_ver(int) {
  const file_pos p = Resolve_file_detail();
  char t[16] = "";
  if (p.row) Db_gets(t, octl_dir_result_ver, p.row, p.col);
  t[sizeof t - 1] = '\0';
  Set_fld_text(t);
}

void Get_file_detail_beta(int) {
  const file_pos p = Resolve_file_detail();
  const bool beta = p.row && Db_getval(octl_dir_result_beta, p.row, p.col);
  Set_fld_text(beta ? Get_phrase(FPH_Beta) : "");
}

void Determine_file_mismatch(int) {
  Set_fld_text("");
  if (unit_type == QX || !edit_state.global_v_fld) return;
  const int32_t f = edit_state.cur_dim[DK_FILES], u = This_uconn();
  const bool unit_rows = Db_getval(octl_dir_location) == 1;
  const int32_t a = unit_rows ? 1 : u, b = unit_rows ? u : 1;
  char name[NAME_SIZE];
  Name_at(name, f, a);
  const int32_t r = Find_name(b, name);
  bool differ = r == 0;
  if (!differ) {
    char va[16] = "", vb[16] = "";
    Db_gets(va, octl_dir_result_ver, f, a);
    Db_gets(vb, octl_dir_result_ver, r, b);
    va[15] = vb[15] = '\0';
    differ = (Db_getval(octl_dir_result_beta, f, a) != 0) !=
                 (Db_getval(octl_dir_result_beta, r, b) != 0) ||
             strcmp(va, vb) != 0;
  }
  if (differ) Set_fld_text(Get_phrase(edit_state.global_v_fld->phrase));
}

void Get_user_dir_value(int) {
  const int32_t s = edit_state.cur_dim[DK_DFILE];
  Set_fld_int(0, false);
  Set_fld_text(Get_phrase(FPH_None));
  char user[NAME_SIZE] = "";
  Db_gets(user, octl_generic_userfile, s);
  user[NAME_SIZE - 1] = '\0';
  const int32_t r = user[0] ? Find_name(Shown_column(), user) : 0;
  if (r) {
    Set_fld_text(user);
    edit_state.fld_val_buf.value = r;
  }
}

void Get_file_in_use(int) {
  const int32_t s = Fld_o() ? Fld_o() : edit_state.cur_dim[DK_DFILE];
  int32_t used = 0;
  for (int32_t node = 1; node <= 120 && !used; node++)
    used = Db_getval(octl_generic_file_idx, node) == s;
  edit_state.fld_val_buf.value = used;
}

void Get_dev_file_dir(int) {
  const size_t n = strlen(tagged_text_state.device_file_dir);
  if (Fld_o() == 0) Set_fld_text(tagged_text_state.device_file_dir);
  else Set_fld_text(n > 38 ? tagged_text_state.device_file_dir + 38 : "");
}

void Get_text_update_filename(int) {
  const int32_t o = Fld_o();
  if (Db_getval(syst_uconn_vals, o, 4) != 0) {
    char t[32];
    Make_text_update_name(t, Db_getval(syst_uconn_vals, o, 2));
    Set_fld_text(t);
  } else if (edit_state.global_v_fld) {
    Set_fld_text(Get_phrase(edit_state.global_v_fld->phrase));
  }
}

void Get_text_update_filetime(int) { Date_of_file(Db_getval(syst_uconn_vals, Fld_o(), 4)); }

void Get_mmi_filepath(int) { Set_fld_text(screen_state.lists.mmi_filepath); }

// The chosen file's row in the list shown; a file no longer listed is
// forgotten: the choice becomes "None".
void Get_cfg_filename(int) {
  const int32_t r = screen_state.lists.mmi_filepath[0]
                        ? Find_name(Shown_column(), screen_state.lists.mmi_filepath)
                        : 0;
  if (r == 0)
    snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "%s",
             Get_phrase(FPH_None));
  Set_fld_text(screen_state.lists.mmi_filepath);
  Set_fld_int(r, false);
}

// The generic device a settings file is written from or read into: the
// context's node, by its address and name; "None" while no node is chosen.
void Get_cfg_device(int) {
  const int32_t node = edit_state.cur_dim[DK_OCTL];
  char t[sizeof edit_state.fld_val_buf.text];
  Cfg_device_line(node, t, sizeof t);
  Set_fld_text(t);
  Set_fld_int(node >= 1 && node <= DIM_OCTL ? node : 0, false);
}
