// The database start-up: the decision over the stored image, its paths and
// the tail every path of the unit role ends with (see db_startup.h).
#include "Database/image/db_startup.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/db_links.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_after_startup.h"
#include "Database/image/db_files.h"
#include "Database/image/db_image.h"
#include "Database/image/db_migrate.h"
#include "Database/image/db_startup_files.h"
#include "Database/image/db_stream.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "flash/battery.h"
#include "flash/flash_files.h"
#include "flash/fmem.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/msgbuf.h"
#include "slib/phrase.h"
#include "slib/rtim.h"
#include "slib/tasks.h"

// Brings the parameter database up from battery memory. In the unit role Db_startup checks the
// stored image, then loads a settings file named beforehand or lets Decide pick a path from the
// signature, the version and the result of the check; the path functions convert, restore, load or
// clear, and Tail opens the database for use. The signature is rewritten around each step that can
// leave the image half-written, so that an interrupted start is recognised by the next one. The
// database lock is held throughout, except while boxes are shown or a named file is loaded. Other
// roles just clear.
db_startup_state_rec db_startup_state{};

// Seconds since 1970 of the build (db_build_time.cpp).
extern const uint32_t db_software_time;

namespace {

// Phrases of the start-up.
enum : int {
  FPH_Backing_up_database_block_PCTd = 379,
  FPH_Database_Loaded = 844,
  FPH_Database_Restored = 845,
  FPH_Latest = 1763,
  FPH_Loading_database___ = 1830,
  FPH_Loading_database_block_PCTd = 1831,
  FPH_Upgrading_database_block_PCTd = 3456,
  MPH_Clearing_Database___ = 3840,
  MPH_Converting_Database___ = 3841,
  MPH_Restoring_Database___ = 3844,
  MPH_A_conversion_error_has_occurred_ETC = 3845,
  MPH_The_database_has_been_corrupted_ETC = 3878,
  MPH_The_database_needs_to_be_clear_ETC = 3879,
  MPH_The_conversion_will_clear_Hist_ETC = 3880,
  MPH_The_database_needs_to_be_conver_ETC = 3881,
  MPH_The_Old_Version_is_a_later_Rele_ETC = 3884,
  MPH_The_Version_Number_has_not_chan_ETC = 3888,
  MPH_Version_Incompatibility_ETC = 3895,
};

constexpr int UCONN_NONE = 0xFF;

// Set after the first attempt even if the mapping failed, so the region is mapped at most once.
bool battery_placed = false;
// Shared by the restore, upgrade and staged paths; each prepares it anew with Db_prepare_to_load
// before loading blocks, and its date is read after the load.
db_stream load_stream;
db_version program_version;
// Set by a completed restore or staged load and handed to the audit link in Tail; 0 means there is
// nothing to record.
int audit_phrase = 0;

// An outcome of our own format (the arguments are data, never formats).
template <typename... A>
void Outcome(const char* fmt, A... args) {
  // Cut to the outcome's 35 characters when stored.
  char text[160];
  std::snprintf(text, sizeof text, fmt, args...);
  Db_set_outcome(text);
}
void Outcome_logged() { Log_printf("%s\n", Sram_bootup_msg()); }

// Boxes are shown with the lock released.
void Box(int key, const char* text) {
  // The lock nests, so each level has to be released before other tasks can get in, and the same
  // number is taken again afterwards. Values read before a box may have changed once it returns.
  const int depth = Db_lock_depth();
  for (int i = 0; i < depth; ++i) Db_unlock();
  Db_startup_box(-1, key, text);
  for (int i = 0; i < depth; ++i) Db_lock();
}
void Box_phrase(int key, int phrase) { Box(key, Get_phrase(phrase)); }
// A phrase with the stored (from) and program (to) version texts and a third
// text.
void Box_versions(int key, int phrase, const char* from, const char* to, const char* third = "") {
  char text[600];
  const char* texts[3] = {from, to, third};
  Phrase_with_values(text, sizeof text, Get_phrase(phrase), nullptr, 0, texts, 3);
  Box(key, text);
}
void Close_box() { Db_startup_box_key(0); }

void Progress(int phrase, int block) {
  if (!db_files_link.show_progress) return;
  char text[100];
  Phrase_with_arg(text, sizeof text, Get_phrase(phrase), block);
  db_files_link.show_progress(text);
}

void Uconns_from_settings() {
  // Slots 1..3 come from elements 2..4, since element 1 is this unit itself. This has to happen
  // before Tail, which overwrites those elements with UCONN_NONE.
  for (int k = 1; k <= 3; ++k)
    db_startup_state.startup_uconns[k] = static_cast<uint8_t>(Db_getval(syst_uconn_info, k + 1));
}
void Uconns_none() {
  for (int k = 1; k <= 3; ++k) db_startup_state.startup_uconns[k] = UCONN_NONE;
}

// "%02d/%02d/%02d %02d:%02d %cM" of a stream header's date.
void Date_text(char* out, size_t size, const uint8_t date[5]) {
  const int hour = date[3];
  // Hours are turned into the 12-hour form: 0 prints as 12 AM, 12 as 12 PM and 13 as 01 PM. The
  // modulo on the other bytes keeps each field at two digits.
  std::snprintf(out, size, "%02d/%02d/%02d %02d:%02d %cM", date[0] % 100, date[1] % 100,
                date[2] % 100, hour % 12 == 0 ? 12 : hour % 12, date[4] % 100,
                hour < 12 ? 'A' : 'P');
}

// The loaded-file parameters of a completed load.
void Put_load_info(const char* name, const char* desc, const uint8_t date[5]) {
  char date_text[24];
  Date_text(date_text, sizeof date_text, date);
  Db_puts(name, syst_load_file_name);
  Db_puts(desc, syst_load_file_desc);
  Db_puts(date_text, syst_load_file_date);
  Db_putval(static_cast<int32_t>(Unit_local_secs()), syst_load_time);
}

// ---- Path 0 -----------------------------------------------------------------

void Path_normal() {
  Db_remap_param_arrays("R", false);
  // Also withdraws a STAGED signature, because a staged start runs this path first. A staged file
  // that is then refused is not tried again at the next start.
  Sram_set_signature(DB_SIG_VALID);
  Db_load_flash_area();
  Db_init_header(nullptr, false);
  Db_build_memory_map();
  Db_init_change_stamps();
  char outcome[DB_OUTCOME_MAX + 1] = {};
  Db_fix_values(outcome);
  // An outcome set earlier stands unless the value fixes reported something.
  if (outcome[0]) Db_set_outcome(outcome);
  Uconns_from_settings();
}

// ---- Path 2 -----------------------------------------------------------------

void Path_clear() {
  Box_phrase(0, MPH_Clearing_Database___);
  Db_clear(true, nullptr);
  Close_box();
  Uconns_none();
}

// ---- Path 4 -----------------------------------------------------------------

void Restore_step(int block) {
  // Renewed with every block, so after a broken restore the stored text names the last block
  // reached.
  Outcome("Restored Backup DB block %d", block);
  if (db_files_link.show_progress) {
    char text[100];
    std::snprintf(text, sizeof text, "%s %d", Get_phrase(MPH_Restoring_Database___), block);
    db_files_link.show_progress(text);
  }
}

void Path_restore() {
  Db_set_outcome("Restoring DB from Backup");
  Outcome_logged();
  Box_phrase(0, MPH_Restoring_Database___);
  int blocks = 0;
  // r carries the first failure through prepare, file read and block load. DB_AOK only means that
  // the next stage may run; success of the whole is STREAM_END.
  int r = Db_prepare_to_load(&load_stream, DB_FILE_BLOCK, LOAD_BACKUP, nullptr);
  db_block_file f;
  if (r != DB_AOK) {
    Log_printf("Error %d preparing to restore DB\n", r);
  } else if ((r = Db_block_file_read(flash_files_state.backup_fname, &f)) != DB_AOK) {
    Log_printf("Error opening %s\n", flash_files_state.backup_fname);
  } else {
    r = Db_block_file_load(&load_stream, f, &blocks, Restore_step);
    if (r != STREAM_END)
      Log_printf("Error loading block %d from %s\n", blocks, flash_files_state.backup_fname);
  }
  if (r == STREAM_END) {
    Db_init_change_stamps();
    audit_phrase = FPH_Database_Restored;
    Outcome("DB Restored from Backup (%d blks)", blocks);
    Put_load_info(Get_phrase(FPH_Latest), Get_phrase(FPH_Database_Restored), load_stream.date);
  } else {
    // A restore that did not reach the end of the stream may have left a mixture of old and new
    // values, so the database is cleared instead of being used as it is.
    Box_phrase(0, MPH_Clearing_Database___);
    Db_clear(true, "DB cleared (Restore failed)");
  }
  Close_box();
  // Written for both results, but not before the load or the clear has finished, so that the next
  // start takes the image as complete.
  Sram_set_signature(DB_SIG_VALID);
  Uconns_from_settings();
}

// ---- Path 1 -----------------------------------------------------------------

void Upgrade_backup_step(int block) {
  Outcome("Backed up DB block %d", block);
  Progress(FPH_Backing_up_database_block_PCTd, block);
}
void Upgrade_step(int block) {
  Outcome("Upgraded DB block %d", block);
  Progress(FPH_Upgrading_database_block_PCTd, block);
}

// Returns the path that follows: 0 (done) or 2 (clear).
int Path_upgrade(const db_version& stored) {
  Box_phrase(0, MPH_Converting_Database___);
  Db_set_outcome("Backing up DB to prep for Upgrade");
  // The backup is labelled with the version of the stored image, not with the program's, because
  // the migrations after a load choose their steps by the stream's version.
  stream_version sv = {Sram_version(), Sram_ver_ext()};
  int blocks = 0;
  int r = Db_block_file_write(flash_files_state.backup_fname, SAVE_IMAGE, &sv, true, &blocks,
                              Upgrade_backup_step);
  if (r == DB_AOK) Outcome("Backed up final DB block %d", blocks);
  if (r == DB_AOK) {
    Db_set_outcome("Upgrading DB from Backup Area");
    db_block_file f;
    r = Db_prepare_to_load(&load_stream, DB_FILE_BLOCK, LOAD_BACKUP, nullptr);
    if (r != DB_AOK) {
      Log_printf("Error %d preparing to upgrade DB\n", r);
    } else if (Db_block_file_read(flash_files_state.backup_fname, &f) != DB_AOK) {
      r = DB_FILE;
      Log_printf("Error opening %s\n", flash_files_state.backup_fname);
    } else {
      // Not set until the backup is written and has been read back. Up to here an interruption
      // leaves a VALID image and the upgrade simply begins again; from here on the image may be
      // half-converted and the backup holds the data.
      Sram_set_signature(DB_SIG_UPGRADING);
      r = Db_block_file_load(&load_stream, f, &blocks, Upgrade_step);
      if (r != STREAM_END)
        Log_printf("Error loading block %d from %s\n", blocks, flash_files_state.backup_fname);
    }
  }
  if (r == STREAM_END) {
    Db_init_change_stamps();
    Sram_set_signature(DB_SIG_VALID);
    Close_box();
    Uconns_none();
    Outcome("DB Upgrade from %s, %d blks", stored.text, blocks);
    // DB_START_NORMAL only says that nothing more has to run; Db_startup still reports the start
    // as an upgrade.
    return DB_START_NORMAL;
  }
  // The signature tells which half failed: UPGRADING means that the load into the image had begun,
  // anything else that the image was not yet being overwritten.
  const bool upgrading = Sram_signature() == DB_SIG_UPGRADING;
  if (upgrading) {
    Outcome("Error %d during DB Upgrade", r);
    // Marks the version while the box waits. If the unit is restarted at that point, Decide finds
    // UPGRADING with a version other than DB_VERSION and restores from the backup instead of
    // clearing; a stored 2100 becomes 1002100 and is turned back there.
    Sram_set_version(Sram_version() + 1000000);
  } else {
    Outcome("Error %d during DB Backup", r);
  }
  Box_phrase(DB_BOX_KEY_CLEAR, MPH_A_conversion_error_has_occurred_ETC);
  // Replaces the error text that stood while the box was shown, since the caller goes on to clear
  // the database.
  Outcome(upgrading ? "DB cleared, Upgrade err %d" : "DB cleared, Backup err %d", r);
  return DB_START_CLEAR;
}

// ---- Path 3 -----------------------------------------------------------------

void Staged_backup_step(int block) { Upgrade_backup_step(block); }
void Staged_load_step(int block) {
  Outcome("Loaded Staged DB block %d", block);
  Progress(FPH_Loading_database_block_PCTd, block);
}

// A staged download (latest.lqx): backed up first, then loaded. Returns the
// path that follows: 0 done (loaded or refused, the database kept) or 4
// (restore after a load that failed half-way).
int Staged_load() {
  Box_phrase(0, FPH_Loading_database___);
  Db_set_outcome("Backing up DB to prep for Load DB");
  int blocks = 0;
  int r = Db_block_file_write(flash_files_state.backup_fname, SAVE_BACKUP, nullptr, false, &blocks,
                              Staged_backup_step);
  // Nothing has been written to the database yet and Path_normal has already made it usable, so
  // giving up here keeps the old values.
  if (r != DB_AOK) {
    Outcome("Load DB aborted - Backup error %d", r);
    Outcome_logged();
    Close_box();
    return DB_START_NORMAL;
  }
  Outcome("Backed up final DB block %d", blocks);
  Db_set_outcome("Preparing to Load Staged DB");
  db_block_file f;
  r = Db_block_file_read(flash_files_state.staged_fname, &f);
  if (r == DB_AOK) {
    // The stream header's save mode: 1 (a backup set) loads as one.
    const int save_mode = f.data.size() > f.stream_at + 1 ? f.data[f.stream_at + 1] : -1;
    // Any other save mode, or a file too short to hold that byte, loads as LOAD_LOCAL, for which
    // the migrations also run Update_dst_flag.
    r = Db_prepare_to_load(&load_stream, DB_FILE_BLOCK, save_mode == 1 ? LOAD_BACKUP : LOAD_LOCAL,
                           nullptr);
  }
  if (r != DB_AOK) {
    Outcome("Load DB aborted (err=%d)", r);
    Outcome_logged();
    Close_box();
    return DB_START_NORMAL;
  }
  // The load replaces these values with the file's, so this unit's audit settings and history
  // state are remembered first and put back after a complete load.
  uint8_t audit_auth[5] = {};
  Db_geta(audit_auth, audu_ymdhm_auth, 1);
  const int32_t audit_level = Db_getval(audu_level, 1);
  const int32_t audit_origin = Db_getval(audu_origin, 1);
  const int32_t hist = Db_getval(hist_state);
  Db_set_outcome("Loading DB from Staging Area");
  // The point of no return: refusals above keep the database, while a failure or interruption from
  // here on leads to a restore from the backup just written.
  Sram_set_signature(DB_SIG_LOADING);
  r = Db_block_file_load(&load_stream, f, &blocks, Staged_load_step);
  if (r != STREAM_END) {
    Outcome("Load DB aborted (blk=%d,err=%d)", blocks, r);
    Outcome_logged();
    // The signature stays LOADING and the box stays open; Path_restore shows its own box and sets
    // both right at its end.
    return DB_START_RESTORE;
  }
  char name[9], desc[31];
  std::snprintf(name, sizeof name, "%s", Sram_text(SRAM_LDFNAME, 9));
  std::snprintf(desc, sizeof desc, "%s", Sram_text(SRAM_LDFDESC, 31));
  Put_load_info(name, desc, load_stream.date);
  Db_puta(audit_auth, audu_ymdhm_auth, 1);
  Db_putval(audit_level, audu_level, 1);
  Db_putval(audit_origin, audu_origin, 1);
  Db_puts("CLEARAUDITTRAIL", dbsy_simple_global_command);
  audit_phrase = FPH_Database_Loaded;
  Db_putval(0, hist_clear_time);
  // The unit's former history state wins only if both it and the loaded one are above 2: 4 before
  // and 3 loaded gives 4, while 1 before leaves the loaded 3.
  if (Db_getval(hist_state) > 2 && hist > 2) Db_putval(hist, hist_state);
  // Renews the change stamps after the values were replaced. Parameters flagged FA_H are skipped,
  // so the unit keeps its identity.
  Db_init_prefix("quik_");
  Sram_set_signature(DB_SIG_VALID);
  Outcome("DB Loaded (%-0.12s; %d blks)", name, blocks);
  Close_box();
  return DB_START_NORMAL;
}

// Whether a file's version record is one the program cannot take; *phrase
// the box that says why.
bool Version_refused(const db_version& v, int* phrase) {
  if (!v.family && v.number > 0 && v.number < 100000) {
    *phrase = MPH_Version_Incompatibility_ETC;
    return true;
  }
  // Versions are compared without their last digit: a program of version 2105 accepts 2109 but
  // refuses 2110.
  if (v.family && v.number / 10 > DB_VERSION / 10) {
    *phrase = MPH_The_Old_Version_is_a_later_Rele_ETC;
    return true;
  }
  return false;
}

// The settings file named with LOAD. A file that cannot be loaded leaves the
// database as it was; the start-up then goes on as without a file.
bool Named_load() {
  uint8_t header[16] = {};
  db_version v = {};
  // Starting values that Version_refused accepts, with number 0. If the loader fails before it
  // fills in a version, the general failure text is used and not a version box.
  v.family = 1;
  v.kind = 'L';
  // The loader link runs with the lock fully released, as boxes do, and the same depth is taken
  // again afterwards.
  const int depth = Db_lock_depth();
  for (int i = 0; i < depth; ++i) Db_unlock();
  const bool ok =
      db_startup_link.load_sqx_file &&
      db_startup_link.load_sqx_file(db_startup_state.load_fname12, header, &v, LOAD_ALL);
  for (int i = 0; i < depth; ++i) Db_lock();
  char name[13];
  std::snprintf(name, sizeof name, "%s", db_startup_state.load_fname12);
  // Cleared whatever the result, so one request leads to one attempt. The name was copied first
  // because the outcome and the load information still need it.
  db_startup_state.load_fname12[0] = 0;
  db_startup_state.named_load_failed = ok ? 0 : 1;
  if (!ok) {
    int phrase = 0;
    if (Version_refused(v, &phrase)) {
      Outcome("Ld %s=>%s", v.text, program_version.text);
      Box_versions(DB_BOX_KEY_CLEAR, phrase, v.text, program_version.text);
    } else {
      Db_set_outcome("Load DB failed (DB kept)");
    }
    Outcome_logged();
    return false;
  }
  // Drops the extension for display: "24B51345.SQX" becomes "24B51345".
  if (char* dot = std::strchr(name, '.')) *dot = 0;
  Outcome("DB Loaded (%-0.12s)", name);
  char desc[31];
  std::snprintf(desc, sizeof desc, "%s", Sram_text(SRAM_LDFDESC, 31));
  // The five date bytes start at offset 8 of the 16-byte header that the loader filled.
  Put_load_info(name, desc, header + 8);
  Db_putval(0, hist_clear_time);
  Db_init_prefix("quik_");
  Sram_set_signature(DB_SIG_VALID);
  return true;
}

// ---- The decision -----------------------------------------------------------

// The box phrase of a stored version this program cannot take; 0 when it
// can.
int Stored_version_refused(const db_version& stored, int32_t version) {
  if (!stored.family && version > 0 && version < 100000) return MPH_Version_Incompatibility_ETC;
  if (stored.kind == 'L' && version / 10 > DB_VERSION / 10)
    return MPH_The_Old_Version_is_a_later_Rele_ETC;
  return 0;
}

// The path the stored image asks for (table of the signatures).
int Decide(int count) {
  const uint32_t sig = Sram_signature();
  const int32_t version = Sram_version();
  if (sig == DB_SIG_VALID || sig == DB_SIG_STAGED) {
    db_version stored;
    Db_version_decode(&stored, version, Sram_ver_ext());
    // The version is judged before the result of the image check, so an image of a refused version
    // is reported as such even if its check failed too.
    const int phrase = Stored_version_refused(stored, version);
    if (phrase) {
      Outcome("Up %s=>%s", stored.text, program_version.text);
      Box_versions(DB_BOX_KEY_CLEAR, phrase, stored.text, program_version.text);
      Outcome("DB cleared (Up %s=>%s)", stored.text, program_version.text);
      return DB_START_CLEAR;
    }
    // A count of 0 means that the image failed its check, and dbparm.msg says why. A message with
    // a count above 0 is only a difference in layout, which can be converted.
    if (count == 0) {
      Db_set_outcome(dbparm.msg);
      Box_phrase(DB_BOX_KEY_CLEAR, MPH_The_database_needs_to_be_clear_ETC);
      return DB_START_CLEAR;
    }
    if (dbparm.msg[0] == 0) return sig == DB_SIG_VALID ? DB_START_NORMAL : DB_START_LOAD;
    // A difference: the image is converted through the backup file.
    Db_set_outcome(dbparm.msg);
    // The conversion takes precedence over a staged file: the request is dropped and this start
    // does not load it.
    if (sig == DB_SIG_STAGED) Sram_set_signature(DB_SIG_VALID);
    Db_load_flash_area();
    // Path_normal does not run ahead of an upgrade, so the flash area and the heap parameters are
    // brought in here, before the backup is written. The stored row is looked up by parameter
    // number, as its place in the old image need not be p.
    for (int p = 0; p < parm_count; ++p)
      if (parm_defs[p].flags_b & FB_HEAP) Db_heap_to_home(p, Db_image_find(parm_defs[p].pnum));
    if (version == DB_VERSION) {
      Box_versions(DB_BOX_KEY_CONVERT, MPH_The_Version_Number_has_not_chan_ETC, stored.text,
                   program_version.text);
    } else {
      char third[100] = "";
      // Read from the stored image because the live database is not open yet; it stays 0 if
      // nothing is read into it.
      uint8_t counter = 0;
      Db_image_read(&counter, dbsy_upgrade_counter, 0, 1);
      // The same condition under which Db_migrate_after_load resets hist_clear_time, so the
      // warning appears just when that step will run.
      if (version < 2031 && counter < 3)
        std::snprintf(third, sizeof third, "\n%-.80s\n",
                      Get_phrase(MPH_The_conversion_will_clear_Hist_ETC));
      Box_versions(DB_BOX_KEY_CONVERT, MPH_The_database_needs_to_be_conver_ETC, stored.text,
                   program_version.text, third);
    }
    return DB_START_UPGRADE;
  }
  if (sig == DB_SIG_UPGRADING && version == DB_VERSION) {
    // Moves the version off DB_VERSION while the box waits, so that a restart meanwhile reaches
    // the restore branch below and not this one.
    Sram_set_version(version + 1000000);
    Box_phrase(DB_BOX_KEY_CLEAR, MPH_A_conversion_error_has_occurred_ETC);
    Db_set_outcome("DB cleared (Load/Upgrade failed)");
    return DB_START_CLEAR;
  }
  if (sig == DB_SIG_UPGRADING || sig == DB_SIG_LOADING) {
    // Takes the mark off again, 1002100 back to 2100, before the backup is restored.
    if (version > 1000000) Sram_set_version(version - 1000000);
    return DB_START_RESTORE;
  }
  if (sig == DB_SIG_CORRUPT) {
    Db_set_outcome("signature = CORRUPT");
    Box_phrase(DB_BOX_KEY_CLEAR, MPH_The_database_has_been_corrupted_ETC);
    Db_set_outcome("DB cleared (signature = CORRUPT)");
    return DB_START_CLEAR;
  }
  // Reached with any signature not handled above, including that of a new battery, which is all
  // zeros.
  Db_set_outcome("DB cleared (no prior DB existed)");
  return DB_START_CLEAR;
}

// ---- The tail ---------------------------------------------------------------

void Tail() {
  // Element 1 is this unit's own address. The other connections do not outlive a start; the first
  // three were copied to startup_uconns by the path that ran.
  Db_putval(this_QX_addr, syst_uconn_info, 1);
  for (int k = 2; k <= DIM_UCONN; ++k) {
    Db_putval(UCONN_NONE, syst_uconn_info, k);
    Db_putval(7, syst_auth_level, k);
  }
  // Opens the database to the rest of the program: from here Db_unit_desc, for one, reads live
  // names instead of the stored image. It must follow the path, which may have replaced every
  // value.
  ok_to_access_db = 1;
  // The alarm start-up hook has nothing to do in this build.
  Save_buffer_stats();
  Read_clock(0);
  Db_restore_bp_maps(true);
  // A stored value other than 0 resets the history clear time once; writing 0 back keeps the next
  // start from doing it again.
  if (Db_getval(syst_QX_cpu_type) != 0) {
    Db_putval(0, hist_clear_time);
    Db_putval(0, syst_QX_cpu_type);
  }
  Db_after_startup();
  Db_putval(static_cast<int32_t>(db_software_time), syst_software_time);
  // The migrations look at this counter: 0 lets old board-point codes be converted and anything
  // below 3 lets the history clear time be reset. It is written after the path has run, so that
  // this start's own migrations still see the earlier value.
  Db_putval(3, dbsy_upgrade_counter);
  if (audit_phrase && db_startup_link.audit_phrase)
    db_startup_link.audit_phrase(audit_phrase, "", "");
  db_startup_state.db_is_initialized = 1;
}

}  // namespace

void Db_place_battery() {
  if (battery_placed) return;
  if (!Battery_map_at(db_region))
    Log_printf("Battery memory could not be placed; values are not kept\n");
  battery_placed = true;
}

// Interrupted and corrupt images count as held too; false means that the signature is none this
// program writes.
bool Db_battery_holds_image() {
  switch (Sram_signature()) {
    case DB_SIG_VALID:
    case DB_SIG_STAGED:
    case DB_SIG_UPGRADING:
    case DB_SIG_LOADING:
    case DB_SIG_CORRUPT: return true;
    default: return false;
  }
}

// Goes through Decide's tests without boxes or changes to the signature, and tells why the stored
// image would be cleared. Null means that Decide would not clear it for such a reason, or that the
// battery is blank. The formatted reasons share one static buffer, so a text lasts only until the
// next call.
const char* Db_image_clear_reason() {
  static char why[DB_MSG_SIZE + 64];
  const uint32_t sig = Sram_signature();
  const int32_t version = Sram_version();
  if (sig == DB_SIG_CORRUPT) return "holds an image marked CORRUPT";
  if (sig == DB_SIG_UPGRADING && version == DB_VERSION)
    return "holds an image whose upgrade was interrupted";
  if (sig == DB_SIG_VALID || sig == DB_SIG_STAGED) {
    db_version stored;
    Db_version_decode(&stored, version, Sram_ver_ext());
    if (Stored_version_refused(stored, version)) {
      std::snprintf(why, sizeof why, "holds an image of version %s", stored.text);
      return why;
    }
    if (Db_check_image() == 0) {
      std::snprintf(why, sizeof why, "holds an image that fails its check (%s)", dbparm.msg);
      return why;
    }
    return nullptr;
  }
  // What remains here is LOADING, or UPGRADING with a version other than the program's; Decide
  // sends both to the restore path.
  if (Db_battery_holds_image()) return nullptr;
  // A new battery is all zeros; anything else there is damage.
  const uint8_t* h = Sram();
  for (uint32_t i = 0; i < SRAM_HEADER_SIZE; ++i)
    if (h[i]) return "holds no image this program knows";
  return nullptr;
}

void Db_new_battery() {
  std::memset(Sram(), 0, SRAM_HEADER_SIZE);
  Sram_set_size(DB_IMAGE_SIZE);
}

void Db_fill_all_defaults() {
  Db_lock();
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    // Fills each parameter's storage in the image directly, for all of its elements, and not
    // through puts.
    Db_fill_default(db_image + d.storage, 0, p, static_cast<int32_t>(Db_parm_elems(d)), FORM_RAW);
  }
  // The image's own attribute arrays describe the layout again.
  Sram_set_size(DB_IMAGE_SIZE);
  Db_init_header(nullptr, true);
  // The fill above overwrote the parm_ parameters like all the others, so they are initialised
  // again before the memory map is built.
  for (int p = 0; p < parm_count; ++p)
    if (std::strncmp(Db_parm_name(p), "parm_", 5) == 0) Db_init_parm(p, 2);
  Db_build_memory_map();
  Db_unlock();
}

int Db_startup() {
  Db_lock();
  Db_install_links();
  Db_place_battery();
  audit_phrase = 0;
  // Removes the text of the previous start, so that the outcome shown belongs to this one.
  if (Sram_bootup_msg()[0]) Db_set_outcome("");
  int count = 0;
  if (Is_role_unit()) count = Db_check_image();
  Db_version_decode(&program_version, DB_VERSION, -1);
  Fmem_clear_dirty();
  // Outside the unit role no stored image is used and Tail does not run, so ok_to_access_db is not
  // set here.
  if (!Is_role_unit()) {
    Db_clear(true, nullptr);
    Db_unlock();
    return DB_START_CLEAR;
  }
  // A named file that loads keeps this value, so the caller sees DB_START_LOAD, while the named
  // flag stops the staged load below from running as well.
  int path = DB_START_LOAD;
  bool named = false;
  if (db_startup_state.load_fname12[0]) named = Named_load();
  if (!named) path = Decide(count);
  if (path == DB_START_UPGRADE) {
    db_version stored;
    Db_version_decode(&stored, Sram_version(), Sram_ver_ext());
    path = Path_upgrade(stored) == DB_START_CLEAR ? DB_START_CLEAR : DB_START_UPGRADE;
    if (path == DB_START_CLEAR) Path_clear();
  } else if (path == DB_START_NORMAL) {
    Path_normal();
  } else if (path == DB_START_LOAD && !named) {
    // The stored database is made usable first, since Staged_load backs it up and falls back on it
    // when the file is refused. The returned path stays DB_START_LOAD even then, or after a
    // restore.
    Path_normal();
    if (Staged_load() == DB_START_RESTORE) Path_restore();
  } else if (path == DB_START_RESTORE) {
    Path_restore();
  } else if (path == DB_START_CLEAR) {
    Path_clear();
  }
  Tail();
  Db_unlock();
  return path;
}

// Puts the start-up back to a first start with an empty battery. battery_placed is left alone, so
// a region already mapped is not mapped a second time.
void Db_startup_reset() {
  Db_new_battery();
  db_startup_state = db_startup_state_rec{};
  Db_migrate_state_reset();
  // The new battery's formulas have not been converted yet, whatever an
  // earlier start converted.
  Cal_convert_reset();
}
