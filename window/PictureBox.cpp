/*
 * Keeps the filled rectangles and replays the list on every repaint, so the drawing lasts until
 * Cls empties it.
 */
#include "window/PictureBox.h"

#include <QPainter>
#include <QPalette>

namespace sluchovka {

PictureBox::PictureBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    m_foreColor = palette().color(QPalette::Highlight);
}

void PictureBox::FillBox(int x1, int y1, int x2, int y2)
{
    // Corners may come in any order: (5, 5) and (2, 3) become x 2 to 5, y 3 to 5, which is 4 by 3
    // pixels.
    m_fills.push_back(QRect(QPoint(qMin(x1, x2), qMin(y1, y2)), QPoint(qMax(x1, x2), qMax(y1, y2))));
    update();
}

void PictureBox::Cls()
{
    if (m_fills.empty())
        return;
    m_fills.clear();
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect inner = contentsRect();
    p.setClipRect(inner);
    p.fillRect(inner, palette().color(QPalette::Window));
    // Earlier fills take the current colour too, since none is stored with them.
    for (const QRect &r : m_fills)
        p.fillRect(r.translated(inner.topLeft()), m_foreColor);
}

} // namespace sluchovka
