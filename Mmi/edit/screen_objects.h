// The start-up of the screen objects: the display's code map, the phrase
// table and the object names, and the readers through which the lower layers
// take phrases and list texts.
#pragma once

// Builds them once; later calls return at once.
void Init_moi_names();
