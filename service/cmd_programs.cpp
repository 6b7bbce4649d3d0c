// Command files and programs: IMPORT runs the commands of a file, EXEC starts
// a program, TEST reads a number.
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/loop.h"
#include "platform/spawn.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/files.h"
#include "win/msgbox.h"

namespace {

constexpr int IMPORT_DEPTH_MAX = 16;
constexpr int EXEC_ARGS_MAX = 50;
int import_depth = 0;

// A token in matching quotes stands for the text between them.
std::string Unquote(const char* token) {
  std::string s = token;
  if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0])
    s = s.substr(1, s.size() - 2);
  return s;
}

bool Box_fail(const char* fmt, const char* arg = "") {
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, fmt, arg);
  return false;
}

const char* Exec_error_text(int err) {
  switch (err) {
    case ENOENT: return "File or Path not found\n";
    case E2BIG: return "Arg list exceeds 1024 bytes\n";
    case ENOEXEC: return "File is not executable\n";
    case ENOMEM: return "Not enough memory\n";
    default: return nullptr;
  }
}

}  // namespace

bool Cmd_IMPORT(tok_reader* tok) {
  const std::string name = Unquote(Tok_next(tok));
  if (name.empty()) return Box_fail("No file name specified for IMPORT");
  if (Tok_next(tok)[0]) return Box_fail("Extra text after IMPORT filename");
  // Files that import each other would nest without end.
  if (import_depth >= IMPORT_DEPTH_MAX) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "IMPORT files nest deeper than %d; not run:\n%s", IMPORT_DEPTH_MAX, name.c_str());
    return false;
  }
  // A directory opens but reads nothing: it is not a command file.
  uint32_t mtime;
  long size;
  const int mode = File_size_time(name.c_str(), &mtime, &size);
  const int h = S_ISDIR(mode) ? -1 : File_open(name.c_str(), FILE_BINARY | FILE_RDONLY);
  if (h < 0) return Box_fail("Cannot open IMPORT file %s", name.c_str());

  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), h, nullptr);
  r->comments = 1;
  import_depth++;
  bool ok = true;
  while (ok && !Quit_requested() && Tok_next_line(r.get()) > 0)
    if (Tok_next(r.get())[0]) ok = Run_console_command(nullptr, r.get());
  import_depth--;
  File_close(h);
  // An over-long line (logged by the reader) ends the file unrun.
  return ok && !r->too_long;
}

bool Cmd_EXEC(tok_reader* tok) {
  const std::string path = Unquote(Tok_next(tok));
  if (path.empty()) return Box_fail("Syntax:  EXEC  filepath  [arg(s)]");
  std::vector<std::string> args{path};
  for (const char* t = Tok_next(tok); t[0]; t = Tok_next(tok)) {
    if (static_cast<int>(args.size()) > EXEC_ARGS_MAX) {
      Pc_printf("ERROR attempting \"%.*s\":\n  ", tok->line_end, tok->line);
      Pc_printf("Arg list exceeds %d elements\n", EXEC_ARGS_MAX);
      return false;
    }
    args.push_back(Unquote(t));
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return Exec_program_reported(argv) == 0;
}

int Exec_program_reported(const std::vector<const char*>& argv) {
  const int err = Exec_program(argv);
  if (err == 0) return 0;
  Pc_printf("ERROR attempting \"%s\":\n  ", argv.empty() ? "" : argv[0]);
  if (const char* text = Exec_error_text(err)) Pc_printf("%s", text);
  else Pc_printf("errno = %d\n", err);
  return err;
}

bool Cmd_TEST(tok_reader* tok) {
  bool bad;
  Parse_int_token(Tok_next(tok), &bad);
  return true;
}
