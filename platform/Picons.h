#pragma once
// The program's own pictures, built into it from resources/icons (SVG), drawn at the sizes the
// tool bars, menus and windows ask for.
#include <QIcon>
#include <QPixmap>

// The picture of that name ("salva") at the usual sizes; a null icon when the program has no
// such picture or it cannot be drawn.
QIcon ResourceIcon(const char* name);
// One square drawing of the picture; a null pixmap as above.
QPixmap ResourcePicture(const char* name, int size);
