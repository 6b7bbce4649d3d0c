/*
 * Defines the link table, whose entries are null until installed.
 */
#include "Mmi/core/task_link.h"

mmi_task_links mmi_task_link;
