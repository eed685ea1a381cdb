// The trivial Qt program the desktop program's start-up is measured against in
// bench/startup: a main window with an MDI area, then an About box over it.

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Trivial"));
    window.setCentralWidget(new QMdiArea);
    window.resize(640, 480);
    window.show();
    QMessageBox::about(&window, QStringLiteral("About Trivial"),
                       QStringLiteral("Trivial, a main window with an MDI area."));
    return app.exec();
}
