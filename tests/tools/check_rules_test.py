#!/usr/bin/env python3
"""The house's rule checks on small trees of their own: each refuses its
faults (one of the findings they were written for, put back) and passes the
clean tree."""
import os
import shutil
import sys
import tempfile

from tool_runs import compile_object, run_tool

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
LAYERS = "slib:\nDatabase: slib\nlo: slib\nhi: lo\n  hi/base:\n  hi/edit: base\n  hi/core: base edit\n" \
         "service: lo hi\n"

# ---- check-globals ---------------------------------------------------------------
GLOBALS_CLEAN = {
    "lo/a.h": "#pragma once\n#include <cstdint>\nextern const int K;\n"
              "extern const char* const names[2];\nextern const int table[7 * 7];\n"
              "extern int A(int x);\nstruct rec { int n; };\nextern rec lo_state;\n",
    "hi/core/s.h": "#pragma once\nextern int counts[3], other;\n",
    "tools/globals-allowed.txt": "# comment\nlo/a.h lo_state state: the folder's record\n"
                                 "hi/core/s.h 2 flat: two loose counters\n",
}
GLOBALS_FAULTS = [
    ("a plain flag in a header", {"hi/edit/g.h": "#pragma once\nextern uint8_t ask_upload;\n"},
     "hi/edit/g.h:2: exports the mutable global ask_upload"),
    ("a flag among several names", {"hi/edit/g.h": "extern const int a; extern int x, y[2];\n"},
     "exports the mutable global y"),
    ("an inline variable", {"hi/edit/g.h": "inline int shared_count = 0;\n"},
     "exports the mutable global shared_count"),
    ("a hook", {"hi/edit/g.h": "extern void (*trace)(int step);\n"},
     "exports the mutable global trace"),
    ("a mutable pointer to const text", {"hi/edit/g.h": "extern const char* text_end;\n"},
     "exports the mutable global text_end"),
    ("a listed global gone", {"lo/a.h": "#pragma once\n"}, "no longer exports lo_state"),
    ("one loose global more than counted",
     {"hi/core/s.h": "#pragma once\nextern int counts[3], other, third;\n"},
     "exports 3 loose mutable globals (counts, other, third)"),
    ("a count above what is left", {"hi/core/s.h": "#pragma once\nextern int counts[3];\n"},
     "lower the count to 1"),
    ("a line without its reason",
     {"tools/globals-allowed.txt": "lo/a.h lo_state state:\nhi/core/s.h 2 flat: two\n"},
     "expected '<header> <name> <kind>: <reason>'"),
]

# ---- check-decls -----------------------------------------------------------------
DECLS_CLEAN = {
    "lo/a.h": "#pragma once\nint A();\ninline int Twice() { return 2 * A(); }\n"
              "struct s { int M(); };\nnamespace ns {\nint N(int);\n}\n",
    "lo/a.cpp": '#include "lo/a.h"\nint A() { return 1; }\nint s::M() { return 0; }\n'
                "namespace ns {\nint N(int x) { return x; }\n}\n",
    "hi/core/c.h": "#pragma once\nvoid C(int);\nvoid (*hook)(int);\n",
    "hi/core/c.cpp": '#include "hi/core/c.h"\nvoid C(int) {}\n',
}
DECLS_FAULTS = [
    ("a core header's function defined in edit",
     {"hi/core/c.h": "#pragma once\nvoid C(int);\nvoid Get_value(int);\n",
      "hi/edit/v.cpp": "void Get_value(int) {}\n"},
     "hi/core/c.h:3: declares Get_value, which hi/core/ does not define (hi/edit/v.cpp does)"),
    ("an engine header's function defined in another folder",
     {"lo/b.h": "#pragma once\nint Level();\n", "hi/base/l.cpp": "int Level() { return 0; }\n"},
     "lo/b.h:2: declares Level, which lo/ does not define (hi/base/l.cpp does)"),
    ("a declaration defined nowhere", {"lo/b.h": "#pragma once\nint Gone(const char* prefix);\n"},
     "declares Gone, which nothing defines"),
]

# ---- check-vocabulary ------------------------------------------------------------
VOCAB_CLEAN = {
    "layers.txt": LAYERS + "Mmi: slib lo\nwin: Mmi\n",
    "Mmi/screens/00-0001.scr": "", "Mmi/screens/01-0201.scr": "", "Mmi/screens/04-1115.scr": "",
    "Mmi/screens/09-0355.scr": "",
    # Numbers that are screens' but mean something else, or are no screen's,
    # and a folder below the screens.
    "Mmi/act/pages.cpp": '#include "Mmi/mmi_ids.h"\n'
                         "constexpr int CIRCUIT_SP1 = 10201;  // 90355\n"
                         "constexpr int32_t rate_secs[4] = {3600, 10201, 21600, 86400};\n"
                         "bool Web(int s) { return Shown() == SCR_09_0355 || Screen_number(s) == 2; }\n"
                         'const char* T() { return "90355"; }\nint E() { return -10201 + 20355; }\n',
    "lo/codes.cpp": "bool F(int s) { return s == 90355; }\n",
    "slib/node_msgs.h": "#pragma once\nenum : unsigned short {\n  FC_RT = 254,\n"
                        "  FC_EM = 849,  // meters\n};\n",
    "slib/pc_link_msgs.h": "#pragma once\nenum : unsigned short { GLPUT = 824 };\n",
    "slib/task_ids.h": "#pragma once\nconstexpr int FIRST_TASK_ID = 200;\n"
                       "constexpr int DBIF_TASK_ID = 200;\nconstexpr int MMIT_TASK_ID = 201;\n"
                       "constexpr int REFR_TASK_ID = 205, ALARM_TASK_ID = 209;\n",
    "slib/pool.cpp": "int Pool_of(int task) { return task == 209 ? 2 : 1; }\n",
    "lo/send.cpp": '#include "slib/node_msgs.h"\n#include "slib/task_ids.h"\n'
                   "void Send(int node) {\n  Msg_data_header(m, FC_RT, node * 256 + MMIT_TASK_ID);\n"
                   "  if (m->fc == FC_EM) m->fc = 0;\n  Free_buffer(m, MMIT_TASK_ID);\n}\n"
                   "int Task_slots() { return 24; }\nint Width(int sender) { return sender + 210; }\n"
                   "void Drop(msg_buf* m, int n) { Free_buffer(m, n); Resize(m, 210); }\n"
                   "void Grow(int task_count, int owner);\n"
                   "void G(int s) { Grow(210, s ? MMIT_TASK_ID : 0); }\n",
    "Database/parms/bptypes.def": "# type | name | ...\n0|OI|D|99\n2|SI|A|99\n13|DC|N|99\n"
                                  "16|GN|N|199\n17|--|-|0\n20|RCO|N|99\n21|CTL|N|199\n",
    "lo/points.cpp": '#include "slib/point_types.h"\n'
                     "constexpr int GN_PTYPE = PT_GN;\nconstexpr int PV_PTYPE = 4;  // a field\n"
                     "constexpr int PREDEF_KIND = 3, SPARE_KIND = 17, ROW_TYPE = 21;\n"
                     "bool Analog(const kind* k) { return k->ptype == PT_SI || k->ptype != 0xFF; }\n",
    "Database/parms/dims.def": "0|NONE|1|-\n6|2|2|-\n12|4|4|-\n24|AH|45|AH\n33|ALRMS|100|-\n"
                               "55|CLIST|600|-\n103|GNALM|150|-\n108|GROUP|16|-\n155|OCTL|120|OC\n"
                               "175|RK|5|RK\n196|SG|5|*\n",
    "Database/parms/list.tbl": "7724|list_arg1|u8|-|CLIST|-|-|0|RL|l|-|-|-|-|-|-|-|-|nfkrv|\n"
                               "7184|almg_gn_action|u8|-|OCTL,GNALM|0|16|4|C|lmawt|-|-|-|-|-|-|-|-|nfkr|\n",
    # Sizes beside a dimension's parameters that are not its rows: another
    # value, another name, a size no parameter of the file has.
    "hi/act/list.cpp": '#include "Database/engine/dim_sizes.h"\n'
                       "constexpr int LIST_ROWS_SHOWN = 12, SHOWN_ROWS = 600, PAGE_ROWS = 150;\n"
                       "constexpr int NODE_ALARMS = 600;\n"
                       "int F(int r) { return r <= DIM_CLIST ? Db_getval(list_arg1, r) : 0; }\n"
                       "int A(int n, int i) { return Db_getval(almg_gn_action, n, i); }\n",
    # Counts that are not a dimension's rows: another bound, a page, a word
    # the table does not know; and a folder below the dictionary.
    "lo/sizes.cpp": '#include "Database/engine/dim_sizes.h"\n'
                    "constexpr int RACKS = DIM_RK, GROUPS = 12, ZONES_PER_PAGE = 5, RACK = 5;\n"
                    "constexpr int FANS = 5, DEV_GROUPS = DIM_GROUP;\n",
    "slib/timers.cpp": "constexpr int NUM_SG = 5;\n"
                       "enum node_kind : int { NODE_TYPE_OI = 0, NODE_TYPE_SI = 2 };\n",
    "Database/parms/alog.tbl": "7053|alog_status|u8|-|ALRMS|0|1|0|C|l|-|-|-|-|-|-|-|-|nfkv|\n"
                               "7054|alog_pair|u8|-|4,2|-|-|0|C|l|-|-|-|-|-|-|-|-|nfkv|\n",
    "lo/log.cpp": '#include "Database/engine/dim_sizes.h"\nconstexpr int PAGE_ROWS = 100;\n'
                  "int Active() {\n  int n = 0;\n"
                  "  for (int p = 1; p <= DIM_ALRMS; ++p) n += Db_getval(alog_status, p);\n"
                  "  for (int p = 1; p <= 4; ++p) n += Db_getval(alog_pair, p, 1);\n"
                  "  for (int k = 0; k < 100; ++k) n += Db_getval(alog_status, 1) + k;\n  return n;\n}\n",
}
VOCAB_FAULTS = [
    ("a code typed again in a task", {"hi/calc/b.cpp": "constexpr uint16_t FC_LIST_FILES = 300;\n"},
     "hi/calc/b.cpp:1: defines FC_LIST_FILES = 300: function codes and task ids are written once"),
    ("a code of another name in a header", {"lo/n.h": "#define FC_EMON 849\n"},
     "lo/n.h:1: defines FC_EMON = 849"),
    ("a task id typed again", {"lo/m.cpp": "namespace {\nconst int MODEM_TASK_ID = 212;\n}\n"},
     "lo/m.cpp:2: defines MODEM_TASK_ID = 212"),
    ("a message header's name defined elsewhere",
     {"tools/pcfront/p.cpp": "enum { GLPUT = 824 };\n"}, "tools/pcfront/p.cpp:1: defines GLPUT"),
    ("a code typed where the message is built",
     {"hi/core/x.cpp": "void X() { Msg_data_header(m, 254, a, b); }\n"},
     "hi/core/x.cpp:1: types function code 254 where the message is built"),
    ("a code tested as a number", {"tools/pcfront/p.cpp": "bool F(int fc) { return fc == 828; }\n"},
     "tools/pcfront/p.cpp:1: tests function code 828 as a number"),
    ("a task id in an address", {"lo/m.cpp": "int From(int u) { return u * 256 + 208; }\n"},
     "lo/m.cpp:1: types task id 208 in an address"),
    ("a task id passed where the tree passes a task's name",
     {"lo/f.cpp": "void Drop(msg_buf* m) {\n  Free_buffer(m, 200);\n}\n"},
     "lo/f.cpp:2: passes Free_buffer task id 200 as a number: use DBIF_TASK_ID from "
     "slib/task_ids.h"),
    ("a task id returned by an owner",
     {"hi/alarms/a.cpp": "int Config_owner(int k) {\n  if (k == 3) return 205;\n"
                         "  return MMIT_TASK_ID;\n}\n"},
     "hi/alarms/a.cpp:2: Config_owner returns task id 205 as a number: use REFR_TASK_ID"),
    ("a task id returned by an owner's choice",
     {"hi/alarms/a.cpp": "int Fixed_owner(bool b) { return b ? MMIT_TASK_ID : 209; }\n"},
     "hi/alarms/a.cpp:1: Fixed_owner returns task id 209 as a number: use ALARM_TASK_ID"),
    ("a task id chosen for a parameter named as a task's",
     {"lo/e.cpp": "void Send_event(int owner, int fc);\n"
                  "void Up(bool b) { Send_event(b ? 209 : MMIT_TASK_ID, 5); }\n"},
     "lo/e.cpp:2: passes Send_event task id 209 as a number: use ALARM_TASK_ID"),
    ("a sender compared with a task id",
     {"lo/t.cpp": "bool Mine(int sender) { return sender == 201; }\n"},
     "lo/t.cpp:1: compares sender to task id 201 as a number: use MMIT_TASK_ID"),
    ("a switch over tasks",
     {"lo/s.cpp": "int Pool(int task) {\n  switch (task) {\n    case 209: return 1;\n  }\n"
                  "  return 0;\n}\n"},
     "lo/s.cpp:3: switches on task with task id 209 as a number: use ALARM_TASK_ID"),
    ("a point type typed again", {"hi/core/p.cpp": "namespace {\nconstexpr int PT_OI = 0, PT_SI = 2;\n}\n"},
     "hi/core/p.cpp:2: defines PT_SI = 2: point types are written once"),
    ("a point type under another spelling", {"lo/d.cpp": "enum : int { PTYPE_DC = 13 };\n"},
     "lo/d.cpp:1: defines PTYPE_DC = 13"),
    ("a point type compared with a number",
     {"lo/points.cpp": "bool Analog(const kind* k) { return k->ptype == 2; }\n"},
     "lo/points.cpp:1: compares a point type with the number 2: use PT_SI"),
    ("an address kind typed again", {"hi/get/g.cpp": "namespace {\nconstexpr int CTL_KIND = 21;\n}\n"},
     "hi/get/g.cpp:2: defines CTL_KIND = 21: point types are written once, in "
     "Database/parms/bptypes.def; include slib/point_types.h and use PT_CTL (as an "
     "address kind: BPK_CTL"),
    ("a point type named as a type", {"hi/act/c.cpp": "constexpr int RCO_TYPE = 20;\n"},
     "hi/act/c.cpp:1: defines RCO_TYPE = 20"),
    ("a point type under a node type's name",
     {"hi/get/n.cpp": "namespace {\nconstexpr uint8_t NT_DC = 13, NODE_TYPE_GN = 16;\n}\n"},
     "hi/get/n.cpp:2: defines NODE_TYPE_GN = 16: point types are written once"),
    ("a node type by what it is", {"hi/get/a.cpp": "constexpr int32_t NODE_TYPE_ANALOG = 2;\n"},
     "hi/get/a.cpp:1: defines NODE_TYPE_ANALOG = 2: point types are written once, in "
     "Database/parms/bptypes.def; include slib/point_types.h and use PT_SI"),
    ("a point type as the type of a node", {"lo/z.cpp": "constexpr int GN_PTYPE = 16;\n"},
     "lo/z.cpp:1: defines GN_PTYPE = 16: point types are written once"),
    ("the alarm log's rows typed again",
     {"hi/get/l.cpp": "namespace {\nconstexpr int LOG_ROWS = 100;\n}\n"},
     "hi/get/l.cpp:2: defines LOG_ROWS = 100: the rows of ALRMS are written once"),
    ("a dimension's rows counted under a name of its own",
     {"hi/core/k.cpp": "namespace {\nconstexpr int RACKS = 5;\n}\n"},
     "hi/core/k.cpp:2: defines RACKS = 5: the rows of RK are written once, in "
     "Database/parms/dims.def; include Database/engine/dim_sizes.h and use DIM_RK in its place"),
    ("a count of a kind's own name among others",
     {"lo/g.cpp": "constexpr int32_t GROUPS = 16, FANS = 12, AHUS = 45;\n"},
     "lo/g.cpp:1: defines AHUS = 45: the rows of AH are written once"),
    ("a count after NUM_, by the element tag", {"lo/a.h": "#define NUM_AH 45\n"},
     "lo/a.h:1: defines NUM_AH = 45: the rows of AH"),
    ("a count per row of another kind",
     {"hi/edit/s.cpp": "enum { MAX_GROUPS_PER_RACK = 5 };\n"},
     "defines MAX_GROUPS_PER_RACK = 5: the rows of SG are written once, in "
     "Database/parms/dims.def; include Database/engine/dim_sizes.h and use DIM_SG"),
    ("a count with the value of the other kind its word may mean",
     {"lo/g.cpp": "constexpr int GROUPS = 5;\n"}, "use DIM_SG in its place"),
    ("a list's rows sized again beside its parameters",
     {"hi/get/l.cpp": "constexpr int LIST_ROWS = 600;\nint F(int r) { return Db_getval(list_arg1, r); }\n"},
     "hi/get/l.cpp:1: defines LIST_ROWS = 600: the rows of CLIST are written once, in "
     "Database/parms/dims.def; include Database/engine/dim_sizes.h and use DIM_CLIST in its place"),
    ("a second dimension's rows sized again",
     {"hi/act/g.cpp": "namespace {\nconstexpr int32_t GN_ALARMS = 150;\n}\n"
                      "int A(int n, int i) { return Db_getval(almg_gn_action, n, i); }\n"},
     "hi/act/g.cpp:2: defines GN_ALARMS = 150: the rows of GNALM are written once"),
    ("a size among other constants, by a word of the parameter's name",
     {"hi/act/list.cpp": "constexpr int PER_PAGE = 12, MAX_LIST = 600;\n"
                         "int F(int r) { return Db_getval(list_arg1, r); }\n"},
     "hi/act/list.cpp:1: defines MAX_LIST = 600: the rows of CLIST"),
    ("a screen compared as a number", {"Mmi/act/f.cpp": "bool W() { return Shown() == 90355; }\n"},
     "Mmi/act/f.cpp:1: writes screen 09-0355 as the number 90355: use SCR_09_0355 from "
     "Mmi/mmi_ids.h"),
    ("a switch over screens",
     {"Mmi/core/k.cpp": "int K(int s) {\n  switch (s) {\n    case 10201: return 1;\n  }\n"
                        "  return 0;\n}\n"},
     "Mmi/core/k.cpp:3: writes screen 01-0201 as the number 10201: use SCR_01_0201"),
    ("a screen passed as a number above the screens' folder",
     {"win/w.cpp": "void G(bool b) { Set_fld_enter(b ? 41115 : 0); }\n"},
     "win/w.cpp:1: writes screen 04-1115 as the number 41115"),
    ("a screen under a name of its own",
     {"Mmi/act/f.cpp": "namespace {\nconstexpr int32_t WEB_LISTING = 90355;\n}\n"},
     "Mmi/act/f.cpp:2: writes screen 09-0355 as the number 90355"),
    ("a list of screens", {"Mmi/act/l.cpp": "const int32_t starts[3] = {1, 10201, 90355};\n"},
     "Mmi/act/l.cpp:1: writes screen 01-0201"),
    ("a screen of the first block compared with the one shown",
     {"Mmi/act/m.cpp": "bool Main() { return Screen_number(edit_state.current_screen) == 1; }\n"},
     "Mmi/act/m.cpp:1: writes screen 00-0001 as the number 1: use SCR_00_0001"),
    ("an alarm type numbered again",
     {"hi/core/t.cpp": "namespace {\nconstexpr int ALM_TEST_ALARM = 72;\n}\n"},
     "hi/core/t.cpp:2: defines ALM_TEST_ALARM = 72: alarm types are named once, in "
     "alarms/alarm_types.tbl; include Database/engine/alarm_ids.h and use alm_type::"),
    ("a walk of a parameter's rows up to a typed bound",
     {"lo/log.cpp": "void Clear() {\n  for (int p = 1; p <= 100; ++p)\n"
                    "    Db_putval(0, alog_status, p);\n}\n"},
     "lo/log.cpp:2: walks the rows of alog_status up to 100: use DIM_ALRMS"),
]

# ---- check-links -----------------------------------------------------------------
LINKS_CLEAN = {
    "lo/up.h": "#pragma once\nstruct up_links {\n  int (*a)(int);\n  void (*b)();\n};\n"
               "extern up_links up_link;\n"
               "struct rec {\n  int x, y;\n  void (*callback)();\n  int z;\n};\nextern rec state;\n"
               "extern const up_links fixed_links;\n",
    "hi/core/h.h": "#pragma once\nextern void (*trace)(const char* step);\n",
    "service/link_check.cpp": "void Walk_all(walker& w) {\n"
                              "  Walk(w, up_link, {S(up_link, a), S(up_link, b)});\n}\n",
    "tools/links-unwalked.txt": "hi/core/h.h trace: a trace seam, empty in the program\n",
}
LINKS_FAULTS = [
    ("a table not named *_link",
     {"hi/edit/host.h": "struct host_ops {\n  void (*pie)(int);\n  int (*icon)(int);\n};\n"
                        "extern host_ops lcd_host;\n"},
     "hi/edit/host.h:5: lcd_host (host_ops) is a link table the check does not walk"),
    ("a named function-pointer type",
     {"lo/q.h": "typedef void (*queue_fn)(const void* v, int n);\nextern queue_fn glput_queue;\n"},
     "lo/q.h:2: glput_queue (queue_fn) is a link table the check does not walk"),
    ("a table with data fields",
     {"lo/d.h": "struct d_links {\n  int inst;\n  void (*close)();\n  bool (*box)(int);\n};\n"
                "extern d_links dde_link;\n"},
     "dde_link (d_links) is a link table"),
    ("a pointer to a table", {"lo/k.h": "struct kdb {\n  int (*get)(int);\n};\n"
                                        "extern const kdb* kernel_db;\n"},
     "kernel_db (kdb) is a link table"),
    ("a hook", {"hi/base/p.h": "extern const char* (*phrase_lang_reader)(int id, int lang);\n"},
     "phrase_lang_reader (function pointer) is a link table"),
    ("a listed table walked now",
     {"service/link_check.cpp": "void Walk_all(walker& w) {\n  Walk(w, up_link, {S(up_link, a)});\n"
                                '  Note(w, slot{"trace", trace != nullptr});\n}\n'},
     "trace is walked now: drop the line"),
]


# ---- check-words -----------------------------------------------------------------
# The words are put together here so that this file does not hold them.
DOCS, SPEC, PIECE, PART = "docu" + "ments", "speci" + "fication", "pie" + "ce-0", "Pa" + "rt"
WORDS_CLEAN = {
    "lo/a.cpp": "// The frame is part of the answer; a spec string formats it.\n"
                "int Parts(int n) { return n; }\nconst char* k = \"the document ends\";\n",
    "tests/lo/a_test.cpp": "// Part of the frame: its first byte.\nint t = 0;\n",
    "Mmi/screens/list.txt": "VIF_A  on no screen: 01-0001 shows it by VIF_B\n",
    "README.md": "The PDF document of a print job; a part of the frame.\n",
}
WORDS_FAULTS = [
    ("a text of the code", {"lo/b.cpp": "const char* why = \"as the %s give\";\n" % DOCS},
     "lo/b.cpp:1: points at the description it was built from"),
    ("a comment", {"lo/a.h": "#pragma once\n// Built as its %s says.\nint A();\n" % PART},
     "lo/a.h:2: points at a part of a description"),
    ("a test", {"tests/lo/b_test.cpp": "int t = 0;\n// The answer of %s 6.112.\n" % PART},
     "tests/lo/b_test.cpp:2: points at a numbered part of a description"),
    ("a data file", {"Mmi/screens/list.txt": "VIF_A  on no screen: no line of the %s\n" % DOCS},
     "Mmi/screens/list.txt:1: points at the description it was built from"),
    ("a data file's reason", {"Mmi/screens/list.txt": "VIF_A  on no screen: no %s names a line\n" % PART.lower()},
     "Mmi/screens/list.txt:1: points at a part of a description"),
    ("a README", {"README.md": "Up to the %s; see %s2.md.\n" % (SPEC, PIECE)},
     "README.md:1: points at the description it was built from"),
    ("a tool's text", {"tools/gen.py": "\"\"\"Writes what the %s says.\"\"\"\n" % SPEC[:4]},
     "tools/gen.py:1: points at the description it was built from"),
    ("a file's name", {"tests/lo/%s3_cases.txt" % PIECE: "1 2\n"},
     "tests/lo/%s3_cases.txt: its name points at a piece of a description" % PIECE),
]


# ---- check-readme ----------------------------------------------------------------
README_LAYERS = ["slib", "Database", "lo", "hi", "hi/base", "hi/edit", "hi/core", "service"]
README_BESIDE = ["Database/parms", "tools", "tools/screens"]
README_FAMILIES = ["gn", "rfcd"]


def readme(layers=README_LAYERS, beside=README_BESIDE, families=README_FAMILIES, glossary=True):
    rows = lambda names: "".join("| `%s/` | what it holds |\n" % n for n in names)
    text = ("# t\n\n## Layout\n\nThe layers:\n\n| folder | what it holds |\n|---|---|\n"
            + rows(layers) + "\nBeside them:\n\n| folder | what it holds |\n|---|---|\n"
            + rows(beside) + "\nMore text.\n\n")
    if glossary:
        text += ("## Glossary\n\n| prefix | the family |\n|---|---|\n"
                 + "".join("| `%s` | its parameters |\n" % f for f in families)
                 + "\n| abbreviation | meaning |\n|---|---|\n| `bdpt`, `zmx` | board point |\n\n")
    return text + "## What comes next\n\n| `emon` | not a glossary line |\n"


README_CLEAN = {
    "README.md": readme(),
    "Database/parms/gn.tbl": "# number|name|type\n1000|gn_addr|u8\n",
    "Database/parms/rfcd.tbl": "1001|rfcd_name|string\n1002|rfcd_fans|u8\n",
    "tools/check-x": "",
    "tools/screens/parse.py": "",
}
README_FAULTS = [
    ("a layer missing from the layout",
     {"README.md": readme(layers=[f for f in README_LAYERS if f != "hi/edit"])},
     "README.md: the layout has no line for `hi/edit/`, a folder of layers.txt: add it after "
     "the line of `hi/base/`"),
    ("a folder added to layers.txt",
     {"layers.txt": LAYERS.replace("  hi/core: base edit\n", "  hi/core: base edit\n  hi/act: core\n")},
     "the layout has no line for `hi/act/`, a folder of layers.txt: add it after the line of "
     "`hi/core/`"),
    ("a layer layers.txt does not have",
     {"README.md": readme(layers=README_LAYERS[:5] + ["hi/draw"] + README_LAYERS[5:])},
     "the layout lists `hi/draw/`, which layers.txt does not have"),
    ("a layer out of its place",
     {"README.md": readme(layers=README_LAYERS[:5] + ["hi/core", "hi/edit", "service"])},
     "the layout lists `hi/core/` where layers.txt has `hi/edit/`: move its line after `hi/edit/`"),
    ("a folder beside the layers the tree does not have",
     {"README.md": readme(beside=README_BESIDE + ["tools/pcfront"])},
     "the layout lists `tools/pcfront/`, which the tree does not have: drop the line"),
    ("a layer listed beside the layers", {"README.md": readme(beside=README_BESIDE + ["lo"])},
     "`lo/` is a layer"),
    ("a folder of the tree without its line", {"bench/b.cpp": "int b;\n"},
     "the layout has no line for `bench/`: add it to the table of the folders beside the layers"),
    ("a layer's sub-folder outside the layers without its line", {"lo/data/d.txt": "1\n"},
     "the layout has no line for `lo/data/`"),
    ("a tools folder without its line", {"tools/pcfront/main.cpp": "int main() {}\n"},
     "the layout has no line for `tools/pcfront/`"),
    ("a family without its glossary line", {"Database/parms/emon.tbl": "1003|emon_addr|u8\n"},
     "Database/parms/emon.tbl: the parameter family `emon` has no line in the README's glossary"),
    ("a parameter of a prefix without its glossary line",
     {"Database/parms/rfcd.tbl": "1001|rfcd_name|string\n1002|rtim_zone|u8\n"},
     "Database/parms/rfcd.tbl:2 (rtim_zone): the parameter family `rtim` has no line"),
    ("a README without its glossary", {"README.md": readme(glossary=False)},
     "README.md: no section '## Glossary'"),
]


# ---- check-screens ---------------------------------------------------------------
# On a copy of the tree's screen sources: (case, file, text replaced, its
# replacement - None removes the file, expected message).
HAND_HEAD = "*** Generated by hand ***"
SCREENS_FAULTS = [
    ("a generated source edited", "04-1003.scr", "w=40", "w=39",
     "04-1003.scr: differs from what gen_alarm_screens.py writes"),
    ("a generated source gone", "09-0409.scr", None, None, "09-0409.scr: missing: gen_hist_screens.py writes it"),
    ("a head naming a generator that does not write the source", "00-0100.scr", HAND_HEAD,
     "*** Generated by gen_misc_screens.py ***",
     "00-0100.scr: its head names gen_misc_screens.py, which does not write it"),
    ("a head naming a generator there is not", "00-0100.scr", HAND_HEAD,
     "*** Generated by gen_help_screens.py ***",
     "00-0100.scr: its head names gen_help_screens.py, which is no screen generator"),
    ("a source without a head", "00-0100.scr", HAND_HEAD, "*** By hand ***", "00-0100.scr: its head names no writer"),
    ("a page line of no shape", "refr-config-pages.txt", "add setting FPH_Suction_ID", "adds setting FPH_Suction_ID",
     "gen_refr_config_screens.py: fails: refr-config-pages.txt:"),
    ("a page line the shape does not take", "refr-config-pages.txt", "FPH_Suction_ID rfsg_sctn_grps_id t=LI",
     "FPH_Suction_ID rfsg_sctn_grps_id tt=LI", "got an unexpected keyword argument 'tt'"),
    ("a page without its number", "refr-config-pages.txt", "page 801 FPH_Rack", "page FPH_Rack",
     "expected: page NUMBER (nnnn or NN-nnnn)"),
    ("a field line before the first page", "store-pages.txt", "page 03-0105", "setting 4 FPH_Status 0\npage 03-0105",
     "store-pages.txt:1: a line before the first page"),
    ("a repeat without its end", "config-pages.txt", "end\nscreen_line SCN_09_0102", "screen_line SCN_09_0102",
     "config-pages.txt:28: page inside a repeat (its end is missing)"),
    ("a row of a repeat outside one", "config-pages.txt", "VIF_Number_of_rail_heat_relays r=15",
     "VIF_Number_of_rail_heat_relays r=@r", "@r is known only inside a repeat"),
    ("a repeat without its first row", "config-pages.txt", "repeat 5 from=6", "repeat 5",
     "expected: repeat COUNT from=ROW [step=N] [o=N]"),
]


def screen_tree(root):
    """A tree with a copy of the screen sources; what the generators only
    read is linked."""
    real = os.path.join(TOOLS, "..")
    shutil.copytree(os.path.join(real, "Mmi", "screens"), os.path.join(root, "Mmi", "screens"))
    for rel in ("Mmi/phrases.tbl", "Mmi/lists.txt", "Database/parms"):
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        os.symlink(os.path.abspath(os.path.join(real, rel)), os.path.join(root, rel))


def screen_cases(scratch):
    failures = []
    root = os.path.join(scratch, "check-screens", "clean")
    screen_tree(root)
    r = run("check-screens", root)
    if r.returncode != 0:
        failures.append(f"check-screens: the tree's sources refused: {r.stderr}")
    for name, f, was, now, expect in SCREENS_FAULTS:
        root = os.path.join(scratch, "check-screens", "".join(c if c.isalnum() else "_" for c in name))
        screen_tree(root)
        path = os.path.join(root, "Mmi", "screens", f)
        if was is None:
            os.remove(path)
        else:
            with open(path, encoding="utf-8") as fh:
                text = fh.read()
            assert was in text, (f, was)
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text.replace(was, now, 1))
        r = run("check-screens", root)
        if r.returncode == 0 or expect not in r.stderr:
            failures.append(f"check-screens: {name}: rc {r.returncode}, said {r.stderr!r}")
    return failures


def lay(root, files):
    for rel, text in files.items():
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)
    if "layers.txt" not in files:
        with open(os.path.join(root, "layers.txt"), "w") as f:
            f.write(LAYERS)


def run(tool, root, *extra):
    return run_tool(os.path.join(TOOLS, tool), ["--src", root] + list(extra))


def build_objects(root):
    """The objects as CMake leaves them: CMakeFiles/qx_<top>.dir/<source>.o."""
    build = os.path.join(root, "build")
    for dirpath, _, files in os.walk(root):
        for f in files:
            if f.endswith(".cpp") and "/build" not in dirpath:
                rel = os.path.relpath(os.path.join(dirpath, f), root)
                top = rel.split("/", 1)[0]
                o = os.path.join(build, "CMakeFiles", f"qx_{top}.dir", rel + ".o")
                compile_object(root, os.path.join(dirpath, f), o)
    return build


def cases(scratch, tool, clean, faults, compiled=False):
    failures = []
    root = os.path.join(scratch, tool, "clean")
    lay(root, clean)
    extra = ["--build", build_objects(root)] if compiled else []
    r = run(tool, root, *extra)
    if r.returncode != 0:
        failures.append(f"{tool}: clean tree refused: {r.stderr}")
    for name, over, expect in faults:
        root = os.path.join(scratch, tool, "".join(c if c.isalnum() else "_" for c in name))
        lay(root, {**clean, **over})
        extra = ["--build", build_objects(root)] if compiled else []
        r = run(tool, root, *extra)
        if r.returncode == 0 or expect not in r.stderr:
            failures.append(f"{tool}: {name}: rc {r.returncode}, said {r.stderr!r}")
    return failures


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        failures += cases(scratch, "check-globals", GLOBALS_CLEAN, GLOBALS_FAULTS)
        failures += cases(scratch, "check-decls", DECLS_CLEAN, DECLS_FAULTS, compiled=True)
        failures += cases(scratch, "check-vocabulary", VOCAB_CLEAN, VOCAB_FAULTS)
        failures += cases(scratch, "check-links", LINKS_CLEAN, LINKS_FAULTS)
        failures += cases(scratch, "check-words", WORDS_CLEAN, WORDS_FAULTS)
        failures += cases(scratch, "check-readme", README_CLEAN, README_FAULTS)
        failures += screen_cases(scratch)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("each rule check refuses its faults and passes its clean tree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
