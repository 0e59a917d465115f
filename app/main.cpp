#include "drill/frmSluchovka.h"
#include "drill/qtmsgbox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(SLUCHOVKA_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/sluchovka.png")));
    sluchovka::useQtMessageBoxes();
    sluchovka::frmSluchovka window;
    window.show();
    return app.exec();
}
