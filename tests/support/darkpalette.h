#pragma once

// KDE's Breeze Dark colour scheme as Qt takes it from a Plasma desktop: the palette the tests and
// the screenshots set as the application's to see the program on a dark desktop.

#include <QColor>
#include <QPalette>

namespace sluchovka::testing {

inline QPalette breezeDarkPalette()
{
    const QColor window(0x2a, 0x2e, 0x32), button(0x31, 0x36, 0x3b), view(0x1b, 0x1e, 0x20);
    const QColor text(0xfc, 0xfc, 0xfc), selection(0x3d, 0xae, 0xe9);
    // Light, midlight, mid, dark and shadow as Qt derives them from the button face.
    QPalette palette(button, window);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Base, view);
        palette.setColor(group, QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
        palette.setColor(group, QPalette::ToolTipBase, button);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, QColor(0xa1, 0xa9, 0xb1));
        palette.setColor(group, QPalette::Highlight, selection);
        palette.setColor(group, QPalette::HighlightedText, text);
        palette.setColor(group, QPalette::Link, QColor(0x1d, 0x99, 0xf3));
        palette.setColor(group, QPalette::LinkVisited, QColor(0x9b, 0x59, 0xb6));
    }
    // KDE's disabled text: the text colour 65 % of the way to the background.
    const auto faded = [](const QColor &fg, const QColor &bg) {
        return QColor::fromRgbF(fg.redF() * 0.35F + bg.redF() * 0.65F, fg.greenF() * 0.35F + bg.greenF() * 0.65F,
                                fg.blueF() * 0.35F + bg.blueF() * 0.65F);
    };
    palette.setColor(QPalette::Disabled, QPalette::WindowText, faded(text, window));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, faded(text, button));
    palette.setColor(QPalette::Disabled, QPalette::Text, faded(text, view));
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x41, 0x48, 0x4f));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, faded(text, button));
    return palette;
}

} // namespace sluchovka::testing
