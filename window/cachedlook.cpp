#include "window/cachedlook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <cmath>

namespace sluchovka {

namespace {

WidgetLook commonLook(const QStyleOption &option, const QWidget &widget)
{
    WidgetLook look;
    look.state = static_cast<int>(option.state);
    look.direction = static_cast<int>(option.direction);
    look.rect = option.rect;
    look.palette = option.palette;
    look.font = widget.font();
    look.style = widget.style();
    // Some styles underline the access keys only while Alt is held.
    look.underlinedShortcuts = widget.style()->styleHint(QStyle::SH_UnderlineShortcut, &option, &widget);
    return look;
}

} // namespace

WidgetLook lookOf(const QStyleOptionButton &option, const QWidget &widget)
{
    WidgetLook look = commonLook(option, widget);
    look.features = static_cast<int>(option.features);
    look.text = option.text;
    // Without an icon both fields stay 0, so the application's palette plays no part in the key of
    // a text-only button.
    if (!option.icon.isNull()) {
        look.icon = option.icon.cacheKey();
        look.iconPalette = QGuiApplication::palette().cacheKey();
    }
    look.iconSize = option.iconSize;
    return look;
}

WidgetLook lookOf(const QStyleOptionGroupBox &option, const QWidget &widget)
{
    WidgetLook look = commonLook(option, widget);
    look.features = static_cast<int>(option.features);
    look.text = option.text;
    look.subControls = static_cast<int>(option.subControls);
    look.activeSubControls = static_cast<int>(option.activeSubControls);
    look.textAlignment = static_cast<int>(option.textAlignment);
    look.textColor = option.textColor;
    look.lineWidth = option.lineWidth;
    look.midLineWidth = option.midLineWidth;
    return look;
}

WidgetLook lookOf(const QLabel &label, const QString &text)
{
    QStyleOption option;
    option.initFrom(&label);
    WidgetLook look = commonLook(option, label);
    look.rect = label.contentsRect();
    look.text = text;
    look.textAlignment = static_cast<int>(label.alignment());
    return look;
}

void drawLabelText(QPainter &painter, const QLabel &label, const QString &text)
{
    // As QLabel draws a plain text of one line, without a frame.
    QStyleOption option;
    option.initFrom(&label);
    const int margin = label.margin();
    const QRect inside = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    const int align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    const int direction = label.layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight
                                                                      : Qt::TextForceRightToLeft;
    label.style()->drawItemText(&painter, inside, align | direction, option.palette, label.isEnabled(), text,
                                label.foregroundRole());
}

void LookCache::complete(const QWidget &widget, WidgetLook &look, qreal ratio, bool opaque)
{
    look.ratio = ratio;
    look.size = widget.size();
    if (opaque) {
        const QWidget *window = widget.window();
        look.background = window->palette().color(window->backgroundRole());
    }
}

const QPixmap *LookCache::find(const WidgetLook &look) const
{
    for (std::size_t i = 0; i < m_used; ++i)
        if (m_entries[i].look == look)
            return &m_entries[i].picture;
    return nullptr;
}

void LookCache::prepare(const QWidget &widget, WidgetLook look, const std::function<void(QPainter &)> &draw,
                        bool opaque)
{
    complete(widget, look, widget.devicePixelRatioF(), opaque);
    if (!find(look))
        make(widget, std::move(look), draw, opaque);
}

void LookCache::paint(QWidget &widget, WidgetLook look, const std::function<void(QPainter &)> &draw,
                      bool opaque)
{
    QPainter painter(&widget);
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    complete(widget, look, (target ? target : painter.device())->devicePixelRatioF(), opaque);
    // An opaque picture replaces what is there: a copy, not a blend.
    if (opaque)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (const QPixmap *kept = find(look)) {
        painter.drawPixmap(0, 0, *kept);
        return;
    }
    painter.drawPixmap(0, 0, make(widget, std::move(look), draw, opaque));
}

const QPixmap &LookCache::make(const QWidget &widget, WidgetLook look, const std::function<void(QPainter &)> &draw,
                               bool opaque)
{
    QPixmap picture(QSize(static_cast<int>(std::ceil(look.size.width() * look.ratio)),
                          static_cast<int>(std::ceil(look.size.height() * look.ratio))));
    picture.setDevicePixelRatio(look.ratio);
    // As Qt paints a window: its background first, then the control over it.
    picture.fill(opaque ? look.background : QColor(Qt::transparent));
    {
        // What QPainter::begin takes from a widget it paints on.
        QPainter p(&picture);
        p.setPen(QPen(widget.palette().brush(widget.foregroundRole()), 1));
        p.setBackground(widget.palette().brush(widget.backgroundRole()));
        // Every property of the widget's face, as on the widget itself: a pixmap's painter would
        // take what the widget's font leaves unset from the application's font, which a desktop
        // may change after start (qt6ct, KDE), and draw the caption in a face the style did not
        // measure it in.
        QFont face = widget.font();
        face.setResolveMask(QFont::AllPropertiesResolved);
        p.setFont(face);
        p.setLayoutDirection(widget.layoutDirection());
        draw(p);
    }
    Entry &slot = m_entries[m_used < m_entries.size() ? m_used++ : m_next++ % m_entries.size()];
    slot = {std::move(look), std::move(picture)};
    return slot.picture;
}

} // namespace sluchovka
