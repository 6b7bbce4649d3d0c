// A database directory of the test's own holding device files, with the view
// lines of the loaders collected.
#pragma once
#include <cstdio>
#include <string>

#include "../Database/image_fixture.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "devices/device_load.h"
#include "devices/device_slot.h"
#include "flash/flash_files.h"
#include "tests/test_dir.h"

// Gives each test a fresh database directory and collects the loaders' report lines in one string,
// so descriptions can be written, loaded and checked there. SetUp saves the path and hooks before
// replacing them, and TearDown puts both back before the base class finishes.
class DeviceFilesTest : public ImageTest {
 protected:
  // A function-local static, because the captureless lambda set in SetUp has no object through
  // which to reach a member.
  static std::string& View() {
    static std::string v;
    return v;
  }
  void SetUp() override {
    ImageTest::SetUp();
    saved_ = szDbPath;
    dir_ = Make_test_dir("qx_devfiles_");
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
    device_report_link = {[](const char* t) { View() += t; }, nullptr};
    View().clear();
    for (int s = 0; s < DEV_SLOTS; ++s) Clear_device_slot(s);
    sram_language = 0;
    saved_hooks_ = hook_link;
    Device_desc_install();
  }
  void TearDown() override {
    hook_link = saved_hooks_;
    device_report_link = {};
    for (int s = 0; s < DEV_SLOTS; ++s) Clear_device_slot(s);
    sram_language = 0;
    std::snprintf(szDbPath, sizeof szDbPath, "%s", saved_.c_str());
    Remove_test_dir(dir_);
    ImageTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    Write_file(dir_ + "/" + name, text);
  }
  // Loads a description into slot under the device id.
  int Load_desc(const std::string& text, int slot, const char* id = "DEV_010x") {
    Write("dev.edf", text);
    // Slots count from 0 but the table elements from 1, so slot 0 uses element 1.
    Db_puts("dev.edf", octl_generic_filename, slot + 1);
    Db_puts(id, octl_generic_device_id, slot + 1);
    device_slots[slot].loaded = 0;
    const int r = Load_device_description(slot);
    // Drops the lines of this load, so a test sees only what is reported afterwards.
    View().clear();
    return r;
  }
  // The sections must end with a newline, since the end tag is appended directly to them.
  static std::string Edf(const std::string& sections) {
    return "<EDF_FILE_VERSION> Revision: 1.0 \n<EDF_FILE_LAYOUT_TYPE> 1\n"
           "<BASE_DESCRIPTION_START>\n" +
           sections + "<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";
  }
  std::string saved_, dir_;
  hook_links saved_hooks_{};
};
