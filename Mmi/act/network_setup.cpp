// Network configuration, alarm routing and language puts: the Ethernet
// settings with their warning dialogs and backup copies, the alarm port type
// and the alarm language of every port.
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/select_dialog.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

// Applies Ethernet settings, alarm port and alarm language from the setup screens. Edits are saved
// first and a warning dialog follows; from there the user can restart the unit or have the backup
// copies written back over the current settings. The table net_copies drives that restore, and its
// kind column decides whether a row is copied as text or as a number.
constexpr int32_t RESET_BY_NETWORK_SETUP = 10;
constexpr int32_t PORT_ALARM = 3001, PORT_MAIL = 25;

// Current settings and their backup copies, in the order they are restored.
struct net_copy {
  int32_t current, stack;
  char kind;  // 's' text, 'w' u16, 'b' u8
};
const net_copy net_copies[] = {
    {ethe_default_gateway, ethe_default_gateway_stack, 's'},
    {ethe_network_mask, ethe_network_mask_stack, 's'},
    {ethe_master_ip_addr, ethe_master_ipaddr_stack, 's'},
    {ethe_slave_ip_addr, ethe_slave_ipaddr_stack, 's'},
    {ethe_domain_name, ethe_domain_name_stack, 's'},
    {ethe_master_name, ethe_master_name_stack, 's'},
    {ethe_slave_name, ethe_slave_name_stack, 's'},
    {ethe_internet_ip_addr, ethe_internet_ip_addr_stack, 's'},
    {ethe_internet_web_port, ethe_internet_web_port_stack, 'w'},
    {ethe_use_ext_internet, ethe_use_ext_internet_stack, 'b'},
    {ethe_ftp_port, ethe_ftp_port_stack, 'w'},
    {ethe_using_dhcp, ethe_using_dhcp_ornot_stack, 'b'},
    {ethe_using_dns, ethe_using_dns_ornot_stack, 'b'},
};

// The screen number is first looked up as a screen object, whose record the dialog needs.
void Open_dialog(int32_t number) { Open_dialog_screen(Get_screen_rec(Find_screen_moi(number)), 0); }

}  // namespace

void Popup_ether_Cfg_enter_warn(int) { Open_dialog(SCR_99_0203); }

void ether_reset_unit(int) {
  Close_dialog(0);
  // The cause is stored before the reset is requested, so that it is on record when the unit goes
  // down.
  Gl_putval(RESET_BY_NETWORK_SETUP, rese_last_reset_cause);
  Request_hardware_reset(0);
}

void ether_cfg_backup_confirm(int) {
  Save_and_force(0);
  Open_dialog(SCR_99_0208);
}

void ether_cfg_back2_curr(int) {
  for (const net_copy& c : net_copies) {
    if (c.kind == 's') {
      // The buffer is declared inside the loop so that no row starts with the text of the one
      // before. A text setting must fit its 64 bytes, terminator included.
      char t[64] = "";
      Db_gets(t, c.stack);
      Gl_puts(t, c.current);
    } else {
      Gl_putval(Db_getval(c.stack), c.current);
    }
  }
  Close_dialog(0);
}

void ether_backup_mast_dns(int) {}
void ether_backup_mast_nodns(int) {}
void ether_backup_slav_nodns(int) {}

void ether_backup_slav_dns(int) {
  Put_mmi_fld(0);
  // A flag that is already set is written back unchanged; only a zero flag is derived from the
  // selection.
  int32_t flag = Db_getval(ethe_backup_flag);
  if (flag == 0) {
    // Selections 1 to 5 each give one bit and 6 gives all five together: 0x10 + 0x20 + 0x01 + 0x40
    // + 0x04 = 0x75. Entry 0 is filler, and a selection outside 1 to 6 leaves the flag at 0.
    static const int32_t bits[7] = {0, 0x10, 0x20, 0x01, 0x40, 0x04, 0x75};
    const int32_t s = Db_getval(ethe_bkup_slv);
    if (s >= 1 && s <= 6) flag |= bits[s];
  }
  Gl_putval(flag, ethe_backup_flag);
}

void ether_slave_master(int) {
  Save_and_force(0);
  Open_dialog(SCR_99_0205);
}

void Save_alarm_ether_type(int) {
  // The field is a choice, not a port number: nonzero stores 3001, zero stores 25.
  Gl_putval(edit_state.fld_val_buf.value != 0 ? PORT_ALARM : PORT_MAIL, comm_net_port, IDX_CTX,
            edit_state.cur_dim);
  Save_and_force(0);
}

void Set_all_language(int) {
  // IDX_ALL writes the one language to every element of comm_alarm_language, so no loop over the
  // ports is needed.
  Gl_putval(sram_language, comm_alarm_language, IDX_ALL);
  Raise_refresh(4);
}
