#include "ResourceImages.h"

#include "ResourceIds.h"

// The artwork is compiled into the static library; registering it by name keeps
// the linker from dropping it. Q_INIT_RESOURCE declares a global function, so this
// stays outside any namespace.
static void LoadArtwork()
{
    static const bool s_bLoaded = []
    {
        Q_INIT_RESOURCE(halvern);
        return true;
    }();
    (void)s_bLoaded;
}

QIcon ResIcon(unsigned nId)
{
    LoadArtwork();
    QIcon icon;
    if (nId == IDR_MAINFRAME)
    {
        icon.addFile(QStringLiteral(":/icons/mainframe.xpm"), QSize(32, 32));
        icon.addFile(QStringLiteral(":/icons/mainframe16.xpm"), QSize(16, 16));
    }
    else if (nId == IDR_TOLVANTYPE)
    {
        icon.addFile(QStringLiteral(":/icons/document.xpm"), QSize(32, 32));
        icon.addFile(QStringLiteral(":/icons/document16.xpm"), QSize(16, 16));
    }
    return icon;
}

QPixmap ResToolbarBitmap(unsigned nId)
{
    LoadArtwork();
    if (nId == IDR_MAINFRAME)
        return QPixmap(QStringLiteral(":/icons/toolbar.xpm"));
    return {};
}
