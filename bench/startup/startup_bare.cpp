// The yardstick for start-up: an empty Qt Widgets window of the given size (the main window's
// outer size on this machine by default; the runner passes the measured one), built with the
// same compiler and options.
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int width = args.size() > 2 ? args[1].toInt() : 561;
    const int height = args.size() > 2 ? args[2].toInt() : 419;
    QWidget window;
    window.setFixedSize(width, height);
    sluchovka::bench::FirstPaintProbe probe(window);
    window.show();
    return app.exec();
}
