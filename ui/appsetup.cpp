#include "ui/appsetup.h"

#include "ui/messages.h"
#include "ui/uilook.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#ifndef SLUCHOVKA_APP_ID
#define SLUCHOVKA_APP_ID "sluchovka"
#endif

namespace sluchovka {

namespace {

// Qt's own words (the standard buttons of a message box, a text box's context menu) in Czech,
// whatever language the system runs in: the program speaks nothing else. Without the file
// (Debian's qt6-translations-l10n) they stay English and nothing else changes.
void useQtCzechTexts()
{
    auto *czech = new QTranslator(qApp);
    if (czech->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(czech);
    else
        delete czech;
}

} // namespace

void setUpApplication()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(SLUCHOVKA_APP_ID));
    // The windows set this face themselves; the application's default carries it to what opens
    // as a window of its own (the menu's popup, message boxes), which inherits no parent's font,
    // and replaces the desktop's per-class faces for menus and boxes.
    QApplication::setFont(uiFont());
    useQtCzechTexts();
    useQtMessageBoxes();
    reportNoteFaultsAsMessages();
}

} // namespace sluchovka
