#include "ui/appsetup.h"
#include "window/frmSluchovka.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    sluchovka::setUpApplication();
    sluchovka::frmSluchovka window;
    window.show();
    return app.exec();
}
