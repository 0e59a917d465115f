#pragma once

// The in-process half of the on-screen benchmark: a window that says when it first painted and
// which X window it is, counts the paint events each widget gets, reports its memory, and takes
// short commands from the runner one line at a time on standard input.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QWindow>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>

#include <unistd.h>

#include "processtestsupport.h"

namespace sluchovka::bench {

// A widget by its object name; one without takes its class and the caption it shows, or (for
// a label, whose text changes from task to task) its place in the window.
inline QString widgetName(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString text;
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (const auto *g = qobject_cast<const QGroupBox *>(w))
        text = g->title();
    else if (qobject_cast<const QLabel *>(w)) {
        const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
        text = QStringLiteral("at %1,%2").arg(at.x()).arg(at.y());
    }
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QString::fromLatin1(w->metaObject()->className()) +
           (text.isEmpty() ? QString() : QLatin1Char('[') + text + QLatin1Char(']'));
}

class ScreenProbe : public QObject {
public:
    using Command = std::function<void(const QString &)>;

    explicit ScreenProbe(QWidget &window) : m_window(window), m_stdin(STDIN_FILENO, QSocketNotifier::Read)
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(&m_stdin, &QSocketNotifier::activated, this, [this] { readCommands(); });
    }

    // Commands beyond the common ones ("paints", "mem", "quit").
    void setCommandHandler(Command handler) { m_handler = std::move(handler); }
    // Called for a key release that reaches the window (once, at its QWindow).
    void setKeyHandler(std::function<bool(int key)> handler) { m_keys = std::move(handler); }

    static void say(const QString &line)
    {
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_grabbing) {
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->window() == &m_window) {
                const QString name = widgetName(w);
                ++m_paints[name];
                // Paint events come one after another: the time to the next one is this one's.
                if (m_clock.isValid()) {
                    const qint64 now = m_clock.nsecsElapsed();
                    if (!m_lastPainted.isEmpty())
                        m_paintNs[m_lastPainted] += now - m_lastPaintAt;
                    m_lastPainted = name;
                    m_lastPaintAt = now;
                }
                if (!m_ready) {
                    m_ready = true;
                    // Behind the paint pass, which runs to its end (the flush included) first.
                    QTimer::singleShot(0, this, [this] {
                        say(QStringLiteral("ready %1 %2 %3")
                                .arg(m_window.winId())
                                .arg(m_window.width())
                                .arg(m_window.height()));
                    });
                }
            }
        } else if (event->type() == QEvent::KeyRelease && watched == static_cast<QObject *>(m_window.windowHandle())) {
            // The key's own handling, then the paint pass it asks for (painting and flushing).
            m_clock.start();
            m_handledNs = m_paintedNs = -1;
            auto *key = static_cast<QKeyEvent *>(event);
            if (m_keys && !key->isAutoRepeat() && m_keys(key->key()))
                return true;
        } else if (event->type() == QEvent::UpdateRequest && watched == &m_window) {
            ++m_passes;
            if (!m_clock.isValid() || m_handledNs >= 0)
                return QObject::eventFilter(watched, event);
            m_handledNs = m_clock.nsecsElapsed();
            QTimer::singleShot(0, this, [this] {
                m_paintedNs = m_clock.nsecsElapsed();
                // What follows the last paint event: the last widget, then the flush to X.
                if (!m_lastPainted.isEmpty())
                    m_paintNs[m_lastPainted + QStringLiteral("+flush")] += m_paintedNs - m_lastPaintAt;
                m_lastPainted.clear();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void readCommands()
    {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        m_pending += QString::fromLatin1(buffer, static_cast<int>(n));
        for (int end; (end = m_pending.indexOf(QLatin1Char('\n'))) >= 0;) {
            const QString line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            run(line);
        }
    }

    void run(const QString &line)
    {
        if (line == QLatin1String("paints")) {
            // Paint events per widget since the last report, and their total.
            int total = 0;
            QString names;
            for (const auto &[name, count] : m_paints) {
                total += count;
                names += QStringLiteral(" %1=%2").arg(name).arg(count);
            }
            say(QStringLiteral("paints %1%2").arg(total).arg(names));
            say(QStringLiteral("unchanged%1").arg(unchangedButtons()));
            QString costs;
            for (const auto &[name, ns] : m_paintNs)
                costs += QStringLiteral(" %1=%2").arg(name).arg(ns / 1e3, 0, 'f', 1);
            m_paintNs.clear();
            say(QStringLiteral("costs") + costs);
            m_paints.clear();
            // Microseconds from the key's arrival to the paint pass, and of the pass itself.
            say(QStringLiteral("phases %1 %2 %3")
                    .arg(m_handledNs < 0 ? -1.0 : m_handledNs / 1e3)
                    .arg(m_paintedNs < 0 || m_handledNs < 0 ? -1.0 : (m_paintedNs - m_handledNs) / 1e3)
                    .arg(m_passes));
            m_passes = 0;
        } else if (line == QLatin1String("mem")) {
            say(QStringLiteral("mem %1 %2").arg(testing::statusValue("VmHWM")).arg(testing::statusValue("VmRSS")));
        } else if (line == QLatin1String("quit")) {
            QCoreApplication::quit();
        } else if (m_handler) {
            m_handler(line);
        }
    }

    // The buttons that painted although they look as they did at the last report: each is drawn
    // into an image (the drawing is not counted) and compared with its last picture.
    QString unchangedButtons()
    {
        QString names;
        m_grabbing = true;
        for (QAbstractButton *b : m_window.findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(&m_window))
                continue;
            const QImage now = b->grab().toImage();
            const QString name = widgetName(b);
            const auto before = m_looks.find(name);
            if (before != m_looks.end() && before->second == now && m_paints.count(name))
                names += QLatin1Char(' ') + name;
            m_looks[name] = now;
        }
        m_grabbing = false;
        return names;
    }

    QWidget &m_window;
    QSocketNotifier m_stdin;
    std::map<QString, QImage> m_looks;
    bool m_grabbing = false;
    Command m_handler;
    std::function<bool(int)> m_keys;
    std::map<QString, int> m_paints;
    QString m_pending;
    bool m_ready = false;
    QElapsedTimer m_clock;
    qint64 m_handledNs = -1;
    qint64 m_paintedNs = -1;
    std::map<QString, qint64> m_paintNs; // paint time per widget, in the order Qt paints them
    QString m_lastPainted;
    qint64 m_lastPaintAt = 0;
    int m_passes = 0; // paint passes (update requests of the window) since the last report
};

} // namespace sluchovka::bench
