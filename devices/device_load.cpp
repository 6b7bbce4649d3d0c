// Loading a slot from its description file, reporting progress and errors.
#include "devices/device_load.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "devices/device_userfile.h"
#include "devices/tagged_text.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/util.h"

// Either function may be unset: view lines then go to the log, and progress lines are dropped.
device_report_link_t device_report_link;

namespace {

// Kept between calls, so that progress messages given without a name still show the device last
// named.
char progress_name[DEV_FILE_LEN + 1];
// Why the last load of a slot failed, as the start-up's line says it.
char load_fault[96];

// Keeps the fault for the log line of Load_used_slot, reports the message to the view and hands
// the result back, so a caller can return it in one statement.
int Fail(const char* msg, const char* name, int result, const char* fault) {
  snprintf(load_fault, sizeof load_fault, "%s", fault);
  Report_device_error(msg, name);
  return result;
}

// A slot a generic device uses, loaded at start or after a change of
// language: a file that does not load is said in one line of the log with
// its fault, not only in the view buffer.
void Load_used_slot(int slot) {
  if (Load_device_description(slot) == LOAD_DONE) return;
  char file[DEV_FILE_LEN + 3] = "";
  Db_gets(file, octl_generic_filename, slot + 1);
  file[DEV_FILE_LEN] = '\0';
  Log_printf("Device description %s (slot %d) not loaded: %s\n", file, slot + 1, load_fault);
}

}  // namespace

void Device_view_printf(const char* fmt, ...) {
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  // A longer line is cut at 255 characters.
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  if (device_report_link.view_line) device_report_link.view_line(line);
  else Log_printf("%s", line);
}

void Show_device_progress(const char* msg, const char* name) {
  // The name is remembered only when it comes with a message. A null message blanks the whole
  // line, name included.
  if (msg && name) snprintf(progress_name, sizeof progress_name, "%s", name);
  std::string line = msg ? std::string(progress_name) + " - " + msg : std::string();
  line.resize(40, ' ');  // blanks after the text, cut at 40
  if (device_report_link.progress) device_report_link.progress(line.c_str());
}

void Report_device_error(const char* msg, const char* name) {
  if (msg) {
    if (name) Device_view_printf("%s %s\n", msg, name);
    else Device_view_printf("%s\n", msg);
    Show_device_progress(msg, nullptr);
  }
  // This text is blank but not null, so the message is wiped while the remembered name stays in
  // the line.
  Show_device_progress("                                       ", nullptr);
}

void Device_hook_stub() {}

int Load_device_description(int slot) {
  if (slot < 0 || slot >= DEV_SLOTS) return LOAD_BAD_SLOT;
  device_desc_slot& s = device_slots[slot];
  // A loaded slot is not read again. To force a fresh read, the loaded flag must be cleared first,
  // as Load_used_device_types does.
  if (s.loaded) return LOAD_DONE;
  Clear_device_slot(slot);
  char file[DEV_FILE_LEN + 3] = "";
  // Slots count from 0 in memory and from 1 in the database, hence slot + 1 throughout.
  Db_gets(file, octl_generic_filename, slot + 1);
  file[DEV_FILE_LEN] = '\0';
  // The slot's number is entered as the file error before the work starts and set back to 0 only
  // at the end. Every failure return in between therefore leaves the number of the slot that
  // failed.
  Db_putval(slot + 1, syst_file_err, 2);
  Device_view_printf("Loading:%s %d\n", file, slot);
  char name[DEV_FILE_LEN + 1];
  Str_copy_cut(name, sizeof name, file);
  // The progress line shows the name up to its first dot, so "pump.gdf" is shown as "pump".
  if (char* dot = strchr(name, '.')) *dot = '\0';
  Show_device_progress("Reading device file...", name);

  // Only plain description names of the database directory are opened.
  int len = -1;
  // This is the reason for a refused name; the branches below overwrite it when the file was tried
  // but could not be opened or was empty.
  char why[80] = "not a file name of the database directory";
  if (Device_description_name_ok(file)) {
    int bom = 0;
    len = Read_device_file(file, &bom);
    // errno is used right after the read, before another call can change it.
    if (len < 0) snprintf(why, sizeof why, "cannot be opened (%s)", File_why(errno));
    else if (len == 0) snprintf(why, sizeof why, "the file is empty");
  } else {
    Device_view_printf("Not a description file name: %s\n", file);
  }
  // A refused name, a failed read and an empty file all end here, since len starts at -1.
  if (len <= 0) return Fail("Could not read file!", name, LOAD_UNREADABLE, why);

  const char* text = tagged_text_state.read_file_buffer;
  const char* end = text + len;
  // The form is chosen by the tags in the text, not by the file name's extension, and <GDF> is
  // tested first.
  if (Tag_after(text, end, "<GDF>")) {
    if (Parse_gdf(slot, len))
      return Fail("Could not parse .gdf file!", name, LOAD_BAD_GDF,
                  "damaged: its <GDF> description cannot be parsed");
  } else if (Tag_after(text, end, "<EDF_FILE_VERSION>")) {
    char rev[9];
    // The revision is optional: without it the stored revision is left as it was and the file is
    // still loaded.
    if (Get_tag_text(rev, text, end, 8, "Revision:")) Gl_puts(rev, octl_generic_pvcs_rev, slot + 1);
    if (Parse_device_description(slot, len))
      return Fail("Error processing file...", name, LOAD_UNREADABLE,
                  "damaged: its description cannot be parsed");
    s.edf_loaded = 1;
  } else {
    return Fail("Error processing file...", name, LOAD_UNKNOWN_FORM,
                "damaged: neither a <GDF> nor an <EDF_FILE_VERSION> description");
  }
  // The id, name and category of the slot are taken from the database, not from the description
  // file.
  char id[DEV_ID_LEN + 3] = "", dev_name[DEV_NAME_LEN + 3] = "";
  Db_gets(id, octl_generic_device_id, slot + 1);
  Db_gets(dev_name, octl_generic_device_name, slot + 1);
  Str_copy_cut(s.device_id, sizeof s.device_id, id);
  Str_copy_cut(s.device_name, sizeof s.device_name, dev_name);
  Str_copy_cut(s.file_name, sizeof s.file_name, file);
  s.category = static_cast<uint16_t>(Db_getval(octl_generic_category, slot + 1, 1));
  s.subcategory = static_cast<uint16_t>(Db_getval(octl_generic_category, slot + 1, 2));
  s.loaded = s.alarms_loaded = 1;
  // The user file is applied last, on top of the filled slot, and only for the <EDF_FILE_VERSION>
  // form. It goes through the hook, so nothing is applied until Device_desc_install has set it.
  if (s.edf_loaded && hook_link.load_udf_file) {
    char user[DEV_FILE_LEN + 3] = "";
    Db_gets(user, octl_generic_userfile, slot + 1);
    hook_link.load_udf_file(slot, user);
  }
  Db_putval(0, syst_file_err, 2);
  Show_device_progress(nullptr, nullptr);
  return LOAD_DONE;
}

void Load_used_device_types() {
  bool used[DEV_SLOTS] = {};
  // Clearing the flags makes the loads below read the files again; otherwise slots loaded earlier
  // would return at once and keep their old texts.
  for (device_desc_slot& s : device_slots) s.loaded = 0;
  for (int n = 1; n <= DIM_OCTL; ++n) {
    const int32_t v = Db_getval(octl_generic_file_idx, n);
    // Numbers outside 1..DEV_SLOTS mean no slot. Devices that share a slot mark it once, so its
    // file is read once: 3 marks used[2].
    if (v >= 1 && v <= DEV_SLOTS) used[v - 1] = true;
  }
  for (int i = 0; i < DEV_SLOTS; ++i)
    if (used[i]) Load_used_slot(i);
}

namespace {

int32_t Device_value(int slot, int i) {
  // The parameter number i counts from 1; a slot or number out of range gives 0.
  if (slot < 0 || slot >= DEV_SLOTS || i < 1 || i > DEV_PARMS) return 0;
  const device_desc_slot& s = device_slots[slot];
  // The user setting chooses between the working copy of the values and those of the description.
  return Db_getval(octl_gn_user_enable) ? s.work_param_value[i - 1] : s.param_value[i - 1];
}

int Device_alarm_count(int slot) {
  return slot < 0 || slot >= DEV_SLOTS ? 0 : device_slots[slot].alarm_count;
}

void Restore_base(int slot) { Restore_device_slot_base(slot); }

}  // namespace

// Connects the functions above to the hooks through which other modules call them. It loads
// nothing itself: the files are read when start-up calls devices_started, so this must run before
// that.
void Device_desc_install() {
  hook_link.load_device_description = Load_device_description;
  hook_link.restore_device_slot_base = Restore_base;
  hook_link.device_value = Device_value;
  hook_link.device_alarm_count = Device_alarm_count;
  hook_link.load_udf_file = Load_udf_file;
  db_startup_link.devices_started = Load_used_device_types;
}
