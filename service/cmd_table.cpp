// The console command table in dispatch order, and HELP.
#include <strings.h>

#include <cstring>
#include <string>

#include "platform/log.h"
#include "service/commands.h"
#include "service/font_tables.h"
#include "service/icon_convert.h"
#include "service/session.h"
#include "service/xref.h"
#include "slib/tasks.h"

namespace {

// Maps a typed console word to the procedure that runs it and prints the help texts, both narrowed
// to what the current unit type may use. Two tables built into the program drive it: one pairs
// words or family matchers with procedures, the other holds the help lines. Find_console_command
// scans the first and Cmd_HELP the second, and both pass each entry's role through Role_allows, so
// one build serves both unit types. The tables are linked only by the spelling of the words, so a
// new command needs a row in each to be both runnable and documented. Cmd_HELP also looks words up
// in the command table, to name those of the initial command history that have no usable entry.
bool Is_help(const char* w) { return strcmp(w, "?") == 0 || strcmp(w, "HELP") == 0; }

// Dispatch order: where words overlap (the GET and PUT families are matched by
// prefix and length) the first entry that matches runs.
const console_command commands[] = {
    {nullptr, Is_help, ROLE_BOTH, Cmd_HELP},
    {"SAVERAM", nullptr, ROLE_BOTH, Cmd_SAVERAM},
    {"KILLRAM", nullptr, ROLE_BOTH, Cmd_KILLRAM},
    {"TEST", nullptr, ROLE_BOTH, Cmd_TEST},
    {"TESTFILE", nullptr, ROLE_BOTH, Cmd_TESTFILE},
    {"TESTPARAM", nullptr, ROLE_BOTH, Cmd_TESTPARAM},
    {"FILECMD", nullptr, ROLE_BOTH, Cmd_FILECMD},
    {"EXEC", nullptr, ROLE_BOTH, Cmd_EXEC},
    {"MON", nullptr, ROLE_BOTH, Cmd_MON},
    {"READZMX", nullptr, ROLE_JX_ONLY, Cmd_READZMX},
    {"READRTC", nullptr, ROLE_JX_ONLY, Cmd_READZMX},
    {"WRITEZMX", nullptr, ROLE_JX_ONLY, Cmd_WRITEZMX},
    {"WRITERTC", nullptr, ROLE_JX_ONLY, Cmd_WRITEZMX},
    {"STOPR", nullptr, ROLE_QX_ONLY, Cmd_STOPR},
    {"STARTR", nullptr, ROLE_QX_ONLY, Cmd_STARTR},
    {"STOPH", nullptr, ROLE_QX_ONLY, Cmd_STOPH},
    {"STARTH", nullptr, ROLE_QX_ONLY, Cmd_STARTH},
    {"STOPL", nullptr, ROLE_QX_ONLY, Cmd_STOPL},
    {"STARTL", nullptr, ROLE_QX_ONLY, Cmd_STARTL},
    {"STOPB", nullptr, ROLE_QX_ONLY, Cmd_STOPB},
    {"STARTB", nullptr, ROLE_QX_ONLY, Cmd_STARTB},
    {"FASTALGO", nullptr, ROLE_QX_ONLY, Cmd_FASTALGO},
    {"ALARM", nullptr, ROLE_QX_ONLY, Cmd_ALARM},
    {"ALARMS", nullptr, ROLE_QX_ONLY, Cmd_ALARMS},
    {"ALARMZMX", nullptr, ROLE_QX_ONLY, Cmd_ALARMZMX},
    {"ALARMSOLVO", nullptr, ROLE_QX_ONLY, Cmd_ALARMSOLVO},
    {"ALARMRIVO", nullptr, ROLE_QX_ONLY, Cmd_ALARMRIVO},
    {"ALARMB", nullptr, ROLE_QX_ONLY, Cmd_ALARMB},
    {"ALARMDM", nullptr, ROLE_QX_ONLY, Cmd_ALARMDM},
    {"ALARMDC", nullptr, ROLE_QX_ONLY, Cmd_ALARMDC},
    {"ALARMRTC", nullptr, ROLE_QX_ONLY, Cmd_ALARMRTC},
    {"ALARMCT", nullptr, ROLE_QX_ONLY, Cmd_ALARMCT},
    {"ALARMCR", nullptr, ROLE_QX_ONLY, Cmd_ALARMCR},
    {"CMDBUF", nullptr, ROLE_BOTH, Cmd_CMDBUF},
    {"UNAUTH", nullptr, ROLE_BOTH, Cmd_UNAUTH},
    {"CLS", nullptr, ROLE_BOTH, Cmd_CLS},
    {"PASSQX", nullptr, ROLE_BOTH, Cmd_PASSQX},
    {"RESETQX", nullptr, ROLE_BOTH, Cmd_RESETQX},
    {"VARS", nullptr, ROLE_BOTH, Cmd_VARS},
    {"LOADPARAMS", nullptr, ROLE_BOTH, Cmd_LOADPARAMS},
    {"SAVEPARAMS", nullptr, ROLE_BOTH, Cmd_SAVEPARAMS},
    {"READQX", nullptr, ROLE_BOTH, Cmd_READQX},
    {"RUNQX", nullptr, ROLE_BOTH, Cmd_RUNQX},
    {"IMPORT", nullptr, ROLE_BOTH, Cmd_IMPORT},
    {"TIMEIT", nullptr, ROLE_BOTH, Cmd_TIMEIT},
    {"GETSECONDS", nullptr, ROLE_BOTH, Cmd_GETSECONDS},
    {"GETTIME", nullptr, ROLE_BOTH, Cmd_GETTIME},
    {"DBMEM", nullptr, ROLE_BOTH, Cmd_DBMEM},
    {"RGB", nullptr, ROLE_BOTH, Cmd_RGB},
    {"DIMLIST", nullptr, ROLE_BOTH, Cmd_DIMLIST},
    {"CANCELALTMODE", nullptr, ROLE_BOTH, Cmd_CANCELALTMODE},
    {"CHECKBP", nullptr, ROLE_BOTH, Cmd_CHECKBP},
    {nullptr, Is_get_family, ROLE_BOTH, Cmd_GET_family},
    {"GETBP", nullptr, ROLE_BOTH, Cmd_GETBP},
    {nullptr, Is_put_family, ROLE_BOTH, Cmd_PUT_family},
    {"STARTTIMER", nullptr, ROLE_BOTH, Cmd_STARTTIMER},
    {"READTIMER", nullptr, ROLE_BOTH, Cmd_READTIMER},
    {"STOPTIMER", nullptr, ROLE_BOTH, Cmd_STOPTIMER},
    {"PIDX", nullptr, ROLE_BOTH, Cmd_PIDX},
    {"VIEWNUM", nullptr, ROLE_BOTH, Cmd_VIEWNUM},
    {"VIEWSTR", nullptr, ROLE_BOTH, Cmd_VIEWSTR},
    {"VIEW", nullptr, ROLE_BOTH, Cmd_VIEW},
    {"BROWSEPARAM", nullptr, ROLE_BOTH, Cmd_BROWSEPARAM},
    {"LISTPARAM", nullptr, ROLE_BOTH, Cmd_LISTPARAM},
    {"LISTSCREEN", nullptr, ROLE_BOTH, Cmd_LISTSCREEN},
    {"PVAL", nullptr, ROLE_BOTH, Cmd_PVAL},
    {"PMEM", nullptr, ROLE_BOTH, Cmd_PMEM},
    {"DBTXT", nullptr, ROLE_BOTH, Cmd_DBTXT},
    {"SEARCH", nullptr, ROLE_BOTH, Cmd_SEARCH},
    {"PHRTXT", nullptr, ROLE_BOTH, Cmd_PHRTXT},
    {"SQX", nullptr, ROLE_BOTH, Cmd_SQX},
    {"BMP2BMP", nullptr, ROLE_BOTH, Cmd_BMP2BMP},
    {"BMP2ICODATA", nullptr, ROLE_BOTH, Cmd_BMP2ICODATA},
    {"ICON2BMP", nullptr, ROLE_BOTH, Cmd_ICON2BMP},
    {"S1ICON2BMP", nullptr, ROLE_BOTH, Cmd_S1ICON2BMP},
    {"S1_ASCII", nullptr, ROLE_BOTH, Cmd_S1_ASCII},
    {"L1_ASCII", nullptr, ROLE_BOTH, Cmd_L1_ASCII},
    {"L1_ASIAN", nullptr, ROLE_BOTH, Cmd_L1_ASIAN},
    {"FONT_FILTER", nullptr, ROLE_BOTH, Cmd_FONT_FILTER},
    {"INI", nullptr, ROLE_BOTH, Cmd_INI},
    {"REWRITEPHRASESNEW", nullptr, ROLE_BOTH, Cmd_REWRITEPHRASESNEW},
    {"SAVESCREEN", nullptr, ROLE_BOTH, Cmd_SAVESCREEN},
    {"SAVEPEG", nullptr, ROLE_BOTH, Cmd_SAVEPEG},
    {"STRIPCOMMENTS", nullptr, ROLE_BOTH, Cmd_STRIPCOMMENTS},
    {"HISTAUTOCONFIG", nullptr, ROLE_BOTH, Cmd_HISTAUTOCONFIG},
    {"GARBAGECOLLECT", nullptr, ROLE_BOTH, Cmd_GARBAGECOLLECT},
    {"CSI", nullptr, ROLE_BOTH, Cmd_CSI},
    {"MOT", nullptr, ROLE_BOTH, Cmd_MOT},
    {"CMOT", nullptr, ROLE_BOTH, Cmd_CMOT},
    {"SCREEN", nullptr, ROLE_BOTH, Cmd_SCREEN},
    {"KEY", nullptr, ROLE_BOTH, Cmd_KEY},
    {"WAIT", nullptr, ROLE_BOTH, Cmd_WAIT},
    {"MENU", nullptr, ROLE_BOTH, Cmd_MENU},
    {"DIALOG", nullptr, ROLE_BOTH, Cmd_DIALOG},
    {"LOGOFF", nullptr, ROLE_BOTH, Cmd_LOGOFF},
    {"SIM", nullptr, ROLE_QX_ONLY, Cmd_SIM},
    {"DEFMAP", nullptr, ROLE_BOTH, Cmd_DEFMAP},
};

// Reads unit_type on each call instead of filtering the tables once, so lookup and help follow the
// type that is set at that moment. With unit_type at JX, READZMX passes, STOPR is refused and CLS
// passes.
bool Role_allows(uint8_t role) {
  if (role == ROLE_QX_ONLY) return unit_type == QX;
  if (role == ROLE_JX_ONLY) return unit_type == JX;
  // ROLE_BOTH ends here, and so would a role value added to the enum without a test of its own
  // above: it would be allowed on every unit.
  return true;
}

// Help entries in help order: the first line, then continuation lines.
struct help_entry {
  // Decides only whether HELP shows the entry, not whether the command runs; that is the role in
  // the command table. The two may differ: FILECMD is shown on a JX only, while its command row
  // accepts both types.
  uint8_t role;
  // Slots that an entry doesn't fill are null, and the printing loops skip them. BMP2BMP uses all
  // 12, so there is no closing null to rely on and a loop must stop at the array's end. A
  // thirteenth line doesn't compile until the size is raised.
  const char* lines[12];
};
// HELP without a word prints the entries in exactly this order, so a new one goes where it should
// appear on the screen. The first line of an entry must begin with the command word, with at most
// a bracketed prefix and suffix around it, because Help_names takes the word from there. Two
// entries may share a word, as the two for DIMLIST do, and are then printed together.
const help_entry help_entries[] = {
    {ROLE_QX_ONLY, {"ALARM       alm_index dim1 dim2 dim3 val (send test alarm)"}},
    {ROLE_QX_ONLY, {"ALARMZMX     fcode address status (send test Mirex alarm)"}},
    {ROLE_QX_ONLY, {"ALARMB      bpidx flags (send test Bitzer alarm)"}},
    {ROLE_QX_ONLY, {"ALARMRIVO    bpidx num status (send test Rivo alarm)"}},
    {ROLE_QX_ONLY, {"ALARMSOLVO    bpidx num status (send test Solvo alarm)"}},
    {ROLE_QX_ONLY, {"ALARMDM     bpidx flags snsr (send test Rozeva Ziduri alarm)"}},
    {ROLE_QX_ONLY, {"ALARMDC     bpidx flags snsr (send test DCU alarm)"}},
    {ROLE_QX_ONLY, {"ALARMRTC    address alarmcode status val(send test RTC alarm)"}},
    {ROLE_QX_ONLY, {"ALARMCT     bpidx flags (send test Rezirizar alarm)"}},
    {ROLE_QX_ONLY, {"ALARMCR     bpidx flags (send test Carrier alarm)"}},
    {ROLE_QX_ONLY, {"ALARMS      alm_index dim1 dim2 dim3 val (send test sys-alarm)"}},
    {ROLE_BOTH,
     {"BMP2BMP     dest  w  h  source(s)  (save .bmp(s) as an ZOV compatible .bmp)",
      "            dest = destination .bmp filename, for ZOV compatible icon(s)",
      "            w    = width  (number of char cells wide, per icon)",
      "            h    = height (number of char cells high, per icon)",
      "            source(s) = 1 or more source .bmp filenames",
      "              - if multiple sources, dest icons are stacked vertically",
      "              - colors are converted to our std ZOV palette, as needed",
      "              - format is based on 1st 2 chars of dest filename:",
      "                  's1' = Small 1-bpp (320x240,   2 colors)",
      "                  's4' = Small 4-bpp (320x240,  16 colors)",
      "                  'l1' = Large 1-bpp (640x480,   2 colors)",
      "                  'l8' = Large 8-bpp (640x480, 256 colors)"}},
    {ROLE_BOTH, {"BMP2ICODATA    (save icodata ../Bmp/*.bmp files as ../Mmi/icodata.h)"}},
    {ROLE_BOTH, {"BROWSEPARAM    (display data for param selected in param browser)"}},
    {ROLE_BOTH, {"CANCELALTMODE  (call MMI function Cancel_alt_mode)"}},
    {ROLE_BOTH, {"CHECKBP     param_num  dimension_info.."}},
    {ROLE_BOTH, {"CLS        (clear all text in session window)"}},
    {ROLE_BOTH, {"CMDBUF     (display command buffer list)"}},
    {ROLE_BOTH, {"CMOT        [filename]  (create Compressed Mot (.cmot) S-record file)"}},
    {ROLE_BOTH, {"CSI         [filename]  (create Compressed Software Image (.csi) file)"}},
    {ROLE_BOTH, {"DBMEM      (display database memory usage)"}},
    {ROLE_BOTH, {"DBTXT      (create ../Database/db.txt param usage info file)"}},
    {ROLE_BOTH, {"DIMLIST     dimension_name  new_dimension_index"}},
    {ROLE_BOTH, {"DIMLIST  PRINT  [dimension_name]"}},
    {ROLE_BOTH, {"EXEC        filepath  [arg(s)]  (execute an external program)"}},
    {ROLE_QX_ONLY, {"FASTALGO   (set control algo timing to 1 second interval)"}},
    {ROLE_JX_ONLY,
     {"FILECMD     [READ | WRITE | DELETE | DIR | RENAME]  [filename]  [filename]",
      "            (the JX database path is used for PC files)"}},
    {ROLE_BOTH, {"FONT_FILTER (create ../makevelkor/fontfilt.txt for PEG font capture app.)"}},
    {ROLE_BOTH, {"GARBAGECOLLECT  (do DB Heap Garbage Collection)"}},
    {ROLE_BOTH,
     {"[A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..",
      "or   GET[F]VAL           param_num  dimension_info.."}},
    {ROLE_BOTH, {"GETBP       node_type [search_tag_fmt][0_to_10_numeric_args..]"}},
    {ROLE_BOTH, {"GETSECONDS  [MO DY CNYR  HR MN SX] (else current time)"}},
    {ROLE_BOTH, {"GETTIME     [num-seconds-since-1970] (else current time)"}},
    {ROLE_BOTH, {"HELP or ?  [command]  (this help screen, or the entry of one command)"}},
    {ROLE_BOTH,
     {"ICON2BMP    iconname  (save icon bitmap array as ../Bmp/[iconname].bmp)",
      "            iconname must be of form [s1|s4|l1|l8]_[icon]"}},
    {ROLE_BOTH, {"IMPORT      filename  (import from file; default dir is \"./\")"}},
    {ROLE_BOTH,
     {"INI         key[=][newvalue]  (set or view .INI value on the fly)",
      "            key: h320, h640, TendRight, TendBottom, w320, w640"}},
    {ROLE_BOTH,
     {"KEY         key..  (press panel keys, each handled before the next)",
      "            \"text\": types its characters (KEY \"5\" types the digit 5)",
      "            a bare number is a key code: KEY 5 posts code 5, not the digit",
      "            names: F1-F9 F11 F12 ENTER ESC END HOME PGUP PGDN PM PREV NEXT",
      "                   UP DOWN LEFT RIGHT TAB STAB BKSP DEL INS CUT COPY PASTE",
      "            [SHIFT-]CLICK:row:col, [SHIFT-]RCLICK:row:col  (mouse)"}},
    {ROLE_BOTH, {"KILLRAM    (delete WINQX.RAM database file)"}},
    {ROLE_BOTH, {"L1_ASCII   (create ../win/l1_ascii.tmp for charset.h, from font/size)"}},
    {ROLE_BOTH, {"L1_ASIAN   (create ../win/l1_asian.tmp for charset.h, from font/size)"}},
    {ROLE_BOTH, {"LISTPARAM  (list starting at param selected in param browser)"}},
    {ROLE_BOTH, {"LISTSCREEN (list starting at screen selected in screen browser)"}},
    {ROLE_BOTH, {"LOADPARAMS  [Velkor]  (load parameter(s) to DB from file params.pqx)"}},
    {ROLE_BOTH, {"LOGOFF     (exit the application)"}},
    {ROLE_BOTH, {"MON         level [ALL | param_list..]"}},
    {ROLE_BOTH, {"MOT         [filename]  (create Motorola (.mot) S-record file)"}},
    {ROLE_BOTH, {"PHRTXT     (create ../Mmi/phr.txt phrase usage info file)"}},
    {ROLE_BOTH, {"PIDX        param_num (print index for param_num)"}},
    {ROLE_BOTH,
     {"PMEM        [filename]  (write parameter memory info to file)",
      "                        (default filename is \"./pmem.txt\""}},
    {ROLE_BOTH,
     {"   [GL|QX]PUT[B|W|F|T|I|S|A]  param_num  dimen_info.. = value(s)",
      "or [GL|QX]PUT[F]VAL           param_num  dimen_info.. = value",
      "or         FORCEVAL           param_num  dimen_info.. = value",
      "or        PUTDEFAULT          param_num  dimen_info.."}},
    {ROLE_BOTH,
     {"PVAL        param_range  [hdr_cols]  [outfile]  (dump param vals)",
      "              - param_range: \"nnnn\" or \"nnnn-nnnn\" or pnumfile",
      "                (pnumfile contains parameter numbers, one per row)",
      "              - hdr_cols:    row 1 cols to show (0-40; default=40)",
      "              - outfile:     default is \"./pval.txt\"",
      "                (dumped text is appended if outfile already exists)"}},
    {ROLE_JX_ONLY,
     {"READQX      [ address ]  param_num(s)..",
      "            - parameter numbers must be between 1000 and 9999",
      "            - \"xxxx THRU yyyy\" sub-series requests are allowed",
      "            - only is.local & is.independent params will actually be read",
      "              (but all parm_.. and [PARAM] parameters will be ignored)",
      "            Example:  READQX  4900  THRU  4999"}},
    {ROLE_JX_ONLY, {"READZMX     address  param1  [ param2 .. param22 ]"}},
    {ROLE_JX_ONLY, {"READRTC     address  param1  [ param2 .. param22 ]"}},
    {ROLE_BOTH, {"READTIMER  (read  test timer)"}},
    {ROLE_BOTH, {"RESETQX     [A|B]  (reset Velkor; optionally force reboot into App|BootVelkor)"}},
    {ROLE_BOTH, {"REWRITEPHRASESNEW  (rewrite commentless phrases.new from memory phrases)"}},
    {ROLE_BOTH,
     {"RGB         Red#  Green#  Blue#  ScrnAttr",
      "            ScrnAttr: BGMMI, BGALT, FGMMI, FGALT"}},
    {ROLE_BOTH,
     {"RUNQX       command [args..]",
      "            Ex: RUNQX READHIST 598 12  (get hist pages 598-600,2001-2009)"}},
    {ROLE_BOTH, {"S1_ASCII   (create ../win/s1_ascii.tmp for charset.h, from font/size)"}},
    {ROLE_BOTH,
     {"S1ICON2BMP  iconname  (convert S1 icon and save as ../Bmp/[iconname].bmp)",
      "            iconname must be of form [s1|s4|l1|l8]_[icon]"}},
    {ROLE_BOTH, {"SQX        (print info about .SQX files)"}},
    {ROLE_BOTH,
     {"SAVEPARAMS  [ Velkor ]  param_num(s)..",
      "            - parameter numbers must be between 1000 and 9999",
      "            - \"xxxx THRU yyyy\" sub-series requests are allowed",
      "            - non-existent pnums are ignored",
      "            - saves parameter(s) from DB to file params.pqx",
      "            Example:  SAVEPARAMS  9000  THRU  9156"}},
    {ROLE_BOTH, {"SAVERAM    (save non-Runtime DB to WINQX.RAM; loads at WINQX startup)"}},
    {ROLE_BOTH,
     {"SAVESCREEN  [nn-nnnn | ALL]  [.ext]  [\"gen_by\"]",
      "            saves screen source code to ..\\mmi\\nn-nnnn.ext",
      "            default is current RAM screen",
      "            default output filename extension (.ext) is .tmp",
      "            default to original .scr \"generated by ..\" text",
      "            Example:  SAVESCREEN  00-0001  .bak  \"Zud AD 000.740\""}},
    {ROLE_BOTH,
     {"SAVEPEG     [nn-nnnn | ALL]  [.ext]  [\"gen_by\"]",
      "            saves screen source code to ..\\mmi\\nn-nnnn.ext in PEG format",
      "            default is current RAM screen",
      "            default output filename extension (.ext) is .tmp",
      "            default to original .scr \"generated by ..\" text",
      "            Example:  SAVEPEG  00-0001  .bak  \"Zud AD 000.740\""}},
    {ROLE_BOTH, {"SEARCH s   (search for string 's' in database names)"}},
    {ROLE_QX_ONLY, {"STARTB     (start bool task)"}},
    {ROLE_QX_ONLY, {"STARTH     (start hvac task)"}},
    {ROLE_QX_ONLY, {"STARTL     (start lighting task)"}},
    {ROLE_QX_ONLY, {"STARTR     (start refrigeration task)"}},
    {ROLE_BOTH, {"STARTTIMER  1/10 seconds (start test timer)"}},
    {ROLE_QX_ONLY, {"STOPB      (stop bool task)"}},
    {ROLE_QX_ONLY, {"STOPH      (stop hvac task)"}},
    {ROLE_QX_ONLY, {"STOPL      (stop lighting task)"}},
    {ROLE_QX_ONLY, {"STOPR      (stop refrigeration task)"}},
    {ROLE_BOTH, {"STOPTIMER  (stop test timer)"}},
    {ROLE_BOTH, {"STRIPCOMMENTS  [oldfile]  [newfile]  (remove all comments)"}},
    {ROLE_BOTH, {"TEST        ...       (test code)"}},
    {ROLE_BOTH, {"TESTFILE    [filepath] ...  (test file filter code)"}},
    {ROLE_BOTH, {"TESTPARAM   [min_pnum  [max_pnum]]   (test parameter filter code)"}},
    {ROLE_BOTH, {"TIMEIT     (time some code)"}},
    {ROLE_BOTH, {"UNAUTH     (reset authorization of all users on this unit)"}},
    {ROLE_BOTH, {"VARS       (display system vars)"}},
    {ROLE_BOTH, {"VIEW       (display View Output Buffer)"}},
    {ROLE_BOTH, {"VIEWNUM     row col fmtstr [int]('_'=>' ', '|'=>'\\n')"}},
    {ROLE_BOTH, {"VIEWSTR     row col fmtstr [str]('_'=>' ', '|'=>'\\n')"}},
    {ROLE_BOTH, {"WAIT        seconds  (let that much unit time pass)"}},
    {ROLE_JX_ONLY, {"WRITEZMX    address  param_num  =  value"}},
    {ROLE_JX_ONLY, {"WRITERTC    address  param_num  =  value"}},
};

}  // namespace

// A linear scan that returns a pointer into the static table, so the result stays valid for the
// whole run and must not be freed. The comparison is case-sensitive, which is why the word has to
// arrive in upper case: "cls" finds nothing where "CLS" does. The word must not be null.
const console_command* Find_console_command(const char* word) {
  for (const console_command& c : commands) {
    // An entry for the other unit type is passed over as if it were not there and the scan goes
    // on. The same word could therefore have one row per role, each with its own procedure.
    if (!Role_allows(c.role)) continue;
    // Each row sets either the word or the family function and leaves the other null; a row with
    // both null would call through a null pointer here. Since the first hit wins, GETSECONDS and
    // GETTIME stand ahead of the GET family row and can't be taken by it, while GETBP stands
    // behind it and is reached only if Is_get_family turns that word down.
    if (c.word ? strcmp(c.word, word) == 0 : c.family(word)) return &c;
  }
  // Unknown words and words reserved for the other unit type both end here and can't be told apart
  // by the caller, who must test for null before using the run member.
  return nullptr;
}

namespace {

// Whether an entry is that of the command word: its first word without an
// optional "[..]" prefix and "[..]" suffix ("PUT" finds "[GL|QX]PUT[..]").
bool Help_names(const help_entry& e, const std::string& word) {
  // Only the first line is examined, so names that appear in continuation lines, such as FORCEVAL
  // in the PUT entry, don't find their entry. The text is copied because the steps below cut it
  // down while the table is const. The first line must not be null.
  std::string first = e.lines[0];
  // The PUT entry is indented to line up with its continuation lines. Without this step the search
  // for a blank below would stop at position 0 and leave an empty word.
  first.erase(0, first.find_first_not_of(' '));
  // Keeps everything up to the first blank, or the whole text if there is none. A bracketed prefix
  // or suffix must therefore contain no blanks, or it would be cut in the middle.
  first = first.substr(0, first.find(' '));
  // Takes off the prefix before the suffix is looked for, since both begin with the same bracket.
  // "[GL|QX]PUT[B|W|F|T|I|S|A]" becomes "PUT[B|W|F|T|I|S|A]" here.
  if (!first.empty() && first[0] == '[' && first.find(']') != std::string::npos)
    first.erase(0, first.find(']') + 1);
  // Cuts at the next opening bracket, turning "PUT[B|W|F|T|I|S|A]" into "PUT"; a word without one,
  // such as "CLS", is kept whole. If a prefix had no closing bracket it would still be in place,
  // and the cut would leave nothing.
  first = first.substr(0, first.find('['));
  // The empty test keeps a line that yielded no word from matching an empty argument. Otherwise
  // the whole word must agree, ignoring case: "alarm" finds ALARM but not ALARMS, and a family is
  // found by its bare name, so "GET" matches where "GETB" doesn't.
  return !first.empty() && strcasecmp(first.c_str(), word.c_str()) == 0;
}

}  // namespace

// With a word it prints the matching entries and nothing else; without one it prints the full
// list, the notes and the closing rule. It returns false only when a word was given and no entry
// shown on this unit type has that name.
bool Cmd_HELP(tok_reader* tok) {
  // A null reader is accepted and counts as no word, which gives the full list. The token is
  // copied into a string, so it no longer depends on the reader's storage.
  const std::string word = tok ? Tok_next(tok) : "";
  if (!word.empty()) {
    bool found = false;
    for (const help_entry& e : help_entries) {
      // The role is tested here too, so asking a JX about STOPR ends in the error below and not in
      // help for a command it can't run. The loop doesn't stop at the first match: HELP DIMLIST
      // has to print both of its entries.
      if (!Role_allows(e.role) || !Help_names(e, word)) continue;
      // Walks all 12 slots and skips the null ones. The text goes through "%s" so that a percent
      // sign in a help line would be printed and not taken as a conversion.
      for (const char* line : e.lines)
        if (line) Pc_printf("%s\n", line);
      found = true;
    }
    // The verdict comes from the help entries, not from the command table. A command that has no
    // entry, such as SIM, gets this message although its row in the command table can still run
    // it.
    if (!found) Pc_printf("ERROR: HELP %s: no such command\n", word.c_str());
    return found;
  }
  Pc_printf("SESSION COMMANDS ------------------------------------------------------------\n\n");
  for (const help_entry& e : help_entries) {
    // Leaves out whole entries with their continuation lines, so the list on a QX has the ALARM
    // and STOP commands and the one on a JX has READZMX and WRITEZMX instead.
    if (!Role_allows(e.role)) continue;
    for (const char* line : e.lines)
      if (line) Pc_printf("%s\n", line);
  }
  // This text is itself the format string, unlike the help lines above, so a percent sign added to
  // it must be doubled.
  Pc_printf(
      "\nNOTES:\nArrays require an input per byte of the array to be PUT.\n"
      "If there are less input values on the command line than there are elements\n"
      "to be filled, the final input value will be replicated the rest of the way.\n"
      "If there are no input values, nothing will be written (error msg pops up).\n");
  // The command buffer starts with words of commands this build may not have.
  std::string missing;
  // Empty slots of the history are skipped. The others are looked up whole and case-sensitively,
  // so a slot holding a word plus arguments would count as missing. The lookup also applies the
  // role, so a word that only the other unit type knows is listed as well, and a word held twice
  // is listed twice. The separator goes in front of each word but the first, giving "X, Y" with no
  // trailing comma. This loop's variable hides the outer one of the same name, which is empty at
  // this point.
  for (const char* word : initial_cmd_history)
    if (word[0] && !Find_console_command(word))
      missing += std::string(missing.empty() ? "" : ", ") + word;
  // The line is left out altogether when every history word was found, so there is no heading with
  // an empty list after it.
  if (!missing.empty())
    Pc_printf("Not available in this build (named in the command buffer): %s\n", missing.c_str());
  Pc_printf("-----------------------------------------------------------------------------\n\n");
  return true;
}
