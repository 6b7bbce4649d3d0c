// Private-profile settings files (see profile.h). Each file is read once into
// an index and read again only when it changed on disk; writes re-read it
// under its lock, so instances writing at once never lose each other's keys.
#include "platform/profile.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/profile_file.h"
#include "platform/regular_file.h"
#include "platform/safe_text.h"
#include "platform/str_cat.h"

namespace {

std::string last_write_error;  // Profile_last_write_error

std::string Lower(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return out;
}

bool Eq_nocase(const std::string& a, const char* b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isspace(static_cast<unsigned char>(s[b]))) b++;
  while (e > b && isspace(static_cast<unsigned char>(s[e - 1]))) e--;
  return s.substr(b, e - b);
}

// The text as lines, without line ends.
std::vector<std::string> Split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t b = 0;
  while (b < text.size()) {
    size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    size_t n = e - b;
    if (n > 0 && text[b + n - 1] == '\r') n--;
    lines.emplace_back(text, b, n);
    b = e + 1;
  }
  return lines;
}

// A section line gives its name; other lines give false.
bool Section_of(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// A key line gives its key and value; comments and other lines give false.
bool Key_of(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(t.substr(0, eq));
  *value = Trim(t.substr(eq + 1));
  return true;
}

// One settings file as last seen: its index by lower-cased section and key.
// Only the first section of a name counts, and in it the first such key.
struct indexed_file {
  bool present = false;
  bool racy = false;  // changed too recently to trust the identity (see Current)
  profile_file_id id;
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> index;
  bool no_dir_said = false;  // "no settings directory", said once
  // The problem last said of the file found under the name, by a read or a
  // write: a file that cannot be written fails every write, said once, not
  // once per setting.
  std::string said;
  profile_file_id said_id;
};

// Whether the problem is new for the file now under the name (then it is
// noted as said).
bool Not_said_yet(indexed_file* f, const std::string& why, const profile_file_id& id) {
  if (f->said == why && f->said_id == id) return false;
  f->said = why;
  f->said_id = id;
  return true;
}

void Build_index(indexed_file* f, const std::vector<std::string>& lines) {
  f->index.clear();
  std::unordered_map<std::string, std::string>* cur = nullptr;
  for (const std::string& line : lines) {
    std::string name, k, v;
    if (Section_of(line, &name)) {
      auto [it, fresh] = f->index.try_emplace(Lower(name));
      cur = fresh ? &it->second : nullptr;
      continue;
    }
    if (cur && Key_of(line, &k, &v)) cur->try_emplace(Lower(k), v);
  }
}

std::unordered_map<std::string, std::unique_ptr<indexed_file>> files;

// Longer than the coarsest step of file modification times.
constexpr int64_t RACY_MS = 50;

void Report(const std::string& path, const std::string& what) {
  fprintf(stderr, "winqx: settings file %s: %s\n", Terminal_safe(path.c_str()).c_str(),
          Terminal_safe(what.c_str()).c_str());
}

// The file's index, read again when the file changed since.
const indexed_file& Current(const std::string& path) {
  std::unique_ptr<indexed_file>& slot = files[path];
  if (!slot) slot = std::make_unique<indexed_file>();
  indexed_file& f = *slot;
  if (path.empty()) {
    if (!f.no_dir_said) {
      f.no_dir_said = true;
      fprintf(stderr,
              "winqx: no settings directory (HOME unset and no home directory for this user); "
              "defaults used\n");
    }
    return f;
  }
  profile_file_id id;
  std::string why;
  int status = Profile_file_stat(path, &id, &why);
  if (status == PF_OK && f.present && id == f.id && !f.racy) return f;
  std::string text;
  if (status == PF_OK) status = Profile_file_read(path, &text, &id, &why);
  f.present = status == PF_OK;
  f.id = id;
  // Modification times move in coarse steps: a file changed in place within
  // one such step of this read could change again without a new identity, so
  // it is read again next time.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t age_ms = (now.tv_sec - id.mtime_sec) * 1000 + (now.tv_nsec - id.mtime_nsec) / 1000000;
  f.racy = f.present && age_ms < RACY_MS;
  Build_index(&f, Split_lines(text));
  if (status == PF_FAILED) {
    // Once for each problem with each file found under the name. Nothing
    // can be written to it either.
    if (Not_said_yet(&f, why, id)) Report(path, why + "; defaults used, nothing saved to it");
  } else {
    f.said.clear();
  }
  return f;
}

// Finds the raw value of section/key. False when the file, section or key is missing.
bool Find_value(const char* file, const char* section, const char* key, std::string* value) {
  if (!file || !section || !key) return false;
  const indexed_file& f = Current(Profile_path(file));
  auto sec = f.index.find(Lower(section));
  if (sec == f.index.end()) return false;
  auto k = sec->second.find(Lower(key));
  if (k == sec->second.end()) return false;
  *value = k->second;
  return true;
}

// Sets or removes key in the lines; false when nothing changes.
bool Edit_lines(std::vector<std::string>* lines, const char* section, const char* key,
                const char* value) {
  // Locate the first matching section and, in it, the key or the place after
  // its last entry.
  int sec = -1, key_line = -1, insert_at = -1;
  for (size_t i = 0; i < lines->size(); i++) {
    std::string name, k, v;
    if (Section_of((*lines)[i], &name)) {
      if (sec >= 0) break;
      if (Eq_nocase(name, section)) {
        sec = static_cast<int>(i);
        insert_at = static_cast<int>(i) + 1;
      }
      continue;
    }
    if (sec < 0) continue;
    if (Key_of((*lines)[i], &k, &v)) {
      if (Eq_nocase(k, key)) {
        key_line = static_cast<int>(i);
        break;
      }
      insert_at = static_cast<int>(i) + 1;
    }
  }
  std::string entry = std::string(key) + "=" + (value ? value : "");
  if (key_line >= 0) {
    if (value) (*lines)[static_cast<size_t>(key_line)] = entry;
    else lines->erase(lines->begin() + key_line);
  } else if (value) {
    if (sec >= 0) {
      lines->insert(lines->begin() + insert_at, entry);
    } else {
      if (!lines->empty() && !Trim(lines->back()).empty()) lines->push_back("");
      lines->push_back(Str_cat({"[", section, "]"}));
      lines->push_back(entry);
    }
  } else {
    return false;  // removing a key that is not there
  }
  return true;
}

// Where a write goes: a symbolic link is followed, so the link stays. Only a
// regular file (or none yet) is ever replaced, and nothing (no lock) is made
// beside anything else.
bool Write_target(const std::string& path, std::string* target, std::string* why) {
  char real[4096];
  if (Regular_write_target(path.c_str(), real, sizeof real) != 0) {
    *why = errno == ERR_NOT_REGULAR ? std::string("not a regular file; not changed")
                                    : std::string("cannot follow its link: ") + strerror(errno);
    return false;
  }
  *target = real;
  return true;
}

// The lines written are left in *lines.
bool Write_locked(const std::string& path, const char* section, const char* key, const char* value,
                  std::vector<std::string>* lines, std::string* why) {
  std::string text;
  profile_file_id id;
  int status = Profile_file_read(path, &text, &id, why);
  if (status == PF_FAILED) {
    *why += "; not changed";
    return false;
  }
  *lines = Split_lines(text);
  if (!Edit_lines(lines, section, key, value)) return true;
  text.clear();
  for (const std::string& l : *lines) text += l + "\n";
  if (text.size() > PROFILE_MAX_BYTES) {
    *why = "would grow larger than " + std::to_string(PROFILE_MAX_BYTES) + " bytes; not changed";
    return false;
  }
  return Profile_file_replace(path, text, why);
}

std::string Home_dir() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  // Without HOME the password database knows; never the working directory.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd pw, *found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return std::string();
}

}  // namespace

std::string Profile_dir() {
  const char* own = getenv("WINQX_CONFIG");
  std::string dir;
  if (own && *own) {
    dir = own;
  } else {
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {  // a relative one is to be ignored
      dir = xdg;
      while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      dir += "/winqx";
    } else {
      std::string home = Home_dir();
      if (home.empty()) return std::string();
      dir = home + "/.config/winqx";
    }
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool Profile_make_dir() {
  const std::string dir = Profile_dir();
  return !dir.empty() && Profile_make_dirs(dir);
}

std::string Profile_path(const char* file) {
  if (!file) return std::string();
  if (strchr(file, '/')) return file;
  std::string dir = Profile_dir();
  if (dir.empty()) return std::string();
  return dir + "/" + file;
}

int Profile_get_int(const char* file, const char* section, const char* key, int dflt) {
  std::string v;
  if (!Find_value(file, section, key, &v) || v.empty()) return dflt;
  const char* p = v.c_str();
  bool neg = false;
  if (*p == '+' || *p == '-') neg = (*p++ == '-');
  uint32_t n = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit(static_cast<unsigned char>(p[2]))) {
    for (p += 2; isxdigit(static_cast<unsigned char>(*p)); p++) {
      int d = isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : tolower(*p) - 'a' + 10;
      n = n * 16u + static_cast<uint32_t>(d);
    }
  } else {
    for (; isdigit(static_cast<unsigned char>(*p)); p++)
      n = n * 10u + static_cast<uint32_t>(*p - '0');
  }
  // Wraps like the 32-bit reader of the host it stands in for.
  return static_cast<int>(neg ? 0u - n : n);
}

int Profile_get_string(const char* file, const char* section, const char* key, const char* dflt,
                       char* out, int size) {
  if (!out || size <= 0) return 0;
  std::string v;
  if (!Find_value(file, section, key, &v)) {
    v = dflt ? dflt : "";
  } else if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) {
    v = v.substr(1, v.size() - 2);
  }
  size_t n = v.size() < static_cast<size_t>(size - 1) ? v.size() : static_cast<size_t>(size - 1);
  memcpy(out, v.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

bool Profile_write_string(const char* file, const char* section, const char* key,
                          const char* value) {
  if (!file || !section || !key) return false;
  std::string path = Profile_path(file), target, why;
  bool ok = false;
  if (path.empty()) {
    why = "no settings directory (HOME unset and no home directory for this user)";
  } else if (Write_target(path, &target, &why)) {
    int lock = Profile_file_lock(target, &why);
    if (lock >= 0) {
      std::vector<std::string> lines;
      ok = Write_locked(target, section, key, value, &lines, &why);
      // What was just written is the file now: no need to read it again.
      profile_file_id id;
      std::string ignored;
      std::unique_ptr<indexed_file>& f = files[path];
      if (ok && f && Profile_file_stat(path, &id, &ignored) == PF_OK) {
        f->present = true;
        f->racy = false;
        f->id = id;
        Build_index(f.get(), lines);
      }
      Profile_file_unlock(lock);
    }
  }
  // A refusal for the reason already said of the file is not said again.
  std::unique_ptr<indexed_file>& f = files[path];
  if (!f) f = std::make_unique<indexed_file>();
  const std::string not_changed = "; not changed";
  const std::string reason = why.size() > not_changed.size() && why.ends_with(not_changed)
                                 ? why.substr(0, why.size() - not_changed.size())
                                 : why;
  profile_file_id id;
  std::string ignored;
  Profile_file_stat(path, &id, &ignored);
  last_write_error = ok ? "" : why;
  if (ok) f->said.clear();
  else if (Not_said_yet(f.get(), reason, id))
    Report(path.empty() ? std::string(file) : path,
           "cannot write [" + std::string(section) + "] " + key + ": " + why);
  return ok;
}

const char* Profile_last_write_error() { return last_write_error.c_str(); }

bool Profile_write_int(const char* file, const char* section, const char* key, int value) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return Profile_write_string(file, section, key, text);
}

int Profile_reads() { return Profile_file_reads(); }
