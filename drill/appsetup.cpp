#include "drill/appsetup.h"

#include "drill/qtmsgbox.h"

#include <QApplication>
#include <QIcon>

#ifndef SLUCHOVKA_APP_ID
#define SLUCHOVKA_APP_ID "sluchovka"
#endif

namespace sluchovka {

void prepareEnvironment()
{
    // Qt's own event loop keeps the 999 ms between the two notes to well under a millisecond;
    // the GLib one rounds each wait up to the next whole millisecond.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

void setUpApplication()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(SLUCHOVKA_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/sluchovka.png")));
    useQtMessageBoxes();
}

} // namespace sluchovka
