#pragma once

#include <QIcon>
#include <QPixmap>

// The program's artwork by resource number: IDR_MAINFRAME (the main icon and the
// toolbar bitmap) and IDR_TOLVANTYPE (the document icon). Unknown numbers give a
// null icon or pixmap.

QIcon ResIcon(unsigned nId);

// The toolbar bitmap: four 16 x 15 images side by side.
QPixmap ResToolbarBitmap(unsigned nId);
