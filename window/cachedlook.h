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
class QStyleOptionButton;
class QStyleOptionGroupBox;
class QLabel;
class QWidget;

namespace sluchovka {

// Everything a styled control's picture depends on: every field of the style option the style
// draws it from, what the style reads besides (itself, its hint for underlined access keys, the
// palette an icon draws its ink from), and the surface (size, resolution, the background under
// an opaque control). Made by lookOf from the option, field by field, so that nothing the style
// paints is left out; fields a control's option lacks stay at their defaults.
struct WidgetLook {
    // QStyleOption: what every control has.
    int state = 0;
    int direction = 0;
    QRect rect;
    QPalette palette;
    QFont font; // what option.fontMetrics measures
    // The button's own (QStyleOptionButton).
    int features = 0;
    QString text; // the group box's title too
    qint64 icon = 0;
    QSize iconSize;
    qint64 iconPalette = 0; // the application's, which icons draw their ink from
    // The group box's own (QStyleOptionGroupBox).
    int subControls = 0;
    int activeSubControls = 0;
    int textAlignment = 0;
    QColor textColor;
    int lineWidth = 0;
    int midLineWidth = 0;
    // What the style reads besides the option.
    const void *style = nullptr;
    bool underlinedShortcuts = false;
    // The surface: set by LookCache::paint.
    QSize size;
    qreal ratio = 1;
    QColor background; // the window's, under an opaque control
    bool operator==(const WidgetLook &) const = default;
};

WidgetLook lookOf(const QStyleOptionButton &option, const QWidget &widget);
WidgetLook lookOf(const QStyleOptionGroupBox &option, const QWidget &widget);
// A label showing `text`, a plain line without a frame; drawLabelText draws it as QLabel does.
WidgetLook lookOf(const QLabel &label, const QString &text);
void drawLabelText(QPainter &painter, const QLabel &label, const QString &text);

// The pictures of the last few looks a control has had. The answer buttons and their frames go
// through the same handful of looks (ready, off, marked, marked and off) task after task, and a
// dozen of them change at once on every verdict and every new task; drawing a kept picture
// costs a fraction of laying out and shaping the caption again.

class LookCache {
public:
    // Paints the widget's look: the kept picture when one matches, otherwise the picture that
    // draw makes (with a painter set up as Qt sets one up for the widget), kept for next time.
    // The painter's device decides the resolution, so grabs at another ratio get their own.
    // An opaque control's picture has the window's background under it, so that nothing beneath
    // the control needs painting (the widget sets Qt::WA_OpaquePaintEvent).
    void paint(QWidget &widget, WidgetLook look, const std::function<void(QPainter &)> &draw,
               bool opaque = false);
    // Makes the picture of a look the widget is about to take, at the widget's resolution.
    void prepare(const QWidget &widget, WidgetLook look, const std::function<void(QPainter &)> &draw,
                 bool opaque = false);

private:
    void complete(const QWidget &widget, WidgetLook &look, qreal ratio, bool opaque);
    const QPixmap *find(const WidgetLook &look) const;
    const QPixmap &make(const QWidget &widget, WidgetLook look, const std::function<void(QPainter &)> &draw,
                        bool opaque);

    struct Entry {
        WidgetLook look;
        QPixmap picture;
    };
    std::array<Entry, 6> m_entries;
    std::size_t m_used = 0;
    std::size_t m_next = 0;
};

} // namespace sluchovka
