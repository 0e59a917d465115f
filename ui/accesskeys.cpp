/*
 * Turns a matching shortcut event into a direct click on the button.
 */
#include "ui/accesskeys.h"

#include <QAbstractButton>
#include <QShortcutEvent>

namespace sluchovka {

bool operateByAccessKey(QAbstractButton &control, const QShortcutEvent &shortcut)
{
    if (shortcut.isAmbiguous() || shortcut.key() != control.shortcut())
        return false;
    if (control.isEnabled()) {
        // TabFocus is one bit of the policy, so StrongFocus passes and ClickFocus does not.
        if (control.focusPolicy() & Qt::TabFocus)
            control.setFocus(Qt::ShortcutFocusReason);
        control.click();
    }
    return true;
}

} // namespace sluchovka
