#include "staff/WriteNoty.h"

#include "ui/uilook.h"

#include "music/notenames.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace sluchovka {

namespace {

// A screen reader meets the staff as a picture with its words, not as an empty filler.
QAccessibleInterface *staffAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("sluchovka::WriteNoty") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

WriteNoty::WriteNoty(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(staffAccessible);
        return true;
    }();
    (void)factoryInstalled;

    updateOpaque();

    // The interval's name is printed in a bold sans face with Czech letters, as tall as Arial at
    // 15.75 points on a 96 dpi screen.
    setFont(uiFont(21, true));
    setAccessibleName(QStringLiteral("Notová osnova"));
    relayout();
}

WriteNoty::~WriteNoty() = default;

QString WriteNoty::ViewNoty(std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2)
{
    // Qt holds back the resize event of a widget sized while hidden until it is shown; the staff
    // is sited as soon as it has its size, so that a drawing made before the first show lands on
    // the staff.
    if (testAttribute(Qt::WA_PendingResizeEvent))
        siteStaff();

    StaffLayout drawn = layoutStaff({m_origin, width()}, Key, Nota1, Nota2, measuredTexts());
    if (!drawn.refusal.isEmpty())
        return drawn.refusal;
    m_key = Key;
    m_notes[0] = Nota1 ? std::optional<clsNota>(*Nota1) : std::nullopt;
    m_notes[1] = Nota2 ? std::optional<clsNota>(*Nota2) : std::nullopt;
    m_layout = std::move(drawn);
    update();
    tellDescription();
    return QString();
}

// Lays out the kept drawing again, as after a resize or a new printed line; the kept notes were
// drawable, so nothing is refused.
void WriteNoty::relayout()
{
    m_layout = layoutStaff({m_origin, width()}, m_key, note(0), note(1), measuredTexts());
    update();
}

std::vector<TextToPrint> WriteNoty::measuredTexts()
{
    std::vector<TextToPrint> texts;
    for (const QString &text : m_printed)
        texts.push_back(laidOut(text).measured);
    return texts;
}

const clsNota *WriteNoty::note(int i) const
{
    const auto &kept = m_notes[static_cast<std::size_t>(i)];
    return kept ? &*kept : nullptr;
}

QString WriteNoty::spokenDescription() const
{
    return spokenStaff(m_key, note(0), note(1), m_printed);
}

void WriteNoty::tellDescription()
{
    const QString description = spokenDescription();
    if (description == accessibleDescription())
        return;
    setAccessibleDescription(description);
}

QColor WriteNoty::BackColor() const
{
    return m_backRole ? palette().color(*m_backRole) : m_backColor;
}

void WriteNoty::setBackColor(const QColor &vNewValue)
{
    const QColor was = BackColor();
    m_backRole.reset();
    m_backColor = vNewValue;
    if (vNewValue == was)
        return;
    updateOpaque();
    update();
}

void WriteNoty::setBackColor(QPalette::ColorRole systemColour)
{
    const QColor was = BackColor();
    m_backRole = systemColour;
    if (BackColor() == was)
        return;
    updateOpaque();
    update();
}

void WriteNoty::PrintText(const QString &Text)
{
    m_printed.push_back(Text);
    relayout();
    tellDescription();
}

void WriteNoty::ClearText()
{
    if (m_printed.empty())
        return;
    m_printed.clear();
    relayout();
    tellDescription();
}

std::vector<WriteNoty::PrintedLine> WriteNoty::printedLines() const
{
    std::vector<PrintedLine> lines;
    for (const PlacedText &text : m_layout.texts)
        lines.push_back({text.text, text.at.x(), text.at.y()});
    return lines;
}

const WriteNoty::LaidOutText &WriteNoty::laidOut(const QString &text)
{
    // A set prints a few dozen interval names over and over; a new font or a screen of another
    // resolution lays them out again.
    constexpr std::size_t kMostTexts = 64;
    if (m_laidOutFont != font() || m_laidOutDpi != logicalDpiY() || m_laidOut.size() >= kMostTexts) {
        m_laidOut.clear();
        m_laidOutFont = font();
        m_laidOutDpi = logicalDpiY();
    }
    for (const LaidOutText &kept : m_laidOut)
        if (kept.measured.text == text)
            return kept;
    auto layout = std::make_unique<QTextLayout>(text, QFont(font(), this));
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    const QFontMetrics metrics = fontMetrics();
    const QRect ink = metrics.tightBoundingRect(text);
    const int inkBottom = ink.isEmpty() ? 0 : metrics.ascent() + ink.bottom();
    m_laidOut.push_back({{text, metrics.horizontalAdvance(text), inkBottom}, std::move(layout)});
    return m_laidOut.back();
}

void WriteNoty::siteStaff()
{
    const int x = (width() - StaffWidth) / 2;
    const int y = height() - 2 * StaffHeight;
    // A view too small for the staff leaves it where it was.
    if (x >= 0 && y >= 0)
        m_origin = QPoint(x, y);
    relayout();
}

// The paint covers the whole view in its colour: while that is opaque, nothing below the view
// needs painting first.
void WriteNoty::updateOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent, BackColor().alpha() == 255);
}

bool WriteNoty::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A style's polish may clear the attribute.
    // A new palette may bring a translucent button face.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange
        || event->type() == QEvent::PaletteChange)
        updateOpaque();
    // A new font measures the printed lines anew.
    if (event->type() == QEvent::FontChange && !m_printed.empty())
        relayout();
    return handled;
}

void WriteNoty::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    siteStaff();
}

WriteNoty::Surface WriteNoty::surfaceOf(const QColor &back, qreal ratio) const
{
    // The button text colour, unless the background is one the palette's text does not read on
    // (a dark desktop's light text on the yellow of a right answer).
    return {back, textOn(palette().color(QPalette::ButtonText), back), font(), size(), ratio};
}

void WriteNoty::prepareDrawing(std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2, const QString &Text,
                               std::initializer_list<QColor> backgrounds)
{
    if (testAttribute(Qt::WA_PendingResizeEvent))
        siteStaff();
    std::vector<TextToPrint> texts;
    if (!Text.isEmpty())
        texts.push_back(laidOut(Text).measured);
    const StaffLayout layout = layoutStaff({m_origin, width()}, Key, Nota1, Nota2, texts);
    if (!layout.refusal.isEmpty())
        return;
    for (const QColor &background : backgrounds) {
        // A see-through background shows what lies beneath the view, which a picture cannot keep.
        if (background.alpha() != 255)
            continue;
        Surface surface = surfaceOf(background, devicePixelRatioF());
        if (std::any_of(m_kept.begin(), m_kept.end(), [&](const KeptDrawing &kept) {
                return kept.surface == surface && kept.layout == layout;
            }))
            continue;
        QPixmap picture(QSize(static_cast<int>(std::ceil(width() * surface.ratio)),
                              static_cast<int>(std::ceil(height() * surface.ratio))));
        picture.setDevicePixelRatio(surface.ratio);
        {
            QPainter painter(&picture);
            paintLayout(painter, layout, surface);
        }
        m_kept[m_keptNext++ % m_kept.size()] = {layout, std::move(surface), std::move(picture)};
    }
}

void WriteNoty::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const Surface surface = surfaceOf(BackColor(), (target ? target : painter.device())->devicePixelRatioF());
    // A picture drawn ahead gives the same pixels where it lands on whole device pixels, as the
    // staff's rules and glyphs are placed on them.
    const QTransform &toDevice = painter.deviceTransform();
    const bool whole = toDevice.type() <= QTransform::TxScale && toDevice.m11() == surface.ratio &&
                       toDevice.m22() == surface.ratio && toDevice.dx() == std::floor(toDevice.dx()) &&
                       toDevice.dy() == std::floor(toDevice.dy());
    if (whole && surface.back.alpha() == 255) {
        for (const KeptDrawing &kept : m_kept)
            if (kept.surface == surface && kept.layout == m_layout) {
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawPixmap(0, 0, kept.picture);
                return;
            }
    }
    paintLayout(painter, m_layout, surface);
}

void WriteNoty::paintLayout(QPainter &painter, const StaffLayout &layout, const Surface &surface)
{
    painter.fillRect(QRect(QPoint(0, 0), surface.size), surface.back);

    // Black on the design's light and yellow backgrounds; white on a dark button face, where black
    // would hardly show.
    const QColor ink = inkOn(surface.back);
    // Glyphs are outlines and rules snap to the painter's device, so grabs and renders into images
    // of another pixel ratio are drawn at their own resolution.
    for (const QRectF &line : layout.staffLines)
        paintRule(painter, line, ink);
    for (const QRectF &line : layout.ledgerLines)
        paintRule(painter, line, ink);
    for (const PlacedGlyph &glyph : layout.glyphs)
        paintPicture(painter, glyph.picture, glyph.topLeft, ink);

    // The idle staff prints nothing: asking for the ascent would load the bold face of the
    // interval's name for the window's first frame, which shows no name.
    if (layout.texts.empty())
        return;
    // Every property of the view's face, as on the view itself: a picture's painter would take
    // what the face leaves unset from the application's font.
    QFont face = surface.font;
    face.setResolveMask(QFont::AllPropertiesResolved);
    painter.setFont(face);
    painter.setPen(surface.text);
    const int ascent = painter.fontMetrics().ascent();
    for (const PlacedText &line : layout.texts) {
        // The baseline where drawText() would put it: on the whole pixel of the rounded ascent.
        const QTextLayout &laid = *laidOut(line.text).layout;
        const qreal lineAscent = laid.lineCount() > 0 ? laid.lineAt(0).ascent() : 0;
        laid.draw(&painter, QPointF(line.at.x(), line.at.y() + ascent - lineAscent));
    }
}

} // namespace sluchovka
