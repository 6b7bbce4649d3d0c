// The common run of the cross-reference generators (see xref_run.h).
#include "service/xref_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/log.h"
#include "service/console.h"
#include "slib/files.h"
#include "win/host.h"

namespace {

// Runs a generator in two passes. The first visits the source directories next to the current one
// and lets the tool's scan callback report references through Add, which appends a fixed-width
// record to a temporary file and links an entry into a sorted list for its object. The second,
// Write_listing, follows these lists and reads the records back in that order. Entries and records
// share one numbering from 1, with 0 ending a list, so both must grow in step. Flush_records has
// to run before the reading, and Finish then commits or abandons both files.
constexpr size_t FLUSH_AT = 65536;

void Add_name(const char* name, void* ctx) {
  static_cast<std::vector<std::string>*>(ctx)->push_back(name);
}

// The entries of dir, ordered by their upper-case names (then as written).
std::vector<std::string> Sorted_names(const std::string& dir, bool* listed) {
  std::vector<std::string> names;
  *listed = File_list(dir.c_str(), Add_name, &names) == 0;
  // Makes the scan order independent of the order in which the system lists a directory. The
  // spelling as written settles names that differ only in case.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = Xref_upper(a), ub = Xref_upper(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

// A directory of the tree itself: no link to one elsewhere.
bool Real_dir(const std::string& path) {
  struct stat st;
  return File_lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Is_dir(const std::string& path) {
  struct stat st;
  return File_stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Ends_with(const std::string& s, const char* tail) {
  const size_t n = strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

std::string Xref_upper(const std::string& name) {
  std::string u = name;
  // The cast matters: toupper is undefined for a negative char, which a non-ASCII letter in a name
  // can be.
  for (char& c : u) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return u;
}

// The name must already be upper case. A pattern is either a whole name or '*' followed by a
// suffix; a '*' elsewhere has no special meaning.
bool Xref_pattern_matches(const char* pattern, const std::string& upper) {
  if (pattern[0] != '*') return upper == pattern;
  // The program's C sources are C++ sources: "*.C" takes both.
  if (strcmp(pattern, "*.C") == 0 && Ends_with(upper, ".CPP")) return true;
  return Ends_with(upper, pattern + 1);
}

std::string Xref_after(const std::string& line, const char* key, size_t n, size_t from,
                       size_t* at) {
  // A start at or past the end, npos included, finds nothing, so the position of a failed search
  // can be passed on as the next start. For "p=12 b=34", key "p=" and n 2 the result is "12" and
  // *at is 2; n 0 serves to get the position alone.
  const size_t p = from < line.size() ? line.find(key, from) : std::string::npos;
  if (at) *at = p == std::string::npos ? p : p + strlen(key);
  if (p == std::string::npos) return "";
  return line.substr(p + strlen(key), n);
}

xref_run::xref_run(const xref_tool& tool) : tool_(tool) {}

// Finish leaves both objects allocated, so they are freed here.
xref_run::~xref_run() {
  for (replace_file* rf : {records_, listing_})
    if (rf) {
      Replace_abandon(rf);
      delete rf;
    }
}

bool xref_run::Run() {
  console_state.esc_abort = false;
  // Nothing is open yet, so this exit bypasses Finish. Once Open_files has been tried, Finish runs
  // whatever the outcome, as one file may be open even if the other failed.
  if (!Find_dirs()) {
    Pc_printf("ERROR: Could not find any ../ Source Directories\n");
    return false;
  }
  bool ok = Open_files();
  if (ok) {
    Pc_printf("%s is running.. (press ESC to abort)\n", tool_.word);
    ok = Check_dirs();
    for (int d = 0; ok && d < static_cast<int>(dirs_.size()); ++d) ok = Scan_dir(d);
    ok = ok && Flush_records() && Write_listing();
  }
  Finish(ok);
  return ok;
}

bool xref_run::Find_dirs() {
  bool listed;
  // The leading dot excludes "." and ".." as well as hidden directories.
  for (const std::string& name : Sorted_names("..", &listed))
    if (name[0] != '.' && Real_dir("../" + name)) dirs_.push_back(name);
  // The files' directory as on disk (its spelling here first); as the tool
  // names it when the tree has none.
  tree_dir_ = std::string("../") + tool_.out_dir + "/";
  const std::string want = Xref_upper(tool_.out_dir);
  auto it = std::find(dirs_.begin(), dirs_.end(), tool_.out_dir);
  if (it == dirs_.end())
    it = std::find_if(dirs_.begin(), dirs_.end(),
                      [&](const std::string& d) { return Xref_upper(d) == want; });
  out_dir_found_ = it != dirs_.end();
  if (out_dir_found_) tree_dir_ = "../" + *it + "/";
  return listed && !dirs_.empty();
}

bool xref_run::Open_files() {
  const std::string temp = tree_dir_ + tool_.temp_name, out = tree_dir_ + tool_.out_name;
  // Only a directory of the tree itself takes the files (never one a link
  // leads to).
  records_ = new replace_file;
  if (!out_dir_found_ || Replace_open_plain(records_, temp.c_str()) < 0) {
    Pc_printf("ERROR: Could not create file %s\n", temp.c_str());
    // Reset to null so that neither Finish nor the destructor touches a file that was never
    // opened. If the listing fails below, records_ stays set and Finish deals with it.
    delete records_;
    records_ = nullptr;
    return false;
  }
  listing_ = new replace_file;
  if (Replace_open_plain(listing_, out.c_str()) < 0) {
    Pc_printf("ERROR: Could not create file %s\n", out.c_str());
    delete listing_;
    listing_ = nullptr;
    return false;
  }
  heads_.assign(static_cast<size_t>(tool_.object_count), 0);
  tails_.assign(static_cast<size_t>(tool_.object_count), 0);
  return true;
}

bool xref_run::Check_dirs() {
  for (size_t d = 0; d < dirs_.size(); ++d) {
    // Reached only when there are more than XREF_MAX_DIRS directories; exactly that many pass.
    if (d == XREF_MAX_DIRS) {
      Pc_printf("ERROR: Exceeded limit of %d Source Directories\n", XREF_MAX_DIRS);
      return false;
    }
    if (dirs_[d].size() > XREF_DIR_NAME_MAX) {
      Pc_printf("ERROR: Source Directory name (%s) exceeds %d characters\n", dirs_[d].c_str(),
                XREF_DIR_NAME_MAX);
      return false;
    }
  }
  return true;
}

bool xref_run::Scan_dir(int d) {
  const std::string dir = "../" + dirs_[static_cast<size_t>(d)];
  const std::string upper_dir = Xref_upper(dirs_[static_cast<size_t>(d)]);
  bool listed;
  const std::vector<std::string> names = Sorted_names(dir, &listed);
  // Groups form the outer loop, so a directory's files are visited pattern by pattern, and a file
  // matching two groups would be scanned twice.
  for (int g = 0; g < tool_.group_count; ++g) {
    const xref_group& group = tool_.groups[g];
    if (group.dir && upper_dir != group.dir) continue;
    for (const std::string& name : names) {
      const std::string upper = Xref_upper(name);
      // The name is matched first, so the file system is asked only about candidates. Is_dir keeps
      // out a directory that happens to be named like a source.
      if (!Xref_pattern_matches(group.pattern, upper) || Is_dir(dir + "/" + name)) continue;
      bool skip = false;
      for (const char* const* s = tool_.skipped; *s; ++s) skip = skip || upper == *s;
      if (skip) continue;
      if (!Scan_file(d, name, Ends_with(upper, ".SCR"))) return false;
    }
  }
  return true;
}

bool xref_run::Scan_file(int d, const std::string& name, bool screen) {
  const std::string dir = "../" + dirs_[static_cast<size_t>(d)] + "/";
  xref_file f;
  f.path = dir + name;
  if (f.path.size() > XREF_PATH_MAX) {
    Pc_printf("ERROR: Source FilePath (%s%s) exceeds %d characters\n", dir.c_str(), name.c_str(),
              XREF_PATH_MAX);
    return false;
  }
  f.handle = File_open(f.path.c_str(), FILE_RDONLY);
  if (f.handle < 0) {
    Pc_printf("ERROR: Could not open Source File %s\n", f.path.c_str());
    return false;
  }
  bool ok = false;
  if (keys_.size() == XREF_MAX_FILES) {
    Pc_printf("ERROR: too many Source Files (limit is %d)\n", XREF_MAX_FILES);
  } else {
    f.upper = Xref_upper(name);
    f.key = f.upper.substr(0, XREF_KEY_SIZE);
    f.screen = screen;
    // Must precede the scan: Add takes keys_.size() as the current file's number, counted from 1.
    keys_.push_back(f.key);
    Set_command_line_text("%s: dir %d of %d; file %s", tool_.word, d + 1,
                          static_cast<int>(dirs_.size()), f.path.c_str());
    ok = !Esc_pressed() && tool_.scan(this, f, tool_.ctx);
  }
  File_close(f.handle);
  return ok;
}

// Whether existing entry a stays before a new entry b: a smaller or equal
// file name, and with line order within one name a smaller or equal line.
bool xref_run::Before(uint16_t a, const entry& b) const {
  // Entry numbers start at 1, hence the subtraction, here and wherever entries_ or keys_ is
  // indexed.
  const entry& e = entries_[a - 1u];
  const std::string& ka = keys_[e.file - 1u];
  const std::string& kb = keys_[b.file - 1u];
  // Keys are compared, not paths. Files with equal keys from two directories count as one name,
  // and with line order their records interleave by line.
  if (ka != kb) return ka < kb;
  return !tool_.line_order || e.line <= b.line;
}

bool xref_run::Add(int k, const std::string& record, int32_t line) {
  // Checked before anything is stored. Entry numbers are 16 bits wide with 0 reserved, so the
  // limit must not exceed 65535.
  if (entries_.size() == XREF_MAX_ENTRIES) {
    Pc_printf("ERROR: too many Output Lines (limit is %d)\n", XREF_MAX_ENTRIES);
    return false;
  }
  std::string r = record;
  if (!r.empty() && r.back() == '\n') r.pop_back();
  // Pads or cuts to the exact width, because Write_listing computes a record's place from its
  // number alone.
  r.resize(static_cast<size_t>(tool_.record_width), ' ');
  record_buf_ += r;
  record_buf_ += "\r\n";
  if (record_buf_.size() >= FLUSH_AT && !Flush_records()) return false;

  entries_.push_back({static_cast<uint16_t>(keys_.size()), line, 0});
  const uint16_t j = static_cast<uint16_t>(entries_.size());
  const entry& n = entries_.back();
  uint16_t& head = heads_[static_cast<size_t>(k)];
  uint16_t& tail = tails_[static_cast<size_t>(k)];
  if (head == 0) {
    // First entry of this object.
    head = tail = j;
  } else if (Before(tail, n)) {
    entries_[tail - 1u].next = j;
    tail = j;
  } else {
    uint16_t prev = 0, cur = head;
    while (cur && Before(cur, n)) prev = cur, cur = entries_[cur - 1u].next;
    entries_[j - 1u].next = cur;
    (prev ? entries_[prev - 1u].next : head) = j;
  }
  return true;
}

bool xref_run::Flush_records() {
  if (record_buf_.empty()) return true;
  const int n = static_cast<int>(record_buf_.size());
  const bool ok = Replace_write(records_, record_buf_.data(), n) == n;
  // Emptied even after a failed write, so the flush in Finish does not try the same records again.
  record_buf_.clear();
  if (!ok) Pc_printf("ERROR: Could not write file %s%s\n", tree_dir_.c_str(), tool_.temp_name);
  return ok;
}

// Writes only once FLUSH_AT is reached; the remainder is written at the end of Write_listing.
bool xref_run::Out(const std::string& text) {
  out_buf_ += text;
  if (out_buf_.size() < FLUSH_AT) return true;
  const int n = static_cast<int>(out_buf_.size());
  const bool ok = Replace_write(listing_, out_buf_.data(), n) == n;
  out_buf_.clear();
  if (!ok) Pc_printf("ERROR: Could not write file %s%s\n", tree_dir_.c_str(), tool_.out_name);
  return ok;
}

bool xref_run::Write_listing() {
  // The 2 is the "\r\n" that Add puts behind each record. At width 240, record 3 starts at 2 * 242
  // = 484.
  const long size = tool_.record_width + 2;
  std::string rec(static_cast<size_t>(tool_.record_width), ' ');
  for (int k = 0; k < tool_.object_count; ++k) {
    if (Esc_pressed()) return false;
    tool_.progress(k, tool_.ctx);
    // The preceding text ends in a newline, so this one gives a blank line between objects.
    if (k > 0 && !Out("\n")) return false;
    uint16_t j = heads_[static_cast<size_t>(k)];
    if (j == 0 && !Out(tool_.no_entries(k, tool_.ctx))) return false;
    for (; j; j = entries_[j - 1u].next) {
      if (File_pread(records_->handle, rec.data(), tool_.record_width, (j - 1L) * size) !=
          tool_.record_width) {
        Pc_printf("ERROR: Could not read file %s%s\n", tree_dir_.c_str(), tool_.temp_name);
        return false;
      }
      // Takes off the padding from Add; an all-blank record becomes an empty line.
      const size_t end = rec.find_last_not_of(' ');
      if (!Out(rec.substr(0, end == std::string::npos ? 0 : end + 1) + "\n")) return false;
    }
  }
  const int n = static_cast<int>(out_buf_.size());
  const bool ok = Replace_write(listing_, out_buf_.data(), n) == n;
  out_buf_.clear();
  if (!ok) Pc_printf("ERROR: Could not write file %s%s\n", tree_dir_.c_str(), tool_.out_name);
  return ok;
}

void xref_run::Finish(bool ok) {
  Set_command_line_text("%s", "");
  const std::string temp = tree_dir_ + tool_.temp_name, out = tree_dir_ + tool_.out_name;
  // Committing comes first because it can still fail, and the run must then take the failure path
  // below, which keeps the records.
  if (ok && listing_ && !Replace_commit(listing_)) {
    Pc_printf("ERROR: Could not write file %s\n", out.c_str());
    ok = false;
  }
  if (ok) {
    // The record file has served: neither its new nor an old one stays.
    Replace_abandon(records_);
    struct stat st;
    if (File_lstat(temp.c_str(), &st) == 0) File_delete(temp.c_str());
    Pc_printf("%s completed successfully (created %s)\n", tool_.word, out.c_str());
    return;
  }
  // A failed run keeps the records it found, whole, and the listing there was.
  if (listing_) Replace_abandon(listing_);
  if (records_) {
    // Writes out what is still buffered, so that the kept file also holds the last records before
    // the failure.
    Flush_records();
    Replace_commit(records_);
  }
}
