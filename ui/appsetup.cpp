#include "ui/appsetup.h"

#include "ui/qtmsgbox.h"

#include <QApplication>
#include <QIcon>

#ifndef SLUCHOVKA_APP_ID
#define SLUCHOVKA_APP_ID "sluchovka"
#endif

namespace sluchovka {

void setUpApplication()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(SLUCHOVKA_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/sluchovka.png")));
    useQtMessageBoxes();
}

} // namespace sluchovka
