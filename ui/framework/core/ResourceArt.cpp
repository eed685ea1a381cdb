/*
 * Keeps icons and pixmaps in two tables keyed by resource number.
 */
#include "ResourceArt.h"

#include <QHash>

namespace
{
QHash<unsigned, QIcon>& Icons()
{
    // Created on first use, so it exists however early an icon is registered.
    static QHash<unsigned, QIcon> s_icons;
    return s_icons;
}

QHash<unsigned, QPixmap>& Bitmaps()
{
    static QHash<unsigned, QPixmap> s_bitmaps;
    return s_bitmaps;
}
} // namespace

void RegisterResIcon(unsigned nId, const QIcon& icon)
{
    // Registering a number again replaces its icon.
    Icons().insert(nId, icon);
}

void RegisterResBitmap(unsigned nId, const QPixmap& bitmap)
{
    Bitmaps().insert(nId, bitmap);
}

QIcon ResIcon(unsigned nId)
{
    return Icons().value(nId);
}

QPixmap ResBitmap(unsigned nId)
{
    return Bitmaps().value(nId);
}
