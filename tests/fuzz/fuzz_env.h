// What every fuzz target shares: a directory of its own under $TMPDIR (else
// /tmp), made the working directory, the settings directory and the home
// directory, so nothing a parser or command writes can land anywhere else;
// it is removed when the run ends normally.
#pragma once
#include <ftw.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_env_detail {

inline std::string& Dir() {
  static std::string dir;
  return dir;
}

inline int Remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

inline void Remove_dir() {
  if (!Dir().empty()) nftw(Dir().c_str(), Remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace fuzz_env_detail

// The target's directory, made on the first call; the program ends when it
// cannot be made.
inline const std::string& Fuzz_dir() {
  std::string& dir = fuzz_env_detail::Dir();
  if (!dir.empty()) return dir;
  const char* tmp = getenv("TMPDIR");
  std::string path = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/qx_fuzz_XXXXXX";
  if (!mkdtemp(path.data()) || chdir(path.c_str()) != 0) {
    perror("fuzz directory");
    exit(2);
  }
  dir = path;
  setenv("WINQX_CONFIG", dir.c_str(), 1);
  setenv("HOME", dir.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  atexit(fuzz_env_detail::Remove_dir);
  return dir;
}

// A file of the target's directory holding exactly the bytes given; its path.
inline std::string Fuzz_file(const char* name, const uint8_t* data, size_t size) {
  std::string path = Fuzz_dir() + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) {
    perror(path.c_str());
    exit(2);
  }
  return path;
}
