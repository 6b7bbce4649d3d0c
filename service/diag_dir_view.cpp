// The file store directory view: the database directory's files by mask,
// and with the action "Del 1st file" or "Del 1st to end" the deletion that the
// browse screens arm once a level-0 user has confirmed it.
#include <sys/stat.h>

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "flash/flash_files.h"
#include "service/diag_view.h"
#include "service/text_out.h"
#include "slib/datetime.h"
#include "slib/files.h"

namespace {

// Lists the files under the database directory that fit one of eight masks, walking subdirectories
// in name order. Matches are numbered and totalled across the whole walk, but only a window of
// them is printed. The view first reserves a blank summary line, runs the walk, and then writes
// the totals into that line. Deletion needs two steps: arming sets a flag, and the next view call
// to reach the walk uses it up, whatever its action.
constexpr int DIR_LEVELS = 5;
constexpr int MAX_ENTRIES = 999;
constexpr int LISTED = 15;

bool delete_armed = false;

// One record serves all levels of the recursion, so numbering, total and the deletion state run on
// across directories. It is initialised by position, so the order of the fields matters.
struct walk {
  const char* masks;
  int32_t start;
  int count = 0;
  int last = 0;
  long total = 0;
  text_out* o;
  int action = 1;
  bool deleting = false;
};

void Date_text(char* out, uint32_t secs) {
  date_time dt;
  Date_of_secs(&dt, secs);
  Format_date_time(out, &dt, 15, 0, 0);
}

void Add_name(const char* name, void* names) {
  static_cast<std::vector<std::string>*>(names)->push_back(name);
}

bool Dir_readable(const char* dir) {
  // The callback does nothing; the listing is run for its return code alone.
  return File_list(
             dir, [](const char*, void*) {}, nullptr) == 0;
}

void Walk(walk* w, const std::string& dir, int level) {
  std::vector<std::string> names;
  if (File_list(dir.c_str(), Add_name, &names) != 0) return;
  // Sorting gives entries the same numbers on each call while the directory is unchanged, which
  // start and the deletion rely on.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // Directories must fit the mask too, or they are neither listed nor entered.
    if (Match_file_masks(w->masks, name.c_str()) != 0) continue;
    if (w->count >= MAX_ENTRIES) return;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (File_lstat(path.c_str(), &st) != 0) continue;
    const bool is_dir = S_ISDIR(st.st_mode);  // a link is never followed
    // count + 1 is the number this entry would get. With start 3, two entries are passed and the
    // third is tried; once deleted it is not counted, so with "Del 1st to end" the next entry
    // becomes number 3 and is tried in turn.
    if (w->deleting && w->count + 1 >= w->start) {
      // Only the first candidate goes with "Del 1st file".
      if (w->action == 2) w->deleting = false;
      // Directories, the volume configuration file and files that fail to delete fall through and
      // are listed as usual.
      if (!is_dir && strcasecmp(name.c_str(), "FfsVol.cfg") != 0 && File_delete(path.c_str()) == 0)
        continue;
    }
    const int n = ++w->count;
    if (!is_dir) w->total += st.st_size;
    const bool listed = n >= w->start && n < w->start + LISTED;
    char date[DATE_TEXT_SIZE];
    uint32_t mtime = 0;
    long size = 0;
    File_size_time(path.c_str(), &mtime, &size);
    Date_text(date, mtime);
    const char* dir_state = "<DIR>    ";
    bool descend = false;
    if (is_dir) {
      // Levels run from 0 to 4; a directory met at level 4 is shown but not entered, which bounds
      // the recursion.
      if (level + 1 >= DIR_LEVELS) {
        dir_state = "<DIR ...>";
      } else if (Dir_readable(path.c_str())) {
        descend = true;
      } else {
        dir_state = "<DIR ERR>";
      }
    }
    if (listed) {
      w->last = n;
      // The name field shrinks by one for each level mark, so the columns line up: level 2 prints
      // ">>" and 15 characters of name.
      w->o->add("%.*s%-*.*s", level, ">>>>>", 17 - level, 17 - level, name.c_str());
      if (is_dir) w->o->add("%s%.14s", dir_state, date);
      else w->o->add("%8ld %.14s", static_cast<long>(st.st_size), date);
      w->o->newline();
    }
    // Descending after the directory's own line puts its contents directly beneath it.
    if (descend) Walk(w, path, level + 1);
  }
}

struct file_mask {
  const char* title;
  const char* subdir;
  const char* masks;
};
const file_mask masks[8] = {
    {"All User files", "", "*"},
    {"All Boot files", "", "*"},
    {"Device files", "", "*.edf;*.udf;*.lst"},
    {"Web files", "html", "*"},
    {"Database files", "", "*.?QX"},
    {"History files", "", "*.hst"},
    {"Logos", "", "*.lgo"},
    {"Text Updates", "", "tx*.upd"},
};
const char* const actions[3] = {"Directory", "Del 1st file", "Del 1st to end"};

char Separator() { return strchr(szDbPath, '/') || !strchr(szDbPath, '\\') ? '/' : '\\'; }

}  // namespace

void Ffs_dir_view(int32_t mask, int32_t start, int32_t action) {
  text_out o{view_state.view_text, VIEW_TEXT_SIZE};
  view_state.view_text[0] = '\0';
  if (mask < 1 || mask > 8) {
    o.add("*** Error, bad file mask ***");
    return;
  }
  if (action < 1 || action > 3) {
    o.add("*** Error, bad file action ***");
    return;
  }
  const file_mask& m = masks[mask - 1];
  std::string dir = szDbPath;
  // Nothing is put between szDbPath and the subdirectory, so the path must bring its own trailing
  // separator.
  if (m.subdir[0]) dir += std::string(m.subdir) + Separator();
  o.add("Directory of %s", dir.c_str());
  o.newline();
  if (!Dir_readable(dir.c_str())) {
    o.add("*** Error opening directory ***");
    return;
  }
  // The totals are known only after the walk, so forty blanks hold their place.
  const size_t summary = o.len;
  o.add("%40s", "");
  o.newline();
  walk w{m.masks, start, 0, 0, 0, &o, action, delete_armed && action >= 2};
  delete_armed = false;
  // Trailing separators are stripped because the walk adds its own "/"; a path of a single
  // separator is kept.
  std::string top = dir.empty() ? "." : dir;
  while (top.size() > 1 && (top.back() == '/' || top.back() == '\\')) top.pop_back();
  Walk(&w, top, 0);
  char line[64];
  snprintf(line, sizeof line, "%d..%d of %d file%s;  %ld bytes", start, w.last, w.count,
           w.count == 1 ? "" : "s", w.total);
  char padded[48];
  snprintf(padded, sizeof padded, "%-40.40s", line);
  // Exactly 40 characters are copied, without a terminator, so the listing after them stays
  // attached; if the placeholder did not fit, the line is left alone.
  if (summary + 40 <= o.len) memcpy(view_state.view_text + summary, padded, 40);
}

void Ffs_arm_delete() { delete_armed = true; }

// Legends and header of the directory view for its mask and action indices.
void Ffs_dir_menu(diag_view* v, int32_t mask, int32_t action) {
  snprintf(v->legend1, sizeof v->legend1, "%-22.22s", "File Dir");
  if (mask < 1 || mask > 8 || action < 1 || action > 3) {
    snprintf(v->header, sizeof v->header, "%-40.40s", "(dimension error)");
    return;
  }
  const file_mask& m = masks[mask - 1];
  snprintf(v->legend2, sizeof v->legend2, "%-14.14s", m.title);
  snprintf(v->legend4, sizeof v->legend4, "%-14.14s", actions[action - 1]);
  char h[64];
  const char sep[2] = {m.subdir[0] ? Separator() : '\0', '\0'};
  snprintf(h, sizeof h, "%s%s%s", m.subdir, sep, m.masks);
  snprintf(v->header, sizeof v->header, "%-40.40s", h);
}
