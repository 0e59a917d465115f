#pragma once

// Reports how long after process start a window finished its first paint, then quits.

#include "launchclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace sluchovka::bench {

// Watches every paint of the window's widgets; once the first paint pass has been handled the
// elapsed time and the window's size are printed and the program quits.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QWidget &window) : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Paint rather than UpdateRequest: a request that reaches a window not yet exposed paints
        // nothing.
        if (!m_seen && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() == &m_window) {
                m_seen = true;
                // Queued behind the paint pass, which runs to its end before the loop turns.
                QTimer::singleShot(0, this, [this] {
                    std::printf("first_paint_ms %.3f size %d %d\n", msSinceProcessStart(),
                                m_window.width(), m_window.height());
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_window;
    bool m_seen = false;
};

} // namespace sluchovka::bench
