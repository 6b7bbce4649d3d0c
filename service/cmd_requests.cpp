// Requests to a unit's database-interface task: parameter reads (READQX), run
// commands (RUNQX), the parameter file (SAVEPARAMS, LOADPARAMS) and file
// transfers (FILECMD). Each builds one message, routes it and returns; the
// replies are the database-interface task's business, except that a
// parameter-file request this unit answers at once with a failure fails.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "links/dbif_params.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "win/msgbox.h"

namespace {

constexpr uint16_t THRU_MARK = 99;  // stands for THRU between two numbers
constexpr int LIST_MAX = 255;
constexpr int FILE_PATH_MAX = 260;

bool Word_is(const char* token, const char* word) { return strcasecmp(token, word) == 0; }

// The header every request here carries: data, the link selector of the
// connected unit, priority 3.
void Request_header(msg_buf* m, func_code fc, task_id sndr_task, int rcvr_node, uint8_t cmdret) {
  Msg_data_header(m, fc, Task_addr(this_unit_addr, sndr_task), Task_addr(rcvr_node, DBIF_TASK_ID),
                  0, Msg_flags(this_QX_connport, 3));
  m->cmdret = cmdret;
}

// Body of 16-bit words in host order (the link converts them).
void Set_word_body(msg_buf* m, const std::vector<uint16_t>& words) {
  for (size_t i = 0; i < words.size(); i++) memcpy(m->body + 2 * i, &words[i], 2);
  m->len = static_cast<uint16_t>(2 * words.size());
}

// Reads a parameter number list from `first` on (the token already read) to
// the end of the line: numbers 1000..9999, THRU only between two numbers. At
// most LIST_MAX entries; false on an error.
bool Read_number_list(tok_reader* tok, const char* first, std::vector<uint16_t>* list) {
  list->clear();
  for (const char* t = first; t[0] && list->size() < LIST_MAX; t = Tok_next(tok)) {
    if (Word_is(t, "THRU")) {
      if (list->empty() || list->back() == THRU_MARK) return false;
      list->push_back(THRU_MARK);
      continue;
    }
    bool bad;
    const int32_t n = Parse_int_token(t, &bad);
    if (bad || n < 1000 || n > 9999) return false;
    list->push_back(static_cast<uint16_t>(n));
  }
  return !list->empty() && list->back() != THRU_MARK;
}

bool Refused_in_unit_role(const char* text) {
  if (unit_type != QX) return false;
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "%s", text);
  return true;
}

bool Syntax(const char* text) {
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "%s", text);
  return false;
}

// A task buffer, waiting for one; null only when the program is quitting.
msg_buf* Request_buffer() { return Take_buffer_waiting(1); }

// Routes a parameter-file request; false when this unit answered it at once
// with a failure (the answer's line is shown by the screen task). A request
// to another unit succeeds here and is answered when its reply comes.
bool Route_params_request(msg_buf* m) {
  const unsigned before = params_answers.count;
  Route_message(m);
  return params_answers.count == before || params_answers.result == 0;
}

}  // namespace

bool Cmd_READQX(tok_reader* tok) {
  if (Refused_in_unit_role("READQX may only be run from the Telvio\n")) return false;
  const char* t = Tok_next(tok);
  int address = this_QX_addr;
  bool bad;
  const int32_t n = Parse_int_token(t, &bad);
  if (!bad && n >= 0 && n < 10) {
    address = n;
    t = Tok_next(tok);
  }
  std::vector<uint16_t> list;
  if (!Read_number_list(tok, t, &list))
    return Syntax(
        "Syntax:  READQX  [ address ]  param_num(s)..\n"
        "        - parameter numbers must be between 1000 and 9999\n"
        "        - \"xxxx THRU yyyy\" sub-series requests are allowed\n"
        "        - only is.local & is.independent params will actually be read\n"
        "          (but all parm_.. and [PARAM] parameters will be ignored)\n"
        "        Example:  READQX  4900  THRU  4999\n");
  msg_buf* m = Request_buffer();
  if (!m) return false;
  Request_header(m, LOCAL_TO_JX, DBIF_TASK_ID, address, CMD_WRITE_NOREPLY);
  Set_word_body(m, list);
  Route_message(m);
  return true;
}

bool Cmd_RUNQX(tok_reader* tok) {
  std::string text;
  if (Tok_next(tok)[0]) text = Tok_rest_of_line(tok);
  while (!text.empty() && isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (text.empty() || text.size() + 1 >= MSG_BODY_SIZE)
    return Syntax(
        "Syntax :  RUNQX command [args..]\n"
        "Example:  RUNQX READHIST 598 12  (get hist pages 598-600,2001-2009)");
  msg_buf* m = Request_buffer();
  if (!m) return false;
  Request_header(m, RUNQX, DBIF_TASK_ID, this_QX_addr, CMD_WRITE_NOREPLY);
  memcpy(m->body, text.c_str(), text.size() + 1);
  m->len = static_cast<uint16_t>(text.size() + 1);
  Route_message(m);
  return true;
}

bool Cmd_SAVEPARAMS(tok_reader* tok) {
  const char* t = Tok_next(tok);
  int target = this_unit_addr;
  if (Word_is(t, "Velkor")) {
    target = this_QX_addr;
    t = Tok_next(tok);
  }
  std::vector<uint16_t> list;
  if (!Read_number_list(tok, t, &list))
    return Syntax(
        "Syntax:  SAVEPARAMS  [Velkor]  param_num(s)..\n"
        "        - parameter numbers must be between 1000 and 9999\n"
        "        - \"xxxx THRU yyyy\" sub-series requests are allowed\n"
        "        - non-existent pnums are ignored\n"
        "        - saves parameter(s) from DB to file params.pqx\n"
        "        Example:  SAVEPARAMS  9000  THRU  9156\n");
  msg_buf* m = Request_buffer();
  if (!m) return false;
  Request_header(m, DB_SAVE_PARAMS, MMIT_TASK_ID, target, CMD_WRITE);
  Set_word_body(m, list);
  return Route_params_request(m);
}

bool Cmd_LOADPARAMS(tok_reader* tok) {
  const char* t = Tok_next(tok);
  int target = this_unit_addr;
  if (Word_is(t, "Velkor")) {
    target = this_QX_addr;
    t = Tok_next(tok);
  }
  if (t[0])
    return Syntax(
        "Syntax:  LOADPARAMS  [Velkor]\n"
        "        (load parameter(s) to DB from file params.pqx)\n");
  msg_buf* m = Request_buffer();
  if (!m) return false;
  Request_header(m, DB_LOAD_PARAMS, MMIT_TASK_ID, target, CMD_WRITE);
  return Route_params_request(m);
}

bool Cmd_FILECMD(tok_reader* tok) {
  if (Refused_in_unit_role("FILECMD may only be run from the Telvio\n")) return false;
  struct file_command {
    const char* word;
    uint8_t code, cmdret;
  };
  static const file_command commands[] = {
      {"WRITE", 3, CMD_WRITE}, {"DELETE", 18, CMD_WRITE}, {"READ", 8, CMD_READ},
      {"DIR", 13, CMD_READ},   {"RENAME", 21, CMD_WRITE},
  };
  const char* word = Tok_next(tok);
  if (!word[0]) {
    Pc_printf("ERRO missing command\n");
    return false;
  }
  const file_command* cmd = nullptr;
  for (const file_command& c : commands)
    if (Word_is(word, c.word)) cmd = &c;
  if (!cmd) {
    Pc_printf("Invalid command format.\n");
    return false;
  }
  const bool rename = cmd->code == 21;
  std::string names[2];
  for (int k = 0; k < (rename ? 2 : 1); k++) {
    names[k] = Tok_next(tok);
    if (names[k].empty() && cmd->code != 13) {
      Pc_printf("ERROR filename missing\n");
      return false;
    }
    if (names[k].size() > FILE_PATH_MAX) {
      Pc_printf("filepath exceeds limit of %d\n", FILE_PATH_MAX);
      return false;
    }
  }
  msg_buf* m = nullptr;
  if (!Get_buffer(POOL_TASK, &m)) {
    Pc_printf("ERROR unable to get buffer\n");
    return false;
  }
  // This program's own database-interface task runs the transfer with the
  // connected unit.
  Request_header(m, FILECMD_FROM_Velkor, DBIF_TASK_ID, this_unit_addr, cmd->cmdret);
  uint8_t* b = m->body;
  b[0] = cmd->code;
  b[1] = b[2] = b[3] = 0;
  size_t len = 4;
  for (int k = 0; k < (rename ? 2 : 1); k++) {
    memcpy(b + len, names[k].c_str(), names[k].size() + 1);
    len += names[k].size() + 1;
  }
  m->len = static_cast<uint16_t>(len);
  Route_message(m);
  return true;
}
