#pragma once

// Helpers of the tests that drive the settings dialogs.

#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QWidget>

namespace sluchovka::testing {

// The window system's close request (close box, Alt+F4) arrives as a spontaneous event; returns
// whether the window let itself be closed.
inline bool closeAsUser(QWidget &w)
{
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(&w, &event);
    return event.isAccepted();
}

} // namespace sluchovka::testing
