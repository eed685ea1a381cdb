#include "Artwork.h"

#include "framework/core/ResourceArt.h"
#include "resources/ResourceIds.h"

// The artwork is compiled into the static library; registering it by name keeps
// the linker from dropping it. Q_INIT_RESOURCE declares a global function, so this
// stays outside any namespace.
void RegisterArtwork()
{
    static const bool s_bRegistered = []
    {
        Q_INIT_RESOURCE(halvern);

        QIcon mainIcon;
        mainIcon.addFile(QStringLiteral(":/icons/mainframe.xpm"), QSize(32, 32));
        mainIcon.addFile(QStringLiteral(":/icons/mainframe16.xpm"), QSize(16, 16));
        RegisterResIcon(IDR_MAINFRAME, mainIcon);

        QIcon documentIcon;
        documentIcon.addFile(QStringLiteral(":/icons/document.xpm"), QSize(32, 32));
        documentIcon.addFile(QStringLiteral(":/icons/document16.xpm"), QSize(16, 16));
        RegisterResIcon(IDR_TOLVANTYPE, documentIcon);

        RegisterResBitmap(IDR_MAINFRAME, QPixmap(QStringLiteral(":/icons/toolbar.xpm")));
        return true;
    }();
    (void)s_bRegistered;
}
