// CSI, MOT and CMOT: the firmware image converters run on the files chosen
// in the open-file dialog, one result line each.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "service/cmd_fw_images.h"
#include "service/commands.h"
#include "service/console.h"
#include "service/fw_image.h"
#include "slib/files.h"

namespace {

// The forms a name can have; a command takes some of them.
enum : int { FORM_NONE, FORM_APP_MOT, FORM_CMOT, FORM_BOOT_MOT, FORM_APP_CSI, FORM_BOOT_CSI };

// One entry of a command's table: file masks separated by semicolons, and the form a matching name
// has.
struct name_form {
  const char* masks;
  int form;
};

// The first matching entry wins; Match_file_masks returns 0 for a match. With the table of
// Cmd_CSI, "v12.mot" gives FORM_APP_MOT. A name without a dot is refused at once, so Paths can
// count on finding an extension.
int Form_of(const name_form* forms, int count, const char* name) {
  if (!strchr(name, '.')) return FORM_NONE;
  for (int k = 0; k < count; ++k)
    if (Match_file_masks(forms[k].masks, name) == 0) return forms[k].form;
  return FORM_NONE;
}

// in and out are the paths used for the files; out_name is the output's last component, used in
// the result line.
struct paths {
  std::string in, out, out_name;
};

// dir + separator + name, and the output beside it: the name without its
// last extension, then ext in the case of the input extension's first letter.
paths Paths(const char* dir, const char* name, const char* ext) {
  // For dir "/tmp/fw", name "v12.mot" and ext "csi" the output is "/tmp/fw/v12.csi"; for "v12.MOT"
  // it is "/tmp/fw/v12.CSI". An empty dir, or one ending in a slash, gets no separator.
  const std::string d = dir;
  const std::string sep = d.empty() || d.back() == '/' ? "" : "/";
  paths p;
  p.in = d + sep + name;
  const std::string n = name;
  const size_t dot = n.rfind('.');
  const bool lower = dot + 1 < n.size() && islower(static_cast<unsigned char>(n[dot + 1]));
  std::string e = ext;
  for (char& c : e)
    c = static_cast<char>(lower ? tolower(static_cast<unsigned char>(c))
                                : toupper(static_cast<unsigned char>(c)));
  p.out_name = n.substr(0, dot) + "." + e;
  p.out = d + sep + p.out_name;
  const size_t slash = p.out_name.rfind('/');
  if (slash != std::string::npos) p.out_name = p.out_name.substr(slash + 1);
  return p;
}

// A producer fills bytes with the whole output, or sets msg and returns false. It does not touch
// the output file, which is Convert's business.
typedef bool (*produce_fn)(int form, const paths& p, std::vector<uint8_t>* bytes, std::string* msg);

// The steps every conversion shares: the input a regular file, the output
// opened (as a temporary beside it), the bytes produced and written, and the
// output in place with the input's time; on any failure the old output stays.
bool Convert(int form, const paths& p, produce_fn produce, const char* saved_kind,
             std::string* msg) {
  struct stat st;
  // Directories and devices are turned away here, before anything is created beside the output.
  if (File_stat(p.in.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *msg = "ERROR: Invalid input file (" + p.in + ").";
    return false;
  }
  // A conversion killed before its end left its temporary beside the output.
  if (const int left = Replace_remove_leftovers(p.out.c_str()))
    Log_printf("Temporaries of an unfinished conversion to %s removed: %d\n", p.out.c_str(), left);
  replace_file rf;
  if (Replace_open(&rf, p.out.c_str()) < 0) {
    *msg = "ERROR: Could not create output file (" + p.out + ": " + File_why(errno) + ").";
    return false;
  }
  std::vector<uint8_t> bytes;
  // The whole output is built in memory first. When that fails, msg already holds the producer's
  // reason and only the temporary has to go.
  if (!produce(form, p, &bytes, msg)) {
    Replace_abandon(&rf);
    return false;
  }
  Replace_write(&rf, bytes.data(), static_cast<int>(bytes.size()));
  // Replace_write's result is not looked at; a failed write is remembered in rf.failed.
  if (rf.failed) {
    // errno is saved first, because the calls made while abandoning the temporary may change it
    // before the message is built.
    const int why = errno;
    Replace_abandon(&rf);
    *msg = "Error writing file (" + p.out + ": " + File_why(why) + ").";
    return false;
  }
  if (!Replace_commit(&rf, File_mtime_local(p.in.c_str()))) {
    *msg = "Error writing file (" + p.out + ": " + File_why(errno) + ").";
    return false;
  }
  char line[1200];
  const char* kind = saved_kind ? saved_kind : "App";
  // The size is that of the output, rounded to the nearest K: 1535 bytes show as 1K, 1536 as 2K.
  // An overlong name is cut to the size of line.
  snprintf(line, sizeof line, "%s file %s saved (%dK).", kind, p.out_name.c_str(),
           static_cast<int>((bytes.size() + 512) / 1024));
  *msg = line;
  return true;
}

void Take_text(std::string& text, std::vector<uint8_t>* bytes) {
  bytes->assign(text.begin(), text.end());
}

// Cmd_CSI's table yields only three forms, so what is neither application nor boot MOT here is
// FORM_CMOT.
bool Produce_csi(int form, const paths& p, std::vector<uint8_t>* bytes, std::string* msg) {
  const int kind = form == FORM_APP_MOT    ? LOAD_KIND_APP_MOT
                   : form == FORM_BOOT_MOT ? LOAD_KIND_BOOT_MOT
                                           : LOAD_KIND_CMOT;
  return Build_image(bytes, p.in.c_str(), msg, kind);
}

// Both routes meet in an image in memory, which Csi_to_mot then turns into text. A CMOT file is
// built into an image first and keeps the application tag; a CSI file is read as it is, and its
// form decides both the tag and the largest size allowed.
bool Produce_mot(int form, const paths& p, std::vector<uint8_t>* bytes, std::string* msg) {
  std::vector<uint8_t> image;
  uint32_t tag = APP_IMAGE_TAG;
  if (form == FORM_CMOT) {
    if (!Build_image(&image, p.in.c_str(), msg, LOAD_KIND_CMOT)) return false;
  } else {
    tag = form == FORM_BOOT_CSI ? BOOT_IMAGE_TAG : APP_IMAGE_TAG;
    if (!Read_image_file(&image, p.in.c_str(),
                         tag == BOOT_IMAGE_TAG ? BOOT_IMAGE_MAX : APP_IMAGE_MAX, msg))
      return false;
  }
  std::string text;
  if (!Csi_to_mot(&text, image, p.in.c_str(), tag, msg)) return false;
  Take_text(text, bytes);
  return true;
}

// As in Produce_mot, the text is made from an image in memory: built from a MOT file, or read from
// a CSI file. Only the application limit is needed, since Cmd_CMOT accepts no boot names.
bool Produce_cmot(int form, const paths& p, std::vector<uint8_t>* bytes, std::string* msg) {
  std::vector<uint8_t> image;
  if (form == FORM_APP_MOT) {
    if (!Build_image(&image, p.in.c_str(), msg, LOAD_KIND_APP_MOT)) return false;
  } else if (!Read_image_file(&image, p.in.c_str(), APP_IMAGE_MAX, msg)) {
    return false;
  }
  std::string text;
  if (!Csi_to_cmot(&text, image, p.in.c_str(), msg)) return false;
  Take_text(text, bytes);
  return true;
}

// The open-file dialog of a command, and its loop over the chosen names.
struct converter {
  const char* title;
  const char* filter;  // description, patterns, ..., ending with an empty text
  // Sets msg on success as well as on failure; Run_converter prints it as the file's result line.
  bool (*convert)(const char* dir, const char* name, std::string* msg);
};

// The "\0" after the last pattern and the literal's own terminator together form the empty text
// that ends the filter. "All Files" lets the user choose names that fit no mask; Form_of refuses
// those later. Cmd_CSI here is the three-argument overload, picked by the type of the convert
// member.
const converter csi_converter = {
    "CSI Corvane: Will convert chosen .mot or .cmot files to .csi",
    "Application Files (d*.mot;v*.mot;d*.cmot;v*.cmot)\0d*.mot;v*.mot;d*.cmot;v*.cmot\0"
    "Application  .mot Files (d*.mot;v*.mot)\0d*.mot;v*.mot\0"
    "Application .cmot Files (d*.cmot;v*.cmot)\0d*.cmot;v*.cmot\0"
    "Boot Files (b*.mot)\0b*.mot\0"
    "All Files (*.*)\0*.*\0",
    Cmd_CSI};
const converter mot_converter = {
    "MOT Corvane: Will convert chosen .csi or .cmot files to .mot",
    "Application Files (d*.csi;v*.csi;d*.cmot;v*.cmot)\0d*.csi;v*.csi;d*.cmot;v*.cmot\0"
    "Application  .csi Files (d*.csi;v*.csi)\0d*.csi;v*.csi\0"
    "Application .cmot Files (d*.cmot;v*.cmot)\0d*.cmot;v*.cmot\0"
    "Boot Files (b*.csi)\0b*.csi\0"
    "All Files (*.*)\0*.*\0",
    Cmd_MOT};
const converter cmot_converter = {
    "CMOT Corvane: Will convert chosen .csi or .mot files to .cmot",
    "Application Files (d*.csi;v*.csi;d*.mot;v*.mot)\0d*.csi;v*.csi;d*.mot;v*.mot\0"
    "Application .csi Files (d*.csi;v*.csi)\0d*.csi;v*.csi\0"
    "Application .mot Files (d*.mot;v*.mot)\0d*.mot;v*.mot\0"
    "All Files (*.*)\0*.*\0",
    Cmd_CMOT};

bool Run_converter(tok_reader* tok, const converter& c) {
  Pc_printf("Running %s Corvane...", console_state.cmd_word);
  std::vector<char> file(OPEN_FILE_EXPLORER_MAX, '\0');
  std::string initial = Tok_next(tok);
  if (initial.size() >= 2 && (initial[0] == '"' || initial[0] == '\'') &&
      initial.back() == initial[0])
    initial = initial.substr(1, initial.size() - 2);
  // The strict comparison leaves room for the terminator. A longer initial name is dropped and the
  // dialog starts with an empty one.
  if (initial.size() < file.size()) memcpy(file.data(), initial.c_str(), initial.size() + 1);
  char cwd[FILE_NAME_MAX];
  if (!File_getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
  // The file buffer serves both ways: it carries the initial name in and the chosen names out.
  open_file_request r{console_state.console_owner,
                      c.title,
                      c.filter,
                      1,
                      cwd,
                      file.data(),
                      file.size(),
                      true,
                      true,
                      true};
  const bool chosen = Ui_open_file(&r);
  Pc_printf("\n");
  // Closing the dialog without a choice is not an error, so the command succeeds.
  if (!chosen || !file[0]) {
    Pc_printf("No files chosen\n");
    return true;
  }
  // One full path, or a directory followed by the names.
  std::string dir = file.data();
  std::vector<std::string> names;
  // The buffer holds texts that each end in a zero, with an empty one last. "/fw/v1.csi" followed
  // directly by the empty text is a single full path; "/fw", "v1.csi", "v2.csi" is a directory
  // with two names. What stands after the first text tells the two cases apart.
  const char* p = file.data() + dir.size() + 1;
  if (!*p) {
    const size_t slash = dir.rfind('/');
    names.push_back(slash == std::string::npos ? dir : dir.substr(slash + 1));
    // The slash stays on dir, so Paths joins the name without adding another.
    dir = slash == std::string::npos ? "" : dir.substr(0, slash + 1);
  } else {
    for (; *p && p < file.data() + file.size(); p += strlen(p) + 1) names.push_back(p);
  }
  // Cleared so that an Esc from before this run does not stop it.
  console_state.esc_abort = false;
  bool ok = true;
  for (const std::string& name : names) {
    std::string msg;
    ok = c.convert(dir.c_str(), name.c_str(), &msg);
    Pc_printf("%s\n", msg.c_str());
    Esc_pressed();
    // The first failure or an Esc ends the loop; files already converted stay. The command's
    // result is that of the last file tried, so stopping by Esc after a good file still counts as
    // success.
    if (!ok || console_state.esc_abort) break;
  }
  return ok;
}

}  // namespace

bool Cmd_CSI(const char* dir, const char* name, std::string* msg) {
  static const name_form forms[] = {
      {"d*.mot;v*.mot", FORM_APP_MOT}, {"d*.cmot;v*.cmot", FORM_CMOT}, {"b*.mot", FORM_BOOT_MOT}};
  const int form = Form_of(forms, 3, name);
  if (form == FORM_NONE) {
    *msg = std::string("ERROR: ") + name + " is not d*mot, v*mot, b*.mot";
    return false;
  }
  // The form picks the producer's input kind and the word in the result line; the output lands
  // beside the input.
  return Convert(form, Paths(dir, name, "csi"), Produce_csi, form == FORM_BOOT_MOT ? "Boot" : "App",
                 msg);
}

bool Cmd_MOT(const char* dir, const char* name, std::string* msg) {
  static const name_form forms[] = {
      {"d*.csi;v*.csi", FORM_APP_CSI}, {"d*.cmot;v*.cmot", FORM_CMOT}, {"b*.csi", FORM_BOOT_CSI}};
  const int form = Form_of(forms, 3, name);
  if (form == FORM_NONE) {
    *msg = std::string("ERROR: ") + name + " is not d*.csi, v*.csi, d*.cmot, v*.cmot, b*.csi";
    return false;
  }
  return Convert(form, Paths(dir, name, "mot"), Produce_mot, form == FORM_BOOT_CSI ? "Boot" : "App",
                 msg);
}

bool Cmd_CMOT(const char* dir, const char* name, std::string* msg) {
  static const name_form forms[] = {{"d*.csi;v*.csi", FORM_APP_CSI},
                                    {"d*.mot;v*.mot", FORM_APP_MOT}};
  // This table has two entries and no boot form, which is why the result line can always say
  // "App".
  const int form = Form_of(forms, 2, name);
  if (form == FORM_NONE) {
    *msg = std::string("ERROR: ") + name + " is not d*.csi, v*.csi, d*.mot, v*.mot";
    return false;
  }
  return Convert(form, Paths(dir, name, "cmot"), Produce_cmot, "App", msg);
}

// The console forms of the three commands differ from the per-file ones above only in their
// parameters; each just starts the shared dialog loop with its own converter.
bool Cmd_CSI(tok_reader* tok) { return Run_converter(tok, csi_converter); }
bool Cmd_MOT(tok_reader* tok) { return Run_converter(tok, mot_converter); }
bool Cmd_CMOT(tok_reader* tok) { return Run_converter(tok, cmot_converter); }
