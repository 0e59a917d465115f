#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

class QPainter;
class QStyleOption;
class QWidget;

namespace sluchovka {

// Everything a styled control's picture depends on: every field of the style option the style
// draws it from (state, direction, place, palette, font, and the control's own: features,
// caption, icon), the style itself, the resolution, and the background under an opaque control.
// Built by lookOf from the option, so that nothing the style paints is left out.
struct WidgetLook {
    int state = 0;
    int direction = 0;
    QRect rect;
    const void *style = nullptr;
    int features = 0;
    QSize size;
    qreal ratio = 1;
    QPalette palette;
    QFont font;
    QString text;
    qint64 icon = 0;
    QSize iconSize;
    QColor background; // the window's, under an opaque control
    bool operator==(const WidgetLook &) const = default;
};

// The pictures of the last few looks a control has had. The answer buttons and their frames go
// through the same handful of looks (ready, off, marked, marked and off) task after task, and a
// dozen of them change at once on every verdict and every new task; drawing a kept picture
// costs a fraction of laying out and shaping the caption again.
// The look of the fields every style option has; the caller adds its control's own.
WidgetLook lookOf(const QStyleOption &option, const QWidget &widget);

class LookCache {
public:
    // Paints the widget's look: the kept picture when one matches, otherwise the picture that
    // draw makes (with a painter set up as Qt sets one up for the widget), kept for next time.
    // The painter's device decides the resolution, so grabs at another ratio get their own.
    // An opaque control's picture has the window's background under it, so that nothing beneath
    // the control needs painting (the widget sets Qt::WA_OpaquePaintEvent).
    void paint(QWidget &widget, WidgetLook look, const std::function<void(QPainter &)> &draw,
               bool opaque = false);

private:
    struct Entry {
        WidgetLook look;
        QPixmap picture;
    };
    std::array<Entry, 6> m_entries;
    std::size_t m_used = 0;
    std::size_t m_next = 0;
};

} // namespace sluchovka
