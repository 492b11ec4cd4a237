#pragma once
// Which picture each tool button and menu item shows: the name of a file of resources/icons
// without its ".svg". Kept as data beside the command table, without the window system.
#include "shell/Umenus.h"

// The picture of a command; a menu item or button without one of its own shows the picture of
// the command it runs. Null for none.
const char* CommandIconName(CommandId id);
