#include "drill/frmSluchovka.h"
#include "drill/qtmsgbox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    sluchovka::useQtMessageBoxes();
    sluchovka::frmSluchovka window;
    window.show();
    return app.exec();
}
