// Conditions of the Ethernet set-up (master or secondary unit, DNS, DHCP,
// backup of the settings, preferred host name), of the unit's role and of
// the e-mail routing of alarms.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "slib/tasks.h"

namespace {

// Turns the system-wide Ethernet settings into conditions, with small readers for single settings
// that the functions below combine. Some tests accept any non-zero value and others exactly 1, so
// a setting of 2 can pass one condition and fail its neighbour; keep the form when editing. The
// unit's role comes from unit_type, and the e-mail routing is read at a context entry.
bool Master() { return Db_getval(ethe_master) != 0; }
bool Master_is_1() { return Db_getval(ethe_master) == 1; }
bool Dns() { return Db_getval(ethe_using_dns) != 0; }
bool Dns_is_1() { return Db_getval(ethe_using_dns) == 1; }
bool Prehost() { return Db_getval(ethe_preferred_hostname) != 0; }
bool Backup() { return Db_getval(ethe_using_backup) == 1; }

}  // namespace

uint8_t Check_master_or_slave(int) { return !Master(); }
uint8_t Check_master_shows(int) { return Master(); }
uint8_t Check_slave_shows(int id) { return Check_master_or_slave(id); }
uint8_t Check_dns_or_not(int) { return Dns(); }
uint8_t Not_using_dns(int) { return !Dns(); }
uint8_t Not_using_dhcp(int) { return Db_getval(ethe_using_dhcp) == 0; }
// A master names itself to the DNS only with a preferred host name.
uint8_t Check_dns_and_prehost(int) { return Master() ? Dns() && Prehost() : Dns(); }
// A secondary unit needs the preferred host name here, while Check_dns_and_prehost passes it on
// DNS alone.
uint8_t Check_dns_and_slave(int) { return Dns() && !Master() && Prehost(); }
uint8_t Check_dns_and_master(int) { return Dns() && Master() && Prehost(); }
uint8_t Check_nodns_and_slave(int) { return !Dns() && !Master() && Prehost(); }
// Unlike the secondary form above, this ignores the preferred host name.
uint8_t Check_nodns_and_master(int) { return !Dns() && Master_is_1(); }
uint8_t Check_dns_or_not_stack(int) { return Db_getval(ethe_using_dns_ornot_stack) != 0; }
// The four role conditions ending in _stack leave the preferred host name out.
uint8_t Check_dns_and_slave_stack(int) { return Dns_is_1() && Db_getval(ethe_master) == 0; }
uint8_t Check_dns_and_master_stack(int) { return Dns_is_1() && Master_is_1(); }
uint8_t Check_nodns_and_slave_stack(int) { return !Dns() && Db_getval(ethe_master) == 0; }
uint8_t Check_nodns_and_master_stack(int id) { return Check_nodns_and_master(id); }
uint8_t Check_ether_using_backup(int) { return Backup(); }
uint8_t Check_ether_mast_using_backup(int) { return Master_is_1() && Backup(); }
uint8_t Check_ether_slav_using_backup(int) { return Db_getval(ethe_master) == 0 && Backup(); }
uint8_t Check_ether_dns_using_backup(int) { return Backup() && Dns(); }
// The preferred host name is required too, through Check_dns_and_master;
// Check_ether_dns_using_backup does not ask for it.
uint8_t Check_mast_dns_using_backup(int) { return Backup() && Check_dns_and_master(0); }
uint8_t Check_slav_dns_using_backup(int) { return Backup() && Check_dns_and_slave(0); }
uint8_t Check_dns_and_nodhcp(int) {
  if (Dns_is_1() && Db_getval(ethe_using_dhcp) == 0) return 1;
  // A negative answer also drops the next page, so this function must not be called merely to ask.
  Clear_next_page();
  return 0;
}

uint8_t Check_virtual_display(int) { return 0; }
uint8_t Is_simulator(int) { return unit_type == QX; }
uint8_t Is_simulator_not(int) { return unit_type != QX; }

uint8_t Send_alarm_via_email(int) {
  return Db_getval(comm_ethernet_type, edit_state.cur_dim[DK_PN]) == 0;
}
uint8_t Send_alarm_via_email_not(int) { return !Send_alarm_via_email(0); }
