// Database start-up: decides at every start what becomes of the stored image
// (kept, converted through the backup file, replaced by a staged download or
// a settings file named on the command line, restored from the backup after
// an interrupted load, or cleared), leaves a short outcome in the image
// header, and ends with the tail that rebuilds what the image does not keep.
#pragma once
#include <cstdint>

struct db_version;

// Paths of the start-up.
enum : int {
  DB_START_NORMAL = 0,
  DB_START_UPGRADE = 1,
  DB_START_CLEAR = 2,
  DB_START_LOAD = 3,
  DB_START_RESTORE = 4
};

// Outcome texts hold at most this many characters.
constexpr int DB_OUTCOME_MAX = 35;
// Keys of the start-up boxes: '9' clears, '1' converts.
constexpr int DB_BOX_KEY_CLEAR = 57;
constexpr int DB_BOX_KEY_CONVERT = 49;

// The start-up's record; Db_startup_reset puts it back as at start.
struct db_startup_state_rec {
  // Normalised 8.3 name of a settings file named with LOAD on the command
  // line; the start-up loads it and empties it.
  char load_fname12[13];
  // Set when the settings file named on the command line could not be
  // loaded (the start-up's named load, or a name that cannot be one); the
  // program entry then fails the run.
  uint8_t named_load_failed;
  // Unit connections 2..4 as they were at start-up (elements 1..3; 0xFF
  // none).
  uint8_t startup_uconns[4];
  // Set at the very end of the start-up; start-up boxes no longer show.
  uint8_t db_is_initialized;
};
extern db_startup_state_rec db_startup_state;

// What the start-up needs of the layers above the database, installed by the
// program entry. Entries left null are skipped.
struct db_startup_links {
  // Loads a settings file of the database directory (the host's reader).
  bool (*load_sqx_file)(const char* name, uint8_t* header, db_version* version, int mode);
  // An audit-trail entry made from a phrase.
  void (*audit_phrase)(int phrase, const char* text, const char* text2);
  // One piece of the diagnostic view (the value repair's FIX lines).
  void (*view_text)(const char* text);
  // The field devices at the end of a start-up: the descriptions that the
  // configured generic devices use live in memory only and are read again.
  void (*devices_started)();
  // The screen engine shows boxes and the start-up waits for their keys.
  bool boxes_wait_for_keys;
};
extern db_startup_links db_startup_link;

// Starts the database (the decision and its paths, then the tail). Returns
// the path taken. In the remote-window role it only clears.
int Db_startup();

// Places battery memory over the image (once; the file's contents appear
// there when the entry opened it).
void Db_place_battery();
// Whether battery memory holds an image of any state (a signature it knows).
bool Db_battery_holds_image();
// Why the start-up would clear what battery memory holds (a text that goes
// after the file's name in a log line), or null when it keeps, converts or
// restores the image, or finds a new battery. Runs the image check.
const char* Db_image_clear_reason();
// A new battery: the header cleared and its size set.
void Db_new_battery();

// Start-up boxes: text shown (mode -1) until the key (0: none) is pressed.
// Headless (no screen engine, or boxes not waiting) the text is logged and
// nothing waits.
void Db_startup_box(int mode, int key, const char* text);
// The key callback of a start-up box: closes the box when key is the one it
// waits for and returns the key; else 0.
int Db_startup_box_key(int key);

// Moves a non-empty outcome to the previous one and sets a new outcome (cut
// at 35 characters).
void Db_set_outcome(const char* text);

// Repairs every stored value outside its dictionary range; when any was
// repaired the outcome (35 characters and NUL) becomes the summary.
void Db_fix_values(char* outcome);

// Every parameter of the dictionary back to its dictionary default, no
// initialiser run, the image's attribute arrays and the memory map rebuilt
// (tests use it to begin from a known database).
void Db_fill_all_defaults();

// Clears the database: every parameter re-initialised (while the database is
// ready the held ones (usage H) are kept; a partial clear keeps the runtime
// ones too), the header set for this program, the memory map built. reason
// (null: none) becomes the start-up outcome.
void Db_clear(bool full, const char* reason);
// After rows moved between the stored image and this program's dictionary:
// moves the elements of the per-row arrays (one dimension of kind PARAM) to
// the rows of their parameters, skipping arrays whose usage letter is in
// letters ("R" ...) and, when asked, those named parm_*; then the attribute
// rows describe this program's layout.
void Db_remap_param_arrays(const char* letters, bool skip_parm_names);
// The RAM home of a heap parameter (pidx) filled from image row `row`:
// defaults where the image has no element.
void Db_heap_to_home(int32_t pidx, int32_t row);

// Tests: the next Db_startup finds a new battery (empty header), as the first
// start of a unit does.
void Db_startup_reset();
