#pragma once

// Helpers of the tests that reach the controls of a window or a dialog: finding a control by its
// name, and the user's close request.

#include <QApplication>
#include <QCloseEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>
// Header-only, so the benchmarks that share these helpers need no QtTest library.
#include <QtTest/qtestspontaneevent.h>

namespace sluchovka::testing {

// A control of a window by its design name; fails the test at once when there is none, so a
// renamed control is reported as such instead of crashing the test.
template <class T>
T *child(const QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control named %s", qPrintable(name));
    return found;
}

// An indexed control, named with its index in brackets: child<QCheckBox>(dlg, "chkOmezeni", 3)
// is "chkOmezeni(3)".
template <class T>
T *child(const QObject &window, const char *name, int index)
{
    return child<T>(window, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
}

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
