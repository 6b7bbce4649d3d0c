// The common run of the source cross-reference generators (DBTXT, PHRTXT).
// The source tree is the directory one level above the working directory;
// each of its sub-directories is a source directory. A run lists them,
// visits their file groups, writes every record it finds as the next line of
// a record file of fixed-width lines, keeps per listed object a list of its
// records ordered by file name (and line), and at the end writes the listing
// in object order. The listing and the record file reach their names whole
// or not at all: each is written under a temporary name and renamed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int XREF_MAX_DIRS = 100;
constexpr int XREF_DIR_NAME_MAX = 12;
constexpr int XREF_MAX_FILES = 2000;
constexpr int XREF_PATH_MAX = 30;  // "../" + directory + "/" + name
constexpr int XREF_KEY_SIZE = 10;  // file names compared and shown: this many characters
constexpr int XREF_MAX_ENTRIES = 50000;

// One source file being scanned.
struct xref_file {
  std::string path;   // "../dir/name" as on disk
  std::string upper;  // the name in upper case
  std::string key;    // its first XREF_KEY_SIZE characters
  bool screen;        // a screen source (*.SCR)
  int handle;         // open for reading
};

class xref_run;

// A group of files: the pattern ("*.C": names ending in .C or .CPP, "*.X":
// names ending in .X, else one exact name, all in upper case) and the source
// directory it is looked for in (upper case; null: every one).
struct xref_group {
  const char* dir;
  const char* pattern;
};

struct xref_tool {
  const char* word;          // "DBTXT": the progress and log lines begin with it
  const char* out_dir;       // source directory of both files, matched in upper case
  const char* out_name;      // the listing
  const char* temp_name;     // the record file
  int record_width;          // characters of a record line (without its CR LF)
  const xref_group* groups;  // in visiting order
  int group_count;
  const char* const* skipped;  // upper-case names never scanned, null-terminated
  bool line_order;             // entries of one file name also ordered by line
  int object_count;
  // Shows the progress of the final pass at object k (0-based).
  void (*progress)(int k, void* ctx);
  // The listing's line(s) for object k without records, each ending in "\n".
  std::string (*no_entries)(int k, void* ctx);
  // Scans one file; false after an error it logged.
  bool (*scan)(xref_run* run, const xref_file& file, void* ctx);
  void* ctx;
};

class xref_run {
 public:
  explicit xref_run(const xref_tool& tool);
  ~xref_run();
  // The whole run; true when the listing was written.
  bool Run();
  // Writes a record (cut or padded to the record width) as the next entry and
  // links it into object k's list; false after "too many Output Lines" or a
  // write error (logged). line 0 for entries ordered by file name only.
  bool Add(int k, const std::string& record, int32_t line);

 private:
  struct entry {
    uint16_t file;
    int32_t line;
    uint16_t next;
  };
  bool Find_dirs();
  bool Open_files();
  bool Check_dirs();
  bool Scan_dir(int d);
  bool Scan_file(int d, const std::string& name, bool screen);
  bool Flush_records();
  bool Write_listing();
  bool Out(const std::string& text);
  void Finish(bool ok);
  bool Before(uint16_t a, const entry& b) const;

  const xref_tool& tool_;
  std::string tree_dir_;  // "../<out_dir as on disk>/"
  bool out_dir_found_ = false;
  std::vector<std::string> dirs_;
  std::vector<std::string> keys_;  // per file number - 1
  std::vector<entry> entries_;     // entry j at j - 1
  std::vector<uint16_t> heads_, tails_;
  struct replace_file* records_ = nullptr;
  struct replace_file* listing_ = nullptr;
  std::string record_buf_, out_buf_;
  int64_t records_flushed_ = 0;
};

// Names of the source tree as this build compares them.
std::string Xref_upper(const std::string& name);
bool Xref_pattern_matches(const char* pattern, const std::string& upper);
// Text after the first occurrence of key in line, at most n characters; ""
// when key is absent. The position after key in *at when given (npos: absent).
std::string Xref_after(const std::string& line, const char* key, size_t n, size_t from = 0,
                       size_t* at = nullptr);
