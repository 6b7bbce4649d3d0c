// Private-profile settings files (see profile.h).
#include "platform/profile.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// The file as lines, without line ends. False when it cannot be read.
bool Read_lines(const std::string& path, std::vector<std::string>* lines) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string cur;
  int c;
  while ((c = fgetc(f)) != EOF) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines->push_back(cur);
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(c));
    }
  }
  if (!cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    lines->push_back(cur);
  }
  fclose(f);
  return true;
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

// Finds the raw value of section/key. False when the file, section or key is missing.
bool Find_value(const char* file, const char* section, const char* key, std::string* value) {
  std::vector<std::string> lines;
  if (!file || !section || !key || !Read_lines(Profile_path(file), &lines)) return false;
  bool in_section = false, seen_section = false;
  for (const std::string& line : lines) {
    std::string name, k, v;
    if (Section_of(line, &name)) {
      if (seen_section && in_section) return false;  // only the first such section counts
      in_section = Eq_nocase(name, section);
      if (in_section) seen_section = true;
      continue;
    }
    if (in_section && Key_of(line, &k, &v) && Eq_nocase(k, key)) {
      *value = v;
      return true;
    }
  }
  return false;
}

bool Make_dirs(const std::string& dir) {
  if (dir.empty()) return true;
  std::string part;
  for (size_t i = 0; i <= dir.size(); i++) {
    if (i == dir.size() || dir[i] == '/') {
      if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (i < dir.size()) part.push_back(dir[i]);
  }
  return true;
}

bool Write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string Profile_dir() {
  const char* own = getenv("WINQX_CONFIG");
  std::string dir;
  if (own && *own) {
    dir = own;
  } else {
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) {
      dir = xdg;
      while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      dir += "/winqx";
    } else {
      const char* home = getenv("HOME");
      dir = std::string(home && *home ? home : ".") + "/.config/winqx";
    }
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string Profile_path(const char* file) {
  if (!file) return std::string();
  if (strchr(file, '/')) return file;
  return Profile_dir() + "/" + file;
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
  std::string path = Profile_path(file);
  std::vector<std::string> lines;
  Read_lines(path, &lines);  // a missing file starts empty

  // Locate the first matching section and, in it, the key or the place after
  // its last entry.
  int sec = -1, key_line = -1, insert_at = -1;
  for (size_t i = 0; i < lines.size(); i++) {
    std::string name, k, v;
    if (Section_of(lines[i], &name)) {
      if (sec >= 0) break;
      if (Eq_nocase(name, section)) {
        sec = static_cast<int>(i);
        insert_at = static_cast<int>(i) + 1;
      }
      continue;
    }
    if (sec < 0) continue;
    if (Key_of(lines[i], &k, &v)) {
      if (Eq_nocase(k, key)) {
        key_line = static_cast<int>(i);
        break;
      }
      insert_at = static_cast<int>(i) + 1;
    }
  }
  std::string entry = std::string(key) + "=" + (value ? value : "");
  if (key_line >= 0) {
    if (value) lines[static_cast<size_t>(key_line)] = entry;
    else lines.erase(lines.begin() + key_line);
  } else if (value) {
    if (sec >= 0) {
      lines.insert(lines.begin() + insert_at, entry);
    } else {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
      lines.push_back("[" + std::string(section) + "]");
      lines.push_back(entry);
    }
  } else {
    return true;  // removing a key that is not there
  }

  std::string text;
  for (const std::string& l : lines) text += l + "\n";

  size_t slash = path.rfind('/');
  if (slash != std::string::npos && !Make_dirs(path.substr(0, slash))) return false;
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = Write_all(fd, text) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool Profile_write_int(const char* file, const char* section, const char* key, int value) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return Profile_write_string(file, section, key, text);
}
