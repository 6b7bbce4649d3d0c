// Scripts of headless runs that configure through PUT commands and read the
// parameter monitor's lines back.
#pragma once
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// One PUT (or PUTFVAL for a value with a decimal point) and its separator.
inline std::string Put(int32_t pnum, const std::string& indices, const std::string& value) {
  const bool tenths = value.find('.') != std::string::npos;
  return std::string(tenths ? "PUTFVAL " : "PUT ") + std::to_string(pnum) +
         (indices.empty() ? "" : " " + indices) + " = " + value + "; ";
}

// The values the pass wrote, per monitored element in the order they changed:
// "refr_rack_pattern1_index(<pnum>,1)" -> {1, 2, 3}; the text the trace gives
// a value of a list after it ("3(On)") is left off.
inline std::map<std::string, std::vector<std::string>> Changes(const std::string& out) {
  std::map<std::string, std::vector<std::string>> seen;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string name, op, eq, value;
    w >> name >> op >> eq >> value;
    if (op.rfind("PGIV(", 0) != 0 || eq != "=") continue;
    value = value.substr(0, value.find('('));
    auto& v = seen[name + op.substr(4)];
    if (v.empty() || v.back() != value) v.push_back(value);
  }
  return seen;
}
