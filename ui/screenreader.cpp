/*
 * Swaps a widget's cached accessible interface for one that reports it invisible and textless, and
 * separately announces shown or hidden widgets, one by one, through accessibility events.
 */
#include "ui/screenreader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace sluchovka {

namespace {

class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text) const override { return QString(); }
};

void tellOne(QObject *object, bool shown)
{
    QAccessibleEvent event(object, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
    QAccessible::State changed;
    // A set bit names a state that changed, not its new value, so it's true for showing and hiding
    // alike.
    changed.invisible = true;
    QAccessibleStateChangeEvent state(object, changed);
    QAccessible::updateAccessibility(&state);
}

} // namespace

void replaceAccessibleInterface(QWidget *widget, QAccessibleInterface *iface)
{
    // The old interface must leave Qt's cache first, which holds one per object; the cache then
    // owns `iface`.
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessible::registerAccessibleInterface(iface);
}

void hideFromScreenReaders(QWidget *widget)
{
    replaceAccessibleInterface(widget, new HiddenAccessible(widget));
}

void tellShownWithContents(QWidget *widget, bool shown)
{
    if (!QAccessible::isActive())
        return;
    tellOne(widget, shown);
    const auto children = widget->findChildren<QWidget *>();
    // isHidden() is the child's own flag: unlike isVisible(), it stays false when only the parent
    // is hidden, so hiding is told too.
    for (QWidget *child : children)
        if (!child->isHidden())
            tellOne(child, shown);
}

} // namespace sluchovka
