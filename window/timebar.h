#pragma once

#include "drill/drill.h"

#include <QFrame>
#include <QRegion>

namespace sluchovka {

// The time bar of the answer time limit: a narrow upright box inside a sunken border whose filled
// band grows from the bottom as the answer time runs out, in the highlight colour.
class TimeBar : public QFrame {
    Q_OBJECT
public:
    explicit TimeBar(QWidget *parent = nullptr);

    // The inside, in pixels, which the bar's rows are counted in (0 at the top).
    int innerHeight() const { return contentsRect().height(); }

    // Fills a tick's band over the whole width: its rows top to bottom, both included, as far as
    // they lie inside; or, for the last second, the whole inside.
    void fill(const BarFill &band);
    // Nothing filled.
    void clear();

    // What is filled, in inner coordinates.
    const QRegion &filled() const { return m_filled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect inner() const { return QRect(QPoint(0, 0), contentsRect().size()); }

    QRegion m_filled;
};

} // namespace sluchovka
