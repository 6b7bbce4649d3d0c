// A device description assigned to a unit part from the description list of
// the screen: the part's own choice (rack type, control method, meter kind)
// first, then the node pointed at a slot that holds the description, or at a
// free slot that receives it.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "slib/phrase.h"

namespace {

constexpr int TEXT = 24;

bool Node_ok(int n) { return n >= 1 && n <= DIM_OCTL; }

bool Slot_used_by_node(int s) {
  for (int n = 1; n <= DIM_OCTL; ++n)
    if (Db_getval(octl_generic_file_idx, n) == s) return true;
  return false;
}

// The slot's description texts; an empty id or "none" is no description.
bool Slot_has_description(int s) {
  char id[TEXT] = "";
  Db_gets(id, octl_generic_device_id, s);
  return id[0] && std::strcmp(id, "none") != 0;
}

bool Same_text(int32_t a, int ia, int32_t b, int ib) {
  char x[TEXT] = "", y[TEXT] = "";
  Db_gets(x, a, ia);
  Db_gets(y, b, ib);
  return std::strcmp(x, y) == 0;
}

void Copy_text(int32_t from, int i, int32_t to, int s) {
  char t[TEXT] = "";
  Db_gets(t, from, i);
  Gl_puts(t, to, s);
}

// The device-list row (1-based) of the list position chosen, 0 none.
int Devlist_row(int position) {
  if (position < 1 || position > Db_getval(octl_generic_list_num, 1)) return 0;
  const int e = Db_getval(octl_generic_list_idx, position) + 1;  // positions hold 0-based rows
  const int rows = Db_getval(octl_generic_devlist_num);
  return e >= 1 && e <= rows && e <= DIM_DLIST ? e : 0;
}

void Set_file(int32_t* ctx, int n, int s) {
  ctx[DK_DFILE] = s;
  if (Node_ok(n)) Gl_putval(s, octl_generic_file_idx, n);
}

}  // namespace

int Install_gn_device_file(int kind, int row, int choice, int32_t* ctx, bool rack, bool ahu,
                           bool meter) {
  if (!ctx) return GN_INSTALL_PUT_FAILED;
  const bool list_type1 = Db_getval(octl_generic_list_type, 1) != 0;
  int spare = 0;  // a slot no node uses
  for (int s = 1; s <= DEV_SLOTS && !spare; ++s)
    if (!Slot_used_by_node(s)) spare = s;

  const int32_t rk = ctx[DK_RK], sg = ctx[DK_SG], ct = ctx[DK_CT];
  if (rack) {
    if (choice < 2) {
      Gl_putval(choice, refr_type_of_rack, rk);
      Gl_putval(0, refr_pack_enable, rk);
      return GN_INSTALL_DONE;
    }
    Gl_putval(2, refr_type_of_rack, rk);
    Gl_putval(1, refr_pack_enable, rk);
  }
  if (ahu) {
    if (choice == 0) {
      Gl_putval(0, hvac_cntl_mthd, ctx[DK_AH]);
      return GN_INSTALL_DONE;
    }
    Gl_putval(7, hvac_cntl_mthd, ctx[DK_AH]);
  }
  if (meter) {
    if (choice < 2) {
      Gl_putval(choice + 2, emon_is_an_emon, ctx[DK_EM]);
      return GN_INSTALL_DONE;
    }
    Gl_putval(5, emon_is_an_emon, ctx[DK_EM]);
  }

  int n = 0;
  int32_t circ = ct;  // the circuit of a case's device
  switch (kind) {
    case 1: n = Db_getval(hvgn_addr, ctx[DK_AH]); break;
    case 4: n = Db_getval(emgn_addr, ctx[DK_EM]); break;
    case 2: n = Db_getval(rfgn_pack, sg); break;
    case 3:
      circ = row;
      if (list_type1 && choice > 1) Gl_putval(6, rfct_type, sg, circ);
      n = Db_getval(rfgn_addr, sg, circ, 1);
      break;
    default: n = Db_getval(rfgn_addr, sg, ct, row); break;
  }
  if (!Node_ok(n)) n = 0;

  const bool circuit = !rack && !ahu && !meter && kind != 1 && kind != 2 && kind != 4;
  if (circuit) {
    if (list_type1 && choice == 1) {
      Set_file(ctx, n, 0);
      Gl_putval(0, rfct_type, sg, circ);
      Gl_putval(0, rfct_mlc_include_circuit, sg, circ);
      return GN_INSTALL_DONE;
    }
    if (choice == 0) {
      Gl_putval(6, rfct_type, sg, circ);
      Gl_putval(0, rfct_mlc_include_circuit, sg, circ);
    }
  }
  if (choice == 0) {
    Set_file(ctx, n, 0);
    return GN_INSTALL_DONE;
  }

  const int e = Devlist_row(list_type1 ? choice - 1 : choice);
  if (!e || !n) return GN_INSTALL_PUT_FAILED;
  for (int s = 1; s <= DEV_SLOTS; ++s) {
    if (!Slot_has_description(s)) continue;
    if (!Same_text(octl_generic_device_id, s, octl_generic_devlist_id, e)) continue;
    if (!Same_text(octl_generic_filename, s, octl_generic_devlist_filename, e)) continue;
    Set_file(ctx, n, s);
    Raise_refresh(4);
    return GN_INSTALL_DONE;
  }

  int s = 0;
  for (int i = 1; i <= DEV_SLOTS && !s; ++i)
    if (!Slot_has_description(i) && !Slot_used_by_node(i)) s = i;
  // Every slot holds a description: the one no node uses gives way. A slot
  // a node still uses is never taken from it.
  if (!s) s = spare;
  if (!s) return GN_INSTALL_NO_SLOT;
  ctx[DK_DFILE] = s;
  Copy_text(octl_generic_devlist_id, e, octl_generic_device_id, s);
  Copy_text(octl_generic_devlist_name, e, octl_generic_device_name, s);
  Copy_text(octl_generic_devlist_filename, e, octl_generic_filename, s);
  for (int w = 1; w <= 2; ++w)
    Gl_putval(Db_getval(octl_generic_devlist_category, e, w), octl_generic_category, s, w);
  if (Gl_putval(s, octl_generic_file_idx, n) != DB_AOK) return GN_INSTALL_PUT_FAILED;
  // After the load, which leaves the slot at its base copy.
  Gl_puts(Get_phrase(FPH_None_2241), octl_generic_userfile, s);
  return GN_INSTALL_DONE;
}
