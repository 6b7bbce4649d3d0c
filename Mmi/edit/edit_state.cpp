#include "Mmi/edit/edit_state.h"

edit_state_rec edit_state;
