// The answer of a confirm box: key 1 confirms, key 2 cancels.
#pragma once

// Key 1 runs confirm; key 2 takes back the pending audit entry; either one
// closes the box. Any other key leaves the box open. The result is the
// callback's, always 0.
int Answer_confirm_box(int key, void (*confirm)());
