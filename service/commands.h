// The console command table: every command word, the role it is recognised
// in, and its procedure.
#pragma once
#include <cstdint>
#include <vector>

#include "slib/task_ids.h"
#include "slib/tok_reader.h"

enum : uint8_t { ROLE_BOTH = 0, ROLE_QX_ONLY = 1, ROLE_JX_ONLY = 2 };

typedef bool (*console_cmd_fn)(tok_reader* tok);

struct console_command {
  const char* word;  // exact word; null for a family matched by `family`
  bool (*family)(const char* word);
  uint8_t role;
  console_cmd_fn run;
};

// The command for an upper-cased word in the current role; null when none.
const console_command* Find_console_command(const char* word);

// HELP.
bool Cmd_HELP(tok_reader* tok);

// History (no help entry).
bool Cmd_HISTAUTOCONFIG(tok_reader* tok);

// Parameter access (GET and PUT families and their neighbours).
bool Is_get_family(const char* word);
bool Is_put_family(const char* word);
bool Cmd_GET_family(tok_reader* tok);
bool Cmd_PUT_family(tok_reader* tok);
bool Cmd_GETBP(tok_reader* tok);
bool Cmd_CHECKBP(tok_reader* tok);
bool Cmd_PIDX(tok_reader* tok);
bool Cmd_DIMLIST(tok_reader* tok);
bool Cmd_MON(tok_reader* tok);

// Files.
bool Cmd_TESTFILE(tok_reader* tok);
bool Cmd_STRIPCOMMENTS(tok_reader* tok);

// Developer tools: sources and phrase files written back from memory.
bool Cmd_SAVESCREEN(tok_reader* tok);
bool Cmd_SAVEPEG(tok_reader* tok);
bool Cmd_REWRITEPHRASESNEW(tok_reader* tok);
// Firmware image converters: chosen S-record and image files converted.
bool Cmd_CSI(tok_reader* tok);
bool Cmd_MOT(tok_reader* tok);
bool Cmd_CMOT(tok_reader* tok);

// Listings.
bool Cmd_SEARCH(tok_reader* tok);
bool Cmd_TESTPARAM(tok_reader* tok);

// Requests to a unit's database-interface task.
bool Cmd_READQX(tok_reader* tok);
bool Cmd_RUNQX(tok_reader* tok);
bool Cmd_SAVEPARAMS(tok_reader* tok);
bool Cmd_LOADPARAMS(tok_reader* tok);
bool Cmd_FILECMD(tok_reader* tok);
// Node point reads and writes; the command word tells ZMX from RTC.
bool Cmd_READZMX(tok_reader* tok);
bool Cmd_WRITEZMX(tok_reader* tok);

// Unit housekeeping.
bool Cmd_TIMEIT(tok_reader* tok);
bool Cmd_UNAUTH(tok_reader* tok);
bool Cmd_RESETQX(tok_reader* tok);
// Prints "MAC" and the unit's Ethernet address.
void Print_mac_address();

// Command files and programs.
bool Cmd_IMPORT(tok_reader* tok);
bool Cmd_EXEC(tok_reader* tok);
// Starts a program without waiting (argv[0] the program); a failed start is
// reported ("ERROR attempting ..."). 0, or the system's error number.
int Exec_program_reported(const std::vector<const char*>& argv);
bool Cmd_TEST(tok_reader* tok);

// Memory use of the database.
bool Cmd_DBMEM(tok_reader* tok);
bool Cmd_RGB(tok_reader* tok);
bool Cmd_PMEM(tok_reader* tok);
bool Cmd_PVAL(tok_reader* tok);
bool Cmd_BROWSEPARAM(tok_reader* tok);
bool Cmd_LISTPARAM(tok_reader* tok);
bool Cmd_LISTSCREEN(tok_reader* tok);

// The service screens: leaves them; prints the date code of their key sequence.
bool Cmd_CANCELALTMODE(tok_reader* tok);
bool Cmd_PASSQX(tok_reader* tok);

// The view output buffer.
bool Cmd_VIEW(tok_reader* tok);
bool Cmd_VIEWNUM(tok_reader* tok);
bool Cmd_VIEWSTR(tok_reader* tok);
// Whether a typed format holds exactly one conversion of the given letters
// (flags, width and precision allowed; "%%" anywhere).
bool View_format_ok(const char* fmt, const char* conversions);

// Tasks, timers, time and system.
// Start messages that move a control task from its start-up state (0 not
// started, 1 initialised, 2 running, 3 stopped) to running, or to stopped.
int Start_messages(uint8_t state);
int Stop_messages(uint8_t state);
void Send_start_messages(task_id task, int count);
bool Cmd_STARTR(tok_reader* tok);
bool Cmd_STOPR(tok_reader* tok);
bool Cmd_STARTH(tok_reader* tok);
bool Cmd_STOPH(tok_reader* tok);
bool Cmd_STARTL(tok_reader* tok);
bool Cmd_STOPL(tok_reader* tok);
bool Cmd_STARTB(tok_reader* tok);
bool Cmd_STOPB(tok_reader* tok);
bool Cmd_ALARM(tok_reader* tok);
bool Cmd_ALARMS(tok_reader* tok);
bool Cmd_ALARMZMX(tok_reader* tok);
bool Cmd_ALARMSOLVO(tok_reader* tok);
bool Cmd_ALARMRIVO(tok_reader* tok);
bool Cmd_ALARMB(tok_reader* tok);
bool Cmd_ALARMDM(tok_reader* tok);
bool Cmd_ALARMDC(tok_reader* tok);
bool Cmd_ALARMRTC(tok_reader* tok);
bool Cmd_ALARMCT(tok_reader* tok);
bool Cmd_ALARMCR(tok_reader* tok);
bool Cmd_FASTALGO(tok_reader* tok);
bool Cmd_GETSECONDS(tok_reader* tok);
bool Cmd_GETTIME(tok_reader* tok);
bool Cmd_STARTTIMER(tok_reader* tok);
bool Cmd_READTIMER(tok_reader* tok);
bool Cmd_STOPTIMER(tok_reader* tok);
bool Cmd_CLS(tok_reader* tok);
bool Cmd_CMDBUF(tok_reader* tok);
bool Cmd_LOGOFF(tok_reader* tok);
// SIM: drives the simulated board windows (not in HELP).
bool Cmd_SIM(tok_reader* tok);
bool Cmd_DEFMAP(tok_reader* tok);
bool Cmd_GARBAGECOLLECT(tok_reader* tok);
bool Cmd_INI(tok_reader* tok);
bool Cmd_VARS(tok_reader* tok);

// Stand-ins for the host's windows (not in HELP).
bool Cmd_SCREEN(tok_reader* tok);
bool Cmd_KEY(tok_reader* tok);
bool Cmd_WAIT(tok_reader* tok);
bool Cmd_MENU(tok_reader* tok);
bool Cmd_DIALOG(tok_reader* tok);

// The stored database image.
bool Cmd_SAVERAM(tok_reader* tok);
bool Cmd_KILLRAM(tok_reader* tok);
bool Cmd_SQX(tok_reader* tok);

// The test timer of STARTTIMER (console_state.test_timer_id).
void Test_timer_expired(int id);
