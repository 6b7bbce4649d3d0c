// The phrase texts known so far (see phrase_table.h).
#include "Mmi/phrase_table.h"

namespace {

// Looks up the English text of a phrase by its id, using a binary search over a constant table.
// The search works only while the rows stay in strictly ascending id order, so a new phrase has to
// go in at its sorted place. An id without a row gives a null pointer, which the caller has to
// handle.
struct phrase_row {
  int id;
  // Some texts are printf formats, so the arguments must match in number, type and order: 3822
  // takes two integers and 3881 three strings. The text is a string literal and must not be freed
  // or changed.
  const char* text;
};

// Ascending ids.
const phrase_row rows[] = {
    {379, "Backing up database block %d"},
    {844, "Database Loaded"},
    {845, "Database Restored"},
    {1763, "Latest"},
    {1830, "Loading database..."},
    {1831, "Loading database block %d"},
    {3225, "Storing database block %d"},
    {3456, "Upgrading database block %d"},
    {3796, "Cannot create file"},
    {3797, "Cannot open file"},
    {3799, "Database Load Error"},
    {3800, "Database Save Error"},
    {3801, "Error"},
    {3802, "Error in DB Load preparation"},
    {3803, "Error in DB Save preparation"},
    {3804, "Error writing final block of"},
    {3805, "Error writing to file"},
    {3806, "Existing Database Files:"},
    {3807, "Existing Database Files compatible with Version %s:"},
    {3809, "Input Error"},
    {3810, "Invalid file"},
    {3811, "Invalid File Description"},
    {3812, "Invalid File Name"},
    {3814, "Loaded %d parameters from"},
    {3817, "OK to overwrite existing file"},
    {3820, "Save Database to Disk File"},
    {3821, "Save Database to Disk File from Velkor Unit %d"},
    {3822, "Saved %d parameters (%d bytes) to"},
    {3826, "Step 1 of 3: Choose a file to be transferred to Velkor Unit %d"},
    {3833, "while loading Parameter"},
    {3834, "while reading Header Info of"},
    {3835, "while saving Parameter"},
    {3836, "while writing Header Info of"},
    {3840, "Clearing Database..."},
    {3841, "Converting Database..."},
    {3844, "Restoring Database..."},
    {3845, "A conversion error has occurred.\nPress key 9 to CLEAR the database"},
    {3878, "The database has been corrupted\nPress key 9 to CLEAR the database"},
    {3879, "The database needs to be cleared.\nPress key 9 to CLEAR the database"},
    {3880, "The conversion will clear History"},
    {3881, "The database needs to be converted:\nFROM %s\nTO %s\n%sPress key 1 to AUTO-CONVERT"},
    {3882, "Condenser config warning:\ncheck the drop-leg pressure\nPress key 1 to continue"},
    {3884, "The Old Version is a later Release\nFROM %s\nTO %s\nPress key 9 to CLEAR the database"},
    {3888, "The Version Number has not changed:\nFROM %s\nTO %s\nPress key 1 to AUTO-CONVERT"},
    {3895, "Version Incompatibility:\nFROM %s\nTO %s\nPress key 9 to CLEAR the database"},
    {4006, "Cancel"},
    {4008, "OK"},
    {4012, "Description:"},
    {4014, "File Name:"},
};

}  // namespace

const char* Phrase_table_text(int id) {
  // Both bounds are inclusive, and hi comes from the array size, so added rows are covered without
  // further change. Id 3800 is found on the second probe: row 24 holds 3817, which is too high,
  // and row 11 matches.
  int lo = 0, hi = static_cast<int>(sizeof rows / sizeof rows[0]) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (rows[mid].id == id) return rows[mid].text;
    // Leaves mid out of the next range, so the range shrinks each round and the loop ends.
    if (rows[mid].id < id) lo = mid + 1;
    else hi = mid - 1;
  }
  // Reached when the bounds have crossed, as for 3798, which falls between two rows.
  return nullptr;
}
