// One generator process over many sources (the generators' --check-many), for
// tests that give a generator many faulty sources: an interpreter start costs
// more than one check.
#pragma once
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "qx_test_paths.h"

struct Gen_run {
  std::string log;                // the run's messages
  std::vector<std::string> args;  // the generator's arguments
  // The case's change of the shared sources, undone after the run: "--edit
  // FILE FROM TO" (TO appended when FROM is empty) or "--remove FILE".
  std::vector<std::string> fault = {};
};

// Quoted for the shell and for the generator's list (shlex).
inline std::string Gen_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
  return q + "'";
}

// A fault's text on one line of the list: a newline as \n, a backslash as \\.
inline std::string Gen_escape(const std::string& s) {
  std::string e;
  for (char c : s)
    e += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
  return e;
}

// Runs generator (a script under tools/) once over runs, the list kept in
// list_file; the runs' exit codes in order, -1 for a run it did not report
// (so a generator that stops early fails every later case).
inline std::vector<int> Run_generator_many(const std::string& generator,
                                           const std::vector<Gen_run>& runs,
                                           const std::string& list_file) {
  {
    std::ofstream list(list_file, std::ios::trunc);
    for (const Gen_run& r : runs) {
      list << Gen_quote(r.log);
      for (const std::string& a : r.fault) list << ' ' << Gen_quote(Gen_escape(a));
      for (const std::string& a : r.args) list << ' ' << Gen_quote(a);
      list << '\n';
    }
  }
  const std::string codes_file = list_file + ".codes";
  const std::string cmd = Gen_quote(QX_PYTHON) + " " + Gen_quote(generator) + " --check-many " +
                          Gen_quote(list_file) + " > " + Gen_quote(codes_file);
  std::vector<int> codes(runs.size(), -1);
  if (std::system(cmd.c_str()) != 0) return codes;
  std::ifstream in(codes_file);
  for (int& c : codes)
    if (!(in >> c)) c = -1;
  return codes;
}
