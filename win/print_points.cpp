// The points listing of a print job: the allocated board points of each point
// type, 50 to a page, each type from a new page with the logo, a title and
// column headings (see print.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "win/lcd_back.h"
#include "win/print.h"

namespace {

// With 120 points of a type, pages start before points 0, 50 and 100; exactly 50 points fill one
// page and open no second.
constexpr int LINES_PER_PAGE = 50;
// Counted in line heights from the top of the page: the headings stand at 4.7 and the points take
// rows 6 to 55.
constexpr int FIRST_LINE = 6;
// Point_line cuts longer names to this and pads shorter ones, so the next column starts at the
// same place on every line.
constexpr int NAME_COLUMN = 16;  // characters of a name

// Point types in the order they print.
const int listing_types[] = {1, 0, 2, 3, 4, 10, 11, 13, 9, 7, 14, 5, 12, 8, 6};

// State carried from page to page of one listing. New_page keeps it; Listing_header and the loop
// in Print_points_listing place their text by it.
struct listing_page {
  bool open = false;
  cv_font font{"Courier", 0, 0, 400};
  int a = 0, b = 0;  // line height, character width
};

// A phrase's text, or the text itself where the table has no phrase for it.
std::string Text(int phrase, const char* fallback) {
  // Phrase number 0 selects the fallback without asking the phrase table.
  return phrase ? Get_phrase(phrase) : fallback;
}

// Returns a string and not a pointer, because two of the titles are put together in the local
// buffer.
std::string Title(int t) {
  char buf[128];
  switch (t) {
    case 0: return Text(FPH_On_Off_Inputs, "On/Off Inputs");
    case 1: return Text(FPH_Relay_Outputs, "Relay Outputs");
    case 2: return Text(FPH_Sensor_Inputs, "Sensor Inputs");
    case 3: return Text(FPH_Variable_Outputs, "Variable Outputs");
    case 4: return "Mirex Controls";
    case 5: return Text(FPH_RTC_Controls, "RTC Controls");
    case 6: return "EMON";
    case 7:
      snprintf(buf, sizeof buf, "%s (%s)", Get_phrase(FPH_Light_Panel), "Square D");
      return buf;
    case 8: return Text(FPH_Halvo, "Halvo");
    case 9: return Text(FPH_Bitzer, "Bitzer");
    case 10: return "Solvo Controls";
    case 11: return "Rov Ezizod Controls";
    case 12: return Text(FPH_RezirIZAR, "RezirIZAR");
    case 13: return Text(FPH_DCU, "DCU");
    case 14:
      snprintf(buf, sizeof buf, "%s (%s)", Get_phrase(FPH_Light_Panel),
               Get_phrase(FPH_Cutler_Siemens));
      return buf;
    case 15: return Text(FPH_Carrier_Controls, "Carrier Controls");
    default: return Text(FPH_Not_applicable, "Not applicable");
  }
}

// The column widths here must agree with the formats in Point_line. For types 0 to 2 the name
// starts at character 7, the third column at 7 + 18 + 1 = 26 and the fourth at 26 + 11 + 1 = 38; a
// line reaches the same places with 6 + 1, 16 + 3 and 10 + 2.
std::string Headings(int t) {
  char buf[128];
  if (t <= 2) {
    snprintf(buf, sizeof buf, "%-6.6s %-18.18s %-11.11s %s", "Bd-Pt", "Name", Get_phrase(FPH_Bcast),
             t == 2 ? "Type" : Get_phrase(FPH_On));
  } else if (t == 3) {
    snprintf(buf, sizeof buf, "%-6.6s %-18.18s %s", "Bd-Pt", "Name", "Range");
  } else if (t == 4) {
    snprintf(buf, sizeof buf, "%-6.6s %-18.18s %-12.12s %s", "Addr", "Name", "Type",
             Get_phrase(FPH_Target));
  } else {
    snprintf(buf, sizeof buf, "%-6.6s %s", "Addr", "Name");
  }
  return buf;
}

// The buffer must hold DATE_TEXT_SIZE characters. The date and time formats are read at each call,
// so a page prints with the formats set at that moment.
void Date_text(char* when) {
  Format_date_time(when, nullptr, 17, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
}

// Needs the line height and character width in p, so New_page measures the font first. Text at the
// right edge is placed by its length times the character width: 30 characters of width 10 start
// 300 units, plus the margin, before the edge. That works because Courier gives every character
// the same width.
void Listing_header(print_dc* dc, const page_rect& page, const listing_page& p, int t) {
  const int a = p.a, b = p.b, W = page.right - page.left;
  int dw = 0, dh = 0;
  // Fills dw and dh, from which the title and the store and unit names take their places beside
  // the logo.
  Print_icon(dc, 10, 5, a, &dw, &dh);
  Lcd_text_out_w(dc->doc, p.font, 0, dw + 30, dh - a, "%s", Title(t).c_str());
  // With a line height of 40 the headings stand at 188 and the first point at 240.
  Lcd_text_out_w(dc->doc, p.font, 0, b, static_cast<int>(4.7 * a), "%s", Headings(t).c_str());
  char store[64], unit[64], names[160];
  Db_gets(store, syst_store_name);
  Db_gets(unit, syst_velkor_name);
  // Each name is limited to 40 characters, so the text has at most 82 and its start cannot move
  // further left than that.
  snprintf(names, sizeof names, "%.40s  %.40s", store, unit);
  Lcd_text_out_w(dc->doc, p.font, 0, W - static_cast<int>(strlen(names)) * b - 30, dh - a, "%s",
                 names);
  char when[DATE_TEXT_SIZE];
  Date_text(when);
  Lcd_text_out_w(dc->doc, p.font, 0, W - static_cast<int>(strlen(when)) * b - 20,
                 page.bottom - a - 10, "%s", when);
  Lcd_text_out_w(dc->doc, p.font, 0, page.left + 2 * b, page.bottom - a - 10, "%s",
                 Db_version_text());
}

// Mode 0: the type's first page (a new one when one is open); 1: the next
// page of the type; 2: the end of the listing. False when the job was
// cancelled (nothing more prints).
bool New_page(print_dc* dc, const page_rect& page, listing_page* p, int mode, int t) {
  if (mode == 2 || p->open) {
    if (p->open) {
      dc->doc->End_page();
      // Counted when a page ends, so the hook receives the number of finished pages, this one
      // included.
      dc->pages++;
      if (print_page_hook) print_page_hook(dc->pages);
    }
    // Cleared before the cancel check below: after a cancel no page counts as open, and
    // Print_points_listing does not end the same page again.
    p->open = false;
    if (mode == 2) return true;
  }
  if (!Print_abort_proc()) return false;
  dc->doc->Start_page();
  p->open = true;
  // A 70th of the page's height in device units, 94 for 6600, so a page holds the same lines at
  // any resolution.
  p->font.height = dc->vertres / 70;
  font_metrics m{};
  if (Font_metrics(p->font.face, p->font.height, 0, p->font.weight, &m))
    p->a = m.height + m.ext_leading, p->b = m.ave_width;
  Listing_header(dc, page, *p, t);
  return true;
}

// Takes at most n bytes and does not look beyond them for the end of the text.
std::string Cut(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// One point's line, its columns cut to their widths.
std::string Point_line(int t, int bpidx) {
  bp_addr addr;
  // The listing type is turned into the database's point type by Pt_of_row, as when the list of
  // points was fetched; the index has a meaning only together with that type.
  Db_bp_from_bpidx(&addr, Pt_of_row(t), bpidx);
  const std::string where = Db_bp_text(&addr);
  char name[256] = "", buf[256];
  std::string third, fourth;
  switch (t) {
    case 0:
    case 1:
      Db_gets(name, digi_name, IDX_BPINDEX, bpidx);
      third = Bcast_text(Db_getval(digi_bcast, IDX_BPINDEX, bpidx));
      // An input at node 0 with a point number other than 0 has no sensor type to show and prints
      // the Calc phrase instead.
      if (t == 1) fourth = Relay_type_text(Db_getval(digi_value_type, IDX_BPINDEX, bpidx));
      else if (addr.node == 0 && addr.point != 0) fourth = Get_phrase(FPH_Calc);
      else fourth = Digital_input_type_text(Db_getval(digi_value_type, IDX_BPINDEX, bpidx));
      break;
    case 2: {
      Db_gets(name, anlg_name, IDX_BPINDEX, bpidx);
      third = Bcast_text(Db_getval(anlg_bcast, IDX_BPINDEX, bpidx));
      // The same address test as for inputs; here the units of the current value follow in
      // brackets.
      if (addr.node == 0 && addr.point != 0) {
        uint8_t kind = 0;
        const int units = Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, bpidx);
        snprintf(buf, sizeof buf, "%s (%s)", "Calc", Get_list_phrase(LIS_UNITS, units));
        fourth = buf;
      } else {
        fourth = Get_list_phrase(LIS_ANALOG_SENSOR, Db_getval(anlg_value_type, IDX_BPINDEX, bpidx));
      }
      break;
    }
    case 3:
      Db_gets(name, anlg_name, IDX_BPINDEX, bpidx);
      third = Get_list_phrase(LIS_ANALOG_OUTPUT, Db_getval(anlg_value_type, IDX_BPINDEX, bpidx));
      break;
    default:
      Db_gets(name, octl_name, IDX_BPINDEX, bpidx);
      // For these two types the name of the HVAC unit is read into the same buffer, over the
      // controller's own name.
      if (t == 5 || t == 12) Db_gets(name, hvac_unit_name, Db_getval(boot_octl_dim1, bpidx));
      break;
  }
  const std::string n = Cut(name, NAME_COLUMN);
  // A name of 9 characters gets 7 spaces, which the %*s formats below print as an empty text of
  // that width.
  const int pad1 = NAME_COLUMN - static_cast<int>(n.size());
  if (t == 4) {
    // The three dimensions stored for the point together index the rfzmx parameters of its case.
    const int sg = Db_getval(boot_octl_dim1, bpidx), ct = Db_getval(boot_octl_dim2, bpidx),
              ctl = Db_getval(boot_octl_dim3, bpidx);
    const std::string type =
        Cut(Get_list_phrase(LIS_CASE_TYPE, Db_getval(rfzmx_type, sg, ct, ctl)), 11);
    const float target = Units_to_display(Db_getfval(rfzmx_temp_target_sp, sg, ct, ctl), 18);
    snprintf(buf, sizeof buf, "%-3.3s    %s   %*s%s  %*s%5.1f", where.c_str(), n.c_str(), pad1, "",
             type.c_str(), 11 - static_cast<int>(type.size()), "", target);
  } else if (t <= 2) {
    // With these cuts the longest line is 6 + 1 + 16 + 3 + 10 + 2 + 40 = 78 characters, well
    // within the buffer.
    const std::string c3 = Cut(third.c_str(), 10), c4 = Cut(fourth.c_str(), 40);
    snprintf(buf, sizeof buf, "%-6.6s %s   %*s%s  %*s%s", where.c_str(), n.c_str(), pad1, "",
             c3.c_str(), 10 - static_cast<int>(c3.size()), "", c4.c_str());
  } else if (t == 3) {
    const std::string c3 = Cut(third.c_str(), 40);
    snprintf(buf, sizeof buf, "%-6.6s %s   %*s%s", where.c_str(), n.c_str(), pad1, "", c3.c_str());
  } else {
    // Three characters and four spaces bring the name to character 7, under its heading.
    snprintf(buf, sizeof buf, "%-3.3s    %s", where.c_str(), n.c_str());
  }
  return buf;
}

}  // namespace

const char* Bcast_text(int code) {
  switch (code) {
    case 0: return Get_phrase(FPH_No);
    case 1: return Get_phrase(FPH_Send);
    case 2: return Get_phrase(FPH_Receive);
    default: return "***";
  }
}

// The codes are not shared with relays: 13 is latching here but the N_Open phrase in
// Relay_type_text, so the caller must choose by point type.
const char* Digital_input_type_text(int code) {
  switch (code) {
    case 11: return Get_phrase(FPH_Voltage);
    case 12: return Get_phrase(FPH_No_Voltage);
    case 13: return Get_phrase(FPH_Latching);
    case 14: return Get_phrase(FPH_Closed);
    case 15: return Get_phrase(FPH_Open);
    default: return "***";
  }
}

const char* Relay_type_text(int code) {
  switch (code) {
    case 13: return Get_phrase(FPH_N_Open);
    case 14: return Get_phrase(FPH_N_Closed);
    default: return "***";
  }
}

// Goes through the types in print order, fetches each one's points and prints a line for each,
// calling New_page at the start of a type and after every 50 lines.
void Print_points_listing(print_dc* dc, const page_rect& page) {
  listing_page p;
  bool cancelled = false;
  for (int t : listing_types) {
    // The first byte is the count and the point indexes follow it, so the largest count, 255,
    // fills the array exactly.
    uint8_t list[256];
    Db_getbp(list, Pt_of_row(t), nullptr, "");
    const int n = list[0];
    // A type without points gets no page, not even its title.
    if (n == 0) continue;
    if (!New_page(dc, page, &p, 0, t)) {
      cancelled = true;
      break;
    }
    int line = FIRST_LINE;
    for (int i = 0; i < n; i++) {
      if (i > 0 && i % LINES_PER_PAGE == 0) {
        if (!New_page(dc, page, &p, 1, t)) {
          cancelled = true;
          break;
        }
        line = FIRST_LINE;
      }
      Lcd_text_out_w(dc->doc, p.font, 0, p.b, line * p.a, "%s", Point_line(t, list[1 + i]).c_str());
      line++;
    }
    // The break inside the inner loop leaves only that loop; the flag ends the outer one too.
    if (cancelled) break;
  }
  // Ends the last page. After a cancel, or when no type had points, nothing is open and nothing is
  // done.
  if (p.open) New_page(dc, page, &p, 2, 0);
}
