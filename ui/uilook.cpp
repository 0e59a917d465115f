#include "ui/uilook.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace sluchovka {

namespace {

// The light window the design's colours were chosen on (Fusion's and most light desktops' window
// colour): a colour that reads there no better than 4.5:1 is kept wherever it reads as well.
const QColor kLightWindow(0xef, 0xef, 0xef);
constexpr double kTextContrast = 4.5;

double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &design, const QColor &background)
{
    const double wanted = std::min(kTextContrast, contrastRatio(design, kLightWindow));
    if (contrastRatio(design, background) >= wanted - 1e-9)
        return design;
    // Lightness in small steps, hue and saturation kept, until the colour reaches 4.5:1 (or
    // white or black, the most there is).
    const bool lighten = contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background);
    const QColor hsl = design.toHsl();
    const float hue = hsl.hslHueF(), saturation = hsl.hslSaturationF();
    QColor candidate = design;
    for (float lightness = hsl.lightnessF(); lightness >= 0 && lightness <= 1;
         lightness += lighten ? 0.01F : -0.01F) {
        candidate = QColor::fromHslF(hue, saturation, lightness);
        if (contrastRatio(candidate, background) >= kTextContrast)
            return candidate;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

QColor inkOn(const QColor &background)
{
    return contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background) ? QColor(Qt::white)
                                                                                       : QColor(Qt::black);
}

QColor textOn(const QColor &paletteText, const QColor &background)
{
    return contrastRatio(paletteText, background) >= kTextContrast ? paletteText : inkOn(background);
}

QFont uiFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void centreOnScreen(QWidget &window)
{
    // The frame's centre is measured from pos(), so title bar and borders count; a window with no
    // screen stays put.
    if (const QScreen *where = window.screen())
        window.move(where->availableGeometry().center() -
                    (window.frameGeometry().center() - window.pos()));
}

} // namespace sluchovka
