// The program's own start-up, as main() does it, up to the main window's first paint.
#include "firstpaint.h"

#include "window/frmSluchovka.h"
#include "ui/appsetup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    sluchovka::setUpApplication();
    sluchovka::frmSluchovka window;
    sluchovka::bench::FirstPaintProbe probe(window);
    window.show();
    return app.exec();
}
