// halvern-scale-icon SOURCE FACTOR OUTPUT: writes the image SOURCE (the XPM
// artwork) enlarged FACTOR times as the PNG file OUTPUT. Every source pixel becomes
// a FACTOR x FACTOR block of the same colour, so the pixel art stays sharp at the
// sizes a desktop theme asks for.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "Usage: halvern-scale-icon SOURCE FACTOR OUTPUT\n");
        return 2;
    }
    char* pEnd = nullptr;
    const long nFactor = std::strtol(argv[2], &pEnd, 10);
    if (*pEnd != '\0' || nFactor < 1 || nFactor > 64)
    {
        std::fprintf(stderr,
                     "halvern-scale-icon: factor \"%s\" is not a whole number from 1 to 64\n",
                     argv[2]);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull())
    {
        std::fprintf(stderr, "halvern-scale-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const int n = static_cast<int>(nFactor);
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                              .scaled(source.width() * n, source.height() * n,
                                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG"))
    {
        std::fprintf(stderr, "halvern-scale-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
