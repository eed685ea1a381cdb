#pragma once

#include <QIcon>
#include <QPixmap>

// Icons and bitmaps by resource number. The application registers its artwork
// once at start; dialogs built from templates and the bars look it up here.
// Unknown numbers give a null icon or pixmap.

void RegisterResIcon(unsigned nId, const QIcon& icon);
void RegisterResBitmap(unsigned nId, const QPixmap& bitmap);

QIcon ResIcon(unsigned nId);
QPixmap ResBitmap(unsigned nId);
