#include "window/cachedwidgets.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <utility>

namespace sluchovka {

void CachedButton::paintEvent(QPaintEvent *)
{
    // As QPushButton paints itself, through the style.
    QStyleOptionButton option;
    initStyleOption(&option);
    m_looks.paint(*this, lookOf(option, *this), [this, &option](QPainter &p) {
        style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
    }, m_opaque);
}

void CachedButton::setOnWindowBackground()
{
    m_opaque = true;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CachedButton::event(QEvent *event)
{
    const bool handled = QPushButton::event(event);
    // The style's polish clears the attribute from push buttons; the pictures still cover the
    // whole button.
    if (m_opaque && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange))
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

CachedFrame::CachedFrame(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CachedFrame::paintEvent(QPaintEvent *)
{
    // As QGroupBox paints itself, through the style.
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    m_looks.paint(*this, lookOf(option, *this), [this, &option](QPainter &p) {
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &p, this);
    }, true);
}

void CachedFrame::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::EnabledChange) {
        QGroupBox::changeEvent(event);
        return;
    }
    // Turned on or off, the frame's border and title change, around its buttons; the buttons
    // repaint on their own where their look changes with it, and a button already off on its own
    // keeps its look. QWidget would repaint the whole frame and every button in it.
    update(QRegion(rect()).subtracted(childrenRect()));
#if QT_CONFIG(accessibility)
    QAccessible::State state;
    state.disabled = true;
    QAccessibleStateChangeEvent change(this, state);
    QAccessible::updateAccessibility(&change);
#endif
}

void CachedFrame::showEvent(QShowEvent *event)
{
    if (m_beforeFirstShow)
        std::exchange(m_beforeFirstShow, nullptr)();
    QGroupBox::showEvent(event);
}

CachedLabel::CachedLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CachedLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    // The pictures cover the whole label, background included, whatever the style's polish sets.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void CachedLabel::paintEvent(QPaintEvent *)
{
    const QString shown = text();
    m_looks.paint(*this, lookOf(*this, shown), [this, &shown](QPainter &p) { drawLabelText(p, *this, shown); },
                  true);
}

void CachedLabel::prepare(const QString &text)
{
    m_looks.prepare(*this, lookOf(*this, text), [this, &text](QPainter &p) { drawLabelText(p, *this, text); },
                    true);
}

} // namespace sluchovka
