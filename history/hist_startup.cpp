// The history start-up: journal replay, the import of an older single-file
// archive, the head table, and the pages rebuilt from the ring and heaps. A
// current.hst that is not a regular file, or whose heaps cannot be read back,
// is kept aside as current.hst.bad with one line, as damaged archives are.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/image/db_files.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_archive.h"
#include "history/hist_backup.h"
#include "history/hist_journal.h"
#include "history/hist_ldp.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/phrase.h"

namespace {

constexpr int PHRASE_HISTORY = 1514;
constexpr int IMPORT_STEP = 100;  // records between two progress lines

void Progress(const char* text) {
  if (db_files_link.show_progress) db_files_link.show_progress(text);
}

bool Exists(const char* name) {
  long size = 0;
  uint32_t t = 0;
  return name[0] && File_size_time(name, &t, &size) != 0;
}

bool Create_empty(const char* name) {
  const int h = File_open_trunc(name, FILE_BINARY | FILE_RDWR);
  if (h < 0) return false;
  File_close(h);
  return true;
}

// Pages of archive.hst (528-byte records: 512 bytes, then the head) become
// archive pages 2001 and up.
void Import_archive() {
  if (!Create_empty(flash_files_state.arcdata_fname) ||
      !Create_empty(flash_files_state.archead_fname)) {
    File_delete(flash_files_state.archive_fname);
    return;
  }
  long size = 0;
  uint32_t t = 0;
  File_size_time(flash_files_state.archive_fname, &t, &size);
  long count = size / HIST_PAGE_SIZE;
  const bool counted = count > IMPORT_STEP;
  char line[120];
  const char* history = Get_phrase(PHRASE_HISTORY);
  if (!counted) {
    std::snprintf(line, sizeof line, "%s %s", "Upgrading", history);
    Progress(line);
  } else if (count > hist_files_state.hist_archive_pages) {
    count = hist_files_state.hist_archive_pages;
  }
  const int h = File_open(flash_files_state.archive_fname, FILE_BINARY | FILE_RDONLY);
  uint8_t page[HIST_PAGE_SIZE];
  for (int p = ARC_PAGE_FIRST; h >= 0 && p < ARC_PAGE_FIRST + hist_files_state.hist_archive_pages;
       ++p) {
    if (counted && count % IMPORT_STEP == 0) {
      std::snprintf(line, sizeof line, "%s %s: %ld", "Upgrading", history, count);
      Progress(line);
    }
    if (File_read(h, page, HIST_PAGE_DATA) != HIST_PAGE_DATA ||
        File_read(h, page + HIST_PAGE_DATA, HIST_HEAD_SIZE) != HIST_HEAD_SIZE)
      break;
    if (Arcpage_put(page, p))
      Db_putval(
          p >= ARC_PAGE_FIRST - 1 + hist_files_state.hist_archive_pages ? ARC_PAGE_FIRST : p + 1,
          hist_sram_next_pgnum);
    --count;
  }
  if (h >= 0) File_close(h);
  std::snprintf(line, sizeof line, "%s %s (%s)", "Upgrading", history, "saving");
  Progress(line);
  Hist_files_close();
  File_delete(flash_files_state.archive_fname);
}

long Size_of(const char* name) {
  long size = 0;
  uint32_t t = 0;
  return name[0] && File_size_time(name, &t, &size) != 0 ? size : -1;
}

// What a name of the archive is when it is not a regular file ("a
// directory", "a FIFO" ...); null for a regular file or none.
const char* Not_a_file(const char* name) {
  const int mode = name[0] ? File_size_time(name, nullptr, nullptr) : 0;
  if (mode == 0 || S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

// The head table from archead.hst, once both files are found sound; a pair
// that is not, a file without its partner, or none where the database
// refers to pages, is said in one line and a new archive starts.
void Read_head_table() {
  // A name that is no file has no size to speak of: it is said as what it is.
  const char* const names[2][2] = {{flash_files_state.arcdata_fname, "arcdata.hst"},
                                   {flash_files_state.archead_fname, "archead.hst"}};
  for (const auto& n : names) {
    if (const char* kind = Not_a_file(n[0])) {
      char why[80];
      std::snprintf(why, sizeof why, "%s is %s, not a file", n[1], kind);
      Hist_archive_set_aside(why);
      return;
    }
  }
  const long data = Size_of(flash_files_state.arcdata_fname),
             head = Size_of(flash_files_state.archead_fname);
  if (data >= 0 && head >= 0) {
    char line[120];
    std::snprintf(line, sizeof line, "Initialize %s", Get_phrase(PHRASE_HISTORY));
    Progress(line);
    const int h = File_open(flash_files_state.archead_fname, FILE_BINARY | FILE_RDONLY);
    if (h >= 0) {
      // A short file leaves the rest of the table empty.
      const int got =
          File_read(h, hist_files_state.hist_archead, sizeof hist_files_state.hist_archead);
      if (got < static_cast<int>(sizeof hist_files_state.hist_archead))
        std::fill(hist_files_state.hist_archead + (got > 0 ? got : 0),
                  hist_files_state.hist_archead + sizeof hist_files_state.hist_archead, 0);
      File_close(h);
    }
    char why[120];
    if (!Hist_archive_sound(data, head, why, sizeof why)) Hist_archive_set_aside(why);
  } else if (data > 0 || head > 0) {
    Hist_archive_set_aside(data > 0 ? "archead.hst is missing" : "arcdata.hst is missing");
  } else {
    // An empty file alone holds nothing.
    if (data == 0) File_delete(flash_files_state.arcdata_fname);
    if (head == 0) File_delete(flash_files_state.archead_fname);
    if (Hist_archive_referenced()) Hist_archive_set_aside("the archive files are missing");
  }
}

// What the start-up found wrong with current.hst, said in one line with what
// became of the file and of the heaps it held.
struct current_trouble {
  char why[160] = "";
  char kept[FLASH_NAME_SIZE + 8] = "";  // the name it went aside under
  char failed[80] = "";                 // why it could not go aside
};

// The file goes aside under the .bad name, as damaged archives do.
void Set_current_aside(current_trouble* t) {
  if (!Exists(flash_files_state.curhist_fname)) return;
  char bad[sizeof t->kept];
  std::snprintf(bad, sizeof bad, "%s.bad", flash_files_state.curhist_fname);
  if (File_rename(flash_files_state.curhist_fname, bad) == 0)
    std::snprintf(t->kept, sizeof t->kept, "%s", bad);
  else std::snprintf(t->failed, sizeof t->failed, "%s", File_why(errno));
}

void Say(const current_trouble& t, bool heaps_dropped) {
  char what[sizeof t.kept + 48] = "";
  if (t.kept[0]) std::snprintf(what, sizeof what, "kept as %s", t.kept);
  else if (t.failed[0]) std::snprintf(what, sizeof what, "cannot keep it aside (%s)", t.failed);
  Log_printf("Bad history heaps: %s%s%s%s%s\n", t.why, what[0] ? "; " : "", what,
             heaps_dropped ? (what[0] ? ", " : "; ") : "",
             heaps_dropped ? "the heaps start again" : "");
}

bool Heaps_in_use() { return Hist_heap_entry(0).older != 0; }

// Step 9: the pages rebuilt from the ring and heaps; heaps that cannot be
// read back start again, their file kept aside.
void Restore_pages(current_trouble* t) {
  char why[sizeof t->why] = "";
  const bool lost = t->why[0] && Heaps_in_use();  // the file they lived in went aside
  if (!lost && Hist_check_heaps(true, why, sizeof why) >= 0) return;
  if (!t->why[0]) {
    std::snprintf(t->why, sizeof t->why, "%s", why);
    Set_current_aside(t);
  }
  Say(*t, true);
  t->why[0] = '\0';
  Hist_reinit(false);
}

// An archive that holds pages is never emptied by the start-up without a
// word: when the database no longer knows it (a cleared database), the pair
// goes aside as .old, said in one line, and a new archive starts.
void Keep_archive_aside(const char* why) {
  if (Size_of(flash_files_state.arcdata_fname) <= 0 &&
      Size_of(flash_files_state.archead_fname) <= 0)
    return;
  std::string kept, failed;
  for (const char* name : {flash_files_state.arcdata_fname, flash_files_state.archead_fname}) {
    if (Size_of(name) < 0) continue;
    char old[FLASH_NAME_SIZE + 8];
    std::snprintf(old, sizeof old, "%s.old", name);
    if (File_rename(name, old) == 0) kept += (kept.empty() ? "" : " and ") + std::string(old);
    else failed = File_why(errno);
  }
  Log_printf("History archive kept aside as %s: %s; a new archive starts%s%s\n",
             kept.empty() ? "nothing" : kept.c_str(), why, failed.empty() ? "" : " (",
             failed.empty() ? "" : (failed + ")").c_str());
}

void Startup_steps(current_trouble* t) {
  Hist_backup_reset();
  const int32_t state = Db_getval(hist_state);
  if (state == HIST_STATE_NEVER ||
      (state == HIST_STATE_CLEARED && Db_getval(hist_num_of_ldps) > 0)) {
    File_delete(flash_files_state.archive_fname);
    if (state == HIST_STATE_NEVER) Keep_archive_aside("the database holds no history of it");
    Hist_reinit(true);
    return;
  }
  int count = 0;
  for (int p = 1; p <= DIM_LDP; ++p)
    if (Db_getval(hist_ldp_create_time, p) != 0) ++count;
  const int32_t stored = Db_getval(hist_num_of_ldps);
  if (count != stored) {
    Log_printf("Fixed bad hist_num_of_ldps (%d=>%d)\n", stored, count);
    Db_putval(count, hist_num_of_ldps);
  }
  if (Db_getval(hist_clear_time) == 0) {
    File_delete(flash_files_state.archive_fname);
    Hist_reinit(false);
    return;
  }
  Hist_journal_apply();
  Hist_files_close();
  if (state <= HIST_STATE_CONFIGURED) {
    for (const char* name : {flash_files_state.archive_fname, flash_files_state.arcdata_fname,
                             flash_files_state.archead_fname})
      File_delete(name);
    return;
  }
  if (Exists(flash_files_state.archive_fname)) Import_archive();
  else Read_head_table();
  Restore_pages(t);
}

}  // namespace

void Hist_startup() {
  Hist_archive_count();
  if (!flash_files_state.storage_ready) return;
  // A current.hst that is not a regular file can be neither read nor
  // replaced: it goes aside at once.
  current_trouble t;
  const int mode = File_size_time(flash_files_state.curhist_fname, nullptr, nullptr);
  if (mode != 0 && !S_ISREG(mode)) {
    std::snprintf(t.why, sizeof t.why, "current.hst is not a regular file");
    Set_current_aside(&t);
  }
  Startup_steps(&t);
  if (t.why[0]) Say(t, false);
}
