// Selectable items of the browse and watch screens.
#include "service/browse_view.h"

// The browse and watch screens come with the service screen engine; until
// then none of them is ever shown, so there are no items to limit.
void Browse_param_limits() {}
