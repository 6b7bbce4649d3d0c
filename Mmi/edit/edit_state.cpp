#include "Mmi/edit/edit_state.h"

fld_val_rec edit_val_buf;
v_fld* global_v_fld = nullptr;
uint8_t key_pressed = 0;
int mmi_click_row = 0, mmi_click_col = 0;
