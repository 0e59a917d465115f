#pragma once

// Helpers of the tests that reach the controls of a window or a dialog: finding a control by its
// name, and the user's close request.

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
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

inline QPushButton *button(const QObject &w, const char *name) { return child<QPushButton>(w, QLatin1String(name)); }
inline QLabel *label(const QObject &w, const char *name) { return child<QLabel>(w, QLatin1String(name)); }
inline QGroupBox *frame(const QObject &w, const char *name) { return child<QGroupBox>(w, QLatin1String(name)); }

// The window system's close request (close box, Alt+F4) arrives as a spontaneous event; returns
// whether the window let itself be closed.
inline bool closeAsUser(QWidget &w)
{
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(&w, &event);
    return event.isAccepted();
}

// What is wrong with the captions of a dialog as laid out in its face at the current scale: a
// label, option or check box narrower than its text needs (the end is cut off), a caption that
// ends less than `gap` pixels before a text box in the same row of the same parent, or one that
// runs out of its parent. Empty when all is clear.
inline QStringList crampedCaptions(const QWidget &dialog, int gap = 4)
{
    QStringList faults;
    const auto caption = [](const QWidget *w) {
        if (auto *label = qobject_cast<const QLabel *>(w))
            return label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            return button->text();
        return QString();
    };
    for (const QWidget *w : dialog.findChildren<QWidget *>()) {
        const QString text = caption(w);
        if (text.isEmpty() || !w->isVisibleTo(&dialog))
            continue;
        // A push button's hint is the style's least button width, not its text's.
        if (!qobject_cast<const QPushButton *>(w) && w->width() < w->sizeHint().width())
            faults << QStringLiteral("\"%1\" is %2 px wide, its text needs %3")
                          .arg(text).arg(w->width()).arg(w->sizeHint().width());
        const int textEnd = w->x() + w->sizeHint().width();
        if (textEnd > w->parentWidget()->width())
            faults << QStringLiteral("\"%1\" ends at %2, outside its %3 px wide parent")
                          .arg(text).arg(textEnd).arg(w->parentWidget()->width());
        for (const QLineEdit *box : w->parentWidget()->findChildren<QLineEdit *>(
                 Qt::FindDirectChildrenOnly)) {
            const bool sameRow = box->y() < w->geometry().bottom() && w->y() < box->geometry().bottom();
            if (sameRow && box->x() > w->x() && textEnd + gap > box->x())
                faults << QStringLiteral("\"%1\" ends at %2, its box starts at %3")
                              .arg(text).arg(textEnd).arg(box->x());
        }
    }
    return faults;
}

} // namespace sluchovka::testing
