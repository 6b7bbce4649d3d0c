// A directory of a test's own under /tmp, removed with all it holds at the end;
// optionally named as the program's settings directory while it lives.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// Makes /tmp/<prefix>XXXXXX; "" (and a test failure) when it cannot be made.
inline std::string Make_test_dir(const char* prefix) {
  std::string path = std::string("/tmp/") + prefix + "XXXXXX";
  if (!mkdtemp(path.data())) {
    ADD_FAILURE() << "cannot make a test directory " << path;
    return "";
  }
  return path;
}

inline void Remove_test_dir(const std::string& dir) {
  if (dir.empty()) return;
  std::string cmd = "rm -rf '" + dir + "'";
  (void)!system(cmd.c_str());
}

// A test directory that WINQX_CONFIG names as the settings directory.
inline std::string Make_config_dir(const char* prefix) {
  std::string dir = Make_test_dir(prefix);
  setenv("WINQX_CONFIG", dir.c_str(), 1);
  return dir;
}

inline void Remove_config_dir(const std::string& dir) {
  Remove_test_dir(dir);
  unsetenv("WINQX_CONFIG");
}

// A whole file as bytes ("" when it cannot be read), and a file made of bytes.
inline std::string Read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Write_file(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}
