// The fair floor for start-up: the bare window with one label in the program's own face and
// size. Any window that shows text pays for the first use of a font (the font database and the
// face), which the empty window never does.
#include "firstpaint.h"

#include "ui/uilook.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int width = args.size() > 2 ? args[1].toInt() : 561;
    const int height = args.size() > 2 ? args[2].toInt() : 419;
    QWidget window;
    window.setFont(sluchovka::uiFont(11));
    window.setFixedSize(width, height);
    QLabel label(QStringLiteral("Správně:"), &window);
    label.move(16, 8);
    sluchovka::bench::FirstPaintProbe probe(window);
    window.show();
    return app.exec();
}
