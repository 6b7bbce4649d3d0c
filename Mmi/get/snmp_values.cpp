// The SNMP information page of the electronic controller selected in the IP
// scan list: each value shows one member of the controller's node record.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "slib/util.h"

// The position 0..119 of the first node record with the key; -1: none.
int Find_snmp_node(int32_t key);

namespace {

// Matches the 0..119 range of Find_snmp_node; the parameters count records from 1, so callers read
// record n + 1.
constexpr int SNMP_RECORDS = 120;
// Member numbers within a node record. The record is spread over three parameters, each with its
// own numbering, so a number has meaning just with its prefix: RSV_ for smgt_solvo_nonpnu_rsv,
// INT_ for smgt_solvo_nonpnu_int, STR_ for smgt_solvo_nonpnu_str.
constexpr int RSV_IP = 1, RSV_ORDER_TAIL = 2, RSV_SW_VERSION = 3, RSV_ORDER_HEAD = 4, RSV_KEY = 5;
constexpr int INT_MAJOR = 1, INT_FLASH_WRITES = 2, INT_CONTROL_ID = 5, INT_HEAP_TOTAL = 7,
              INT_HEAP_FREE = 8, INT_NETPAGE_FREE = 9, INT_NETPAGE_LOW = 10, INT_HEAP_LOW = 11;
constexpr int STR_MINOR = 1, STR_HOST = 2, STR_MAC = 3;

// The show index picks a row of the address list, and the address found there is the key that node
// records are matched on.
int32_t Selected_key() { return Db_getval(smgt_solvo_lon_address, Db_getval(smgt_solvo_show_idx)); }

// Looks the node up again on each call, so the page follows a changed selection. Without a record
// the field shows 0.
void Show_int(int32_t pnum, int member) {
  const int n = Find_snmp_node(Selected_key());
  Set_fld_int(n >= 0 ? Db_getval(pnum, n + 1, member) : 0, false);
}

void Show_text(int member) {
  // Cleared before the lookup, so a controller without a record leaves an empty field.
  edit_state.fld_val_buf.value = 0;
  Set_fld_text("");
  const int n = Find_snmp_node(Selected_key());
  if (n < 0) return;
  char t[48] = "";
  Db_gets(t, smgt_solvo_nonpnu_str, n + 1, member);
  Set_fld_text(t);
}

}  // namespace

// Key 0 is no controller: unused records hold 0 and must not answer for it.
int Find_snmp_node(int32_t key) {
  if (key == 0) return -1;
  // The first match wins if two records hold the same key.
  for (int n = 0; n < SNMP_RECORDS; n++)
    if (Db_getval(smgt_solvo_nonpnu_rsv, n + 1, RSV_KEY) == key) return n;
  return -1;
}

void Get_Snmp_solvo_controlID(int) { Show_int(smgt_solvo_nonpnu_int, INT_CONTROL_ID); }
void Get_Snmp_solvo_ip(int) {
  edit_state.fld_val_buf.value = 0;
  Set_fld_text("");
  const int n = Find_snmp_node(Selected_key());
  if (n < 0) return;
  // Sixteen bytes hold the longest dotted address, 15 characters, and its terminator.
  char t[16];
  Format_ipv4(static_cast<uint32_t>(Db_getval(smgt_solvo_nonpnu_rsv, n + 1, RSV_IP)), t, sizeof t);
  Set_fld_text(t);
}
void Get_Snmp_solvo_host(int) { Show_text(STR_HOST); }
void Get_Snmp_solvo_mac(int) { Show_text(STR_MAC); }
// Shows the key itself, so it has a value even when no node record matches.
void Get_Snmp_solvo_Lon_Addr(int) { Set_fld_int(Selected_key(), true); }
void Get_Snmp_solvo_majv(int) { Show_int(smgt_solvo_nonpnu_int, INT_MAJOR); }
// The minor version is stored as text, unlike the major version, which is a number.
void Get_Snmp_solvo_minv(int) { Show_text(STR_MINOR); }
void Get_Snmp_solvo_odrhead(int) { Show_int(smgt_solvo_nonpnu_rsv, RSV_ORDER_HEAD); }
void Get_Snmp_solvo_odrtail(int) { Show_int(smgt_solvo_nonpnu_rsv, RSV_ORDER_TAIL); }
void Get_Snmp_solvo_swv(int) { Show_int(smgt_solvo_nonpnu_rsv, RSV_SW_VERSION); }
void Get_Snmp_solvo_heapTot(int) { Show_int(smgt_solvo_nonpnu_int, INT_HEAP_TOTAL); }
void Get_Snmp_solvo_heapFree(int) { Show_int(smgt_solvo_nonpnu_int, INT_HEAP_FREE); }
void Get_Snmp_solvo_heapLowWater(int) { Show_int(smgt_solvo_nonpnu_int, INT_HEAP_LOW); }
void Get_Snmp_solvo_netpage_free(int) { Show_int(smgt_solvo_nonpnu_int, INT_NETPAGE_FREE); }
void Get_Snmp_solvo_netpage_lowwater(int) { Show_int(smgt_solvo_nonpnu_int, INT_NETPAGE_LOW); }
void Get_Snmp_solvo_num_flash_write(int) { Show_int(smgt_solvo_nonpnu_int, INT_FLASH_WRITES); }
