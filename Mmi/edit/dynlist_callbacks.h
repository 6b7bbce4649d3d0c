// Dynamic-list callbacks the arrival functions install in dynlist_func, and
// the selection dialog's texts.
#pragma once
#include <cstdint>

void Bdpt_list_callback(int phase);
void Despht_list_callback(int phase);
void Lite_list_callback(int phase);
void Humidity_list_callback(int phase);
void Dir_result_callback(int phase);
void Select_circuit_item(int phase);
void Start_screen_callback(int phase);
void Sensor_list_callback(int phase);
void Mis_ctrl_pt_callback(int phase);
// Generic devices: the description list, a parameter's value list, the
// description's points, and the described evaporators and packs.
void Gn_device_callback(int phase);
void Gn_plist_callback(int phase);
void Gn_bdpt_callback(int phase);
void Gn_monitor_bdpt_callback(int phase);
void Evaps_list_callback(int phase);
// The described generic devices a device settings file is written from or
// read into, and a device's line ("None" for node 0).
void Cfg_device_callback(int phase);
void Cfg_device_line(int node, char* out, int size);
// A calculated point: a free point number, its units and style, and the
// cells of its formula lines (Mmi/edit/dynlist_cal.cpp).
void Cal_formula_callback(int phase);
// A formula code as the bar and °C settings show it, and its name ("" for
// a code without one).
int Cal_code_shown(int code);
const char* Cal_code_name(int code);

// The selection dialog (99-0005): its default callback, the widths of its
// choice and title fields, and the text its put builds from the choice.
void Select_dialog_item(int phase);
void Set_selpop_widths(int choice_width);
