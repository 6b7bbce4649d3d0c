// The fixture of the put functions called directly: the screen engine of
// MmiTest, one variable field as the field being stored, unpaged, and the
// edited value in the field value buffer.
#pragma once
#include <cstdint>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"

class PutFnTest : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    fld = v_fld{};
    edit_state.global_v_fld = &fld;
    screen_state.flds_per_page = 0;
  }
  void TearDown() override {
    edit_state.global_v_fld = nullptr;
    MmiTest::TearDown();
  }
  // An integer entered into the field of parameter pnum at item offset o.
  void Edit(int32_t pnum, int o, int32_t value) {
    fld.pnum = static_cast<uint16_t>(pnum);
    fld.o = static_cast<uint16_t>(o);
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = value;
  }
  void Edit_float(int32_t pnum, int o, float v) {
    Edit(pnum, o, 0);
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    Set_fld_float(&edit_state.fld_val_buf, v);
  }
  v_fld fld;
};
