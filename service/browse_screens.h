// The browse and watch service screens (2 "Browse param", 3 its list page, 4
// "Watch  param", 5 its list page): the numbers they show, the keys of the
// number and index items, and what the items edit.
#pragma once
#include <cstdint>

// Stores n as the browsed (watched) number when it is 1..mem_par_len or a
// parameter of the stored image, else 4941; while the database is ready the
// number also goes to syst_backdoor_settings element 1 (4), 0 for 4941.
void Set_browse_param(int32_t n);
void Set_watch_param(int32_t n);

// Applies key_pressed to the number item of a browse or watch screen (list
// false) or of a list page (list true). True when the key was used.
bool Browse_pnum_key(int32_t* number, bool list);

// The dimension an index item (1..3) edits for number: its kind and bound.
// Kind 0 with bound 1 when the item edits nothing; a structure's byte
// dimension is kind 0 with the element size as bound.
void Browse_item_dim(int32_t number, int item, int* kind, int32_t* bound);
// The bounds of slots grp, row and col for number (0 where a slot is empty).
void Browse_slot_bounds(int32_t number, int32_t bounds[3]);

// Fills the table's entries 2..5 (Init_svc_screens calls it).
void Init_browse_screens();

// Screens 2 and 4.
void Browse_draw();
void Browse_key();
void Browse_enter();
void Watch_draw();
void Watch_key();
void Watch_enter();
// Screens 3 and 5.
void Browse_list_draw();
void Browse_list_key();
void Watch_list_draw();
void Watch_list_key();
