// Rows that tell their subjects apart, seen by keys on the panel walk's
// store: a group's compressors on its compressor list and on the
// configuration pages reached by PgDn through the group's settings, the
// condenser's fans, and the cases of a suction float (case controllers AA3a
// and AA3b, the defrost control units AB1a and AB1b) by their whole names;
// a zone's timed override counts its time down on one line only. The points
// of an invalid I/O setup show the type of their node.
#include <string>

#include "Database/pnums.h"
#include "panel_keys.h"

namespace {

using RowLabelsRun = Panel_run;

TEST_F(RowLabelsRun, CompressorsFansAndFloatCasesAreToldApart) {
  const std::string out = Run_ok(
      Store() +
      // Refrigeration, rack A, its compressor overview (01-0103).
      "KEY HOME ENTER ENTER DOWN DOWN ENTER; WAIT 1; SCREEN DUMP a; "
      // Configuration, Refrigeration, Suction groups, group AA: its two
      // settings pages, then PgDn to its compressors (01-1005).
      "KEY HOME DOWN RIGHT ENTER DOWN DOWN ENTER DOWN ENTER ENTER PGDN PGDN; WAIT 1; "
      "SCREEN DUMP b; KEY PGDN; WAIT 1; SCREEN DUMP c; "
      // Refrigeration, rack A, its condenser (01-0301).
      "KEY HOME ENTER ENTER DOWN DOWN DOWN DOWN DOWN DOWN ENTER; WAIT 1; SCREEN DUMP d; "
      // Refrigeration, rack A, group AA, its float (01-0262).
      "KEY HOME ENTER ENTER ENTER DOWN DOWN DOWN ENTER; WAIT 1; SCREEN DUMP e; "
      // Refrigeration, rack A, its pack float (01-0291).
      "KEY HOME ENTER ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
      "DOWN ENTER; WAIT 1; SCREEN DUMP f; "
      // Lighting, its service menu, zone 1's override (03-0105) timed on.
      "KEY HOME RIGHT RIGHT ENTER DOWN DOWN DOWN ENTER ENTER PM; WAIT 1; "
      "KEY DOWN DOWN DOWN ENTER; WAIT 1; SCREEN DUMP g; LOGOFF");
  EXPECT_EQ(Row(out, 3, 0).substr(0, 13), " Compressor 1") << out;
  EXPECT_EQ(Row(out, 4, 0).substr(0, 13), " Compressor 2") << out;
  EXPECT_EQ(Row(out, 5, 0).substr(0, 13), " Compressor 3") << out;
  EXPECT_EQ(Row(out, 10, 1).substr(0, 14), " Compressor 1 ") << out;
  EXPECT_EQ(Row(out, 10, 2).substr(0, 14), " Compressor 2 ") << out;
  for (int f = 1; f <= 4; f++)
    EXPECT_EQ(Row(out, 5 + f, 3).substr(0, 7), "  " + std::to_string(f) + " Off") << out;
  const std::string float_rows = Row(out, 7, 4) + "\n" + Row(out, 8, 4);
  EXPECT_EQ(Row(out, 7, 4).substr(0, 14), "Meat Box AA3a ") << float_rows;
  EXPECT_EQ(Row(out, 8, 4).substr(0, 14), "Meat Box AA3b ") << float_rows;
  EXPECT_EQ(Row(out, 5, 5).substr(0, 14), "Meat Box AB1a ") << out;
  EXPECT_EQ(Row(out, 6, 5).substr(0, 14), "Meat Box AB1b ") << out;
  EXPECT_EQ(Row(out, 5, 6).substr(0, 32), " Override               Timed On") << out;
  EXPECT_EQ(Row(out, 8, 6).substr(0, 10), " Time Left") << out;
  EXPECT_EQ(Row(out, 9, 6), " Choose Auto to end it" + std::string(18, ' ')) << out;
}

// A sensor input on channel 24 of an I/O module of blank type ("x00"):
// All Menus, Communications, I/O Comm Status, I/O Overview and its
// "Invalid I/O Setup" (08-0258) name the point, its address and "SI".
TEST_F(RowLabelsRun, AnInvalidIoPointShowsItsNodeType) {
  const std::string out = Run_ok(
      Put(ndb_rco_module_index, "7 1", "2") + "PUTA " + std::to_string(ndb_rco_mdidx_type_string) +
      " 3 = 120 48 48 0; " + Put(rfsg_sctn_psi, "1", "65535") +
      Put(dbsy_anlg_si_bdpt_num, std::to_string(rfsg_sctn_psi) + " 1", "24107") + "KEY HOME; " +
      At(18, 15) + At(12, 2) + At(5, 2) + At(15, 2) + At(13, 2) + "WAIT 1; SCREEN DUMP a; LOGOFF");
  EXPECT_EQ(Row(out, 1, 0), "           Invalid I/O Setup            ") << out;
  EXPECT_EQ(Row(out, 4, 0).substr(17, 13), " 07-1.8   SI ") << out;
}

}  // namespace
