// Dynamic-list callbacks the arrival functions install in dynlist_func, and
// the selection dialog's texts.
#pragma once
#include <cstdint>

extern char selpop_title[41];
extern char selpop_choice[41];

void Bdpt_list_callback(int phase);
void Despht_list_callback(int phase);
void Lite_list_callback(int phase);
void Humidity_list_callback(int phase);
void Dir_result_callback(int phase);
void Select_circuit_item(int phase);
