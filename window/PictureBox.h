#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QRect>

#include <vector>

namespace sluchovka {

// A picture box with pixel coordinates inside a sunken border: it fills rectangles in its drawing
// colour and can be cleared. What it has filled since the last clear is kept for painting.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    int ScaleWidth() const { return contentsRect().width(); }
    int ScaleHeight() const { return contentsRect().height(); }

    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &c) { m_foreColor = c; }

    // Fills the box with corners (x1, y1) and (x2, y2), both included, clipped to the inner area.
    void FillBox(int x1, int y1, int x2, int y2);
    void Cls();

    // The rectangles filled since the last Cls, in inner coordinates, as asked (before clipping).
    const std::vector<QRect> &fills() const { return m_fills; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_foreColor;
    std::vector<QRect> m_fills;
};

} // namespace sluchovka
