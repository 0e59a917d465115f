/*
 * Gathers the filled rows in a region counted from the inside's top left corner; fill and clear
 * change it and request repaints, and paintEvent draws it within the border.
 */
#include "window/timebar.h"

#include <QPainter>
#include <QPalette>

namespace sluchovka {

TimeBar::TimeBar(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAccessibleName(QStringLiteral("Časový limit odpovědi"));
}

void TimeBar::fill(const BarFill &band)
{
    // The ends may come in either order and both count: 7 and 5 give three rows, cut to the
    // inside.
    const QRect rows = band.whole ? inner()
                                  : QRect(QPoint(0, qMin(band.top, band.bottom)),
                                          QPoint(inner().right(), qMax(band.top, band.bottom)))
                                        .intersected(inner());
    if (rows.isEmpty())
        return;
    m_filled += rows;
    // update expects widget coordinates, which include the border.
    update(rows.translated(contentsRect().topLeft()));
}

void TimeBar::clear()
{
    if (m_filled.isEmpty())
        return;
    m_filled = QRegion();
    update(contentsRect());
}

void TimeBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect inside = contentsRect();
    p.setClipRect(inside);
    p.fillRect(inside, palette().color(QPalette::Window));
    // Must follow the clip and background, which are given in widget coordinates.
    p.translate(inside.topLeft());
    for (const QRect &r : m_filled)
        p.fillRect(r, palette().color(QPalette::Highlight));
}

} // namespace sluchovka
