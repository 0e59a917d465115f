/*
 * Supplies the shared interface font and centres windows on their screen.
 */
#include "ui/uilook.h"

#include <QScreen>
#include <QWidget>

namespace sluchovka {

QFont uiFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void centreOnScreen(QWidget &window)
{
    // The frame's centre is measured from pos(), so title bar and borders count; a window with no
    // screen stays put.
    if (const QScreen *where = window.screen())
        window.move(where->availableGeometry().center() -
                    (window.frameGeometry().center() - window.pos()));
}

} // namespace sluchovka
