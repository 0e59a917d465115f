#include "staff/WriteNoty.h"

#include "ui/uilook.h"

#include "ui/messages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>

namespace sluchovka {

namespace {

const QString kMark = QStringLiteral("z");

// Per clef index: the height of a note on the top line, the clef picture and its place relative
// to the staff. Alto and tenor share the C clef, which the drawing moves; the resize puts it at
// the alto place.
struct ClefPlace {
    int HorniLinka;
    int image;
    int dx;
    int dy;
};
constexpr std::array<ClefPlace, 4> kClefs{{
    {32, 0, 5, -18}, // treble
    {26, 1, 2, 0},   // alto
    {20, 2, 3, 1},   // bass
    {24, 1, 2, -10}, // tenor
}};

void mark(StaffImage &image) { image.Tag = kMark; }

// The staff's geometry, in pixels from the staff picture's top-left corner. Lines lie kLineGap
// apart and a diatonic step is half of that. Each of the two notes has its own column of places.
constexpr int kLineGap = 10;
constexpr int kStep = kLineGap / 2;
constexpr int kBottomLine = 4 * kLineGap;
constexpr int kHeadMiddle = 5;          // the head picture's middle row
constexpr int kHighestStep = 7;         // above the top line: three ledger lines and a space
constexpr int kLowestStep = 15;         // below the top line
constexpr std::array<int, 2> kHeadX{80, 155};
constexpr std::array<int, 2> kLedgerX{77, 152};
constexpr std::array<int, 2> kAccidentalX{66, 141};
constexpr int kSecondFlatGap = 14;      // a double flat's second sign stands this far left
constexpr std::array<int, 2> kNaturalX{141, 127}; // only the second note has naturals
// Tops of the accidentals against the head's top, so that each one's anchor row meets the head's
// middle row.
constexpr int kSharpRise = 8;
constexpr int kDoubleSharpDrop = 1;
constexpr int kFlatRise = 12;
constexpr int kNaturalRise = 11;

} // namespace

WriteNoty::WriteNoty(QWidget *parent) : QWidget(parent)
{
    auto setUp = [](StaffImage &image, const QString &name, StaffPicture picture) {
        image.name = name;
        image.picture = picture;
        const QSize size = pictureSize(picture);
        image.Width = size.width();
        image.Height = size.height();
    };
    // The extra instances of an image copy the picture and size of instance 0.
    auto setUpAll = [&setUp](auto &images, const char *name, StaffPicture picture) {
        setUp(images[0], QStringLiteral("%1(0)").arg(QLatin1String(name)), picture);
        for (std::size_t i = 1; i < images.size(); ++i) {
            images[i] = images[0];
            images[i].name = QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
        }
    };

    setUp(imgOsnova, QStringLiteral("imgOsnova"), StaffPicture::Staff);
    imgOsnova.Visible = true;
    setUp(imgKey[0], QStringLiteral("imgKey(0)"), StaffPicture::Treble);
    setUp(imgKey[1], QStringLiteral("imgKey(1)"), StaffPicture::CClef);
    setUp(imgKey[2], QStringLiteral("imgKey(2)"), StaffPicture::Bass);
    setUpAll(imgNota, "imgNota", StaffPicture::Head);
    setUpAll(imgLinka, "imgLinka", StaffPicture::Ledger);
    setUpAll(imgSharp, "imgSharp", StaffPicture::Sharp);
    setUpAll(imgDblSharp, "imgDblSharp", StaffPicture::DoubleSharp);
    setUpAll(imgBe, "imgBe", StaffPicture::Flat);
    setUpAll(imgOdrazka, "imgOdrazka", StaffPicture::Natural);

    Symboly = {&imgSharp[0], &imgDblSharp[0], &imgOdrazka[0], &imgSharp[1], &imgDblSharp[1],
               &imgOdrazka[1], &imgKey[0],    &imgKey[1],     &imgKey[2],   &imgBe[0],
               &imgBe[1],      &imgBe[2],     &imgBe[3],      &imgLinka[0], &imgLinka[1],
               &imgLinka[2],   &imgLinka[3],  &imgLinka[4],   &imgLinka[5]};

    m_backColor = palette().color(QPalette::Button);
    updateOpaque();

    // The interval's name is printed in a bold sans face with Czech letters, as tall as Arial at
    // 15.75 points on a 96 dpi screen.
    setFont(uiFont(21, true));

    tmrCasovac.setInterval(SecondNoteDelay);
    tmrCasovac.setTimerType(Qt::PreciseTimer);
    tmrCasovac.setSingleShot(false);
    connect(&tmrCasovac, &QTimer::timeout, this, &WriteNoty::tmrCasovac_Timer);
}

WriteNoty::~WriteNoty()
{
    MidiClose();
}

void WriteNoty::ViewNoty(std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2)
{
    // Qt holds back the resize event of a widget sized while hidden until it is shown; the staff
    // is sited as soon as it has its size, so that a drawing made before the first show lands on
    // the staff.
    if (testAttribute(Qt::WA_PendingResizeEvent))
        relayout();

    soundSteps(Nota1, Nota2);

    for (StaffImage *symbol : Symboly)
        symbol->Tag.clear();

    if (Key >= 0 && Key < static_cast<std::int16_t>(kClefs.size())) {
        const ClefPlace &clef = kClefs[static_cast<std::size_t>(Key)];
        StaffImage &image = imgKey[static_cast<std::size_t>(clef.image)];
        mark(image);
        if (&image == &imgKey[1]) {
            image.Left = OsnovaX + clef.dx;
            image.Top = OsnovaY + clef.dy;
        }
        HorniLinka = clef.HorniLinka;
    } else {
        HorniLinka = 0;
    }

    const std::array<const clsNota *, 2> notes{Nota1, Nota2};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const clsNota *nota = notes[i];
        if (!nota || nota->Hide())
            continue;
        const int p = nota->AbsVyska();
        if (p - HorniLinka > kHighestStep) {
            refuse(QStringLiteral("Lituji, příliš vysoký tón."));
            return;
        }
        if (HorniLinka - p > kLowestStep) {
            refuse(QStringLiteral("Lituji, příliš nízký tón."));
            return;
        }

        StaffImage &head = imgNota[i];
        head.Top = OsnovaY + (HorniLinka - p) * kStep - kHeadMiddle;

        // Ledger lines on every line position between the staff and the note; the refusals
        // above keep this to three.
        if (p >= HorniLinka + 2) {
            for (int m = 1; m <= (p - HorniLinka) / 2; ++m) {
                StaffImage &line = imgLinka[3 * i + static_cast<std::size_t>(m) - 1];
                mark(line);
                line.Top = OsnovaY - kLineGap * m;
            }
        } else if (p <= HorniLinka - 10) {
            for (int m = 1; m <= (HorniLinka - p - 8) / 2; ++m) {
                StaffImage &line = imgLinka[3 * i + static_cast<std::size_t>(m) - 1];
                mark(line);
                line.Top = OsnovaY + kBottomLine + kLineGap * m;
            }
        }

        // The second note on the first one's letter without an accidental cancels the first's
        // accidental with as many naturals as it had; then it needs no accidental of its own.
        if (i == 1 && Nota1 && Nota1->Nazev() == nota->Nazev() && Nota1->Posuvka() != 0
            && nota->Posuvka() == 0) {
            const int count = std::min(std::abs(static_cast<int>(Nota1->Posuvka())),
                                       static_cast<int>(imgOdrazka.size()));
            for (int m = 1; m <= count; ++m) {
                StaffImage &natural = imgOdrazka[static_cast<std::size_t>(m) - 1];
                mark(natural);
                natural.Top = head.Top - kNaturalRise;
            }
            continue;
        }
        switch (nota->Posuvka()) {
        case 1:
            mark(imgSharp[i]);
            imgSharp[i].Top = head.Top - kSharpRise;
            break;
        case 2:
            mark(imgDblSharp[i]);
            imgDblSharp[i].Top = head.Top + kDoubleSharpDrop;
            break;
        case -2:
            mark(imgBe[2 * i + 1]);
            imgBe[2 * i + 1].Top = head.Top - kFlatRise;
            [[fallthrough]];
        case -1:
            mark(imgBe[2 * i]);
            imgBe[2 * i].Top = head.Top - kFlatRise;
            break;
        default:
            break;
        }
    }

    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (notes[i])
            imgNota[i].Visible = !notes[i]->Hide();
    }
    for (StaffImage *symbol : Symboly)
        symbol->Visible = symbol->Tag == kMark;
    update();
}

void WriteNoty::refuse(const QString &text)
{
    // Whatever this drawing moved before the refusal stays where it is; visibility stays as the
    // previous drawing left it.
    update();
    inform(text, QStringLiteral("Sluchovka"), MessageIcon::Error);
}

QColor WriteNoty::BackColor() const
{
    return m_backColor;
}

void WriteNoty::setBackColor(const QColor &vNewValue)
{
    if (vNewValue == m_backColor)
        return;
    m_backColor = vNewValue;
    updateOpaque();
    update();
}

void WriteNoty::PrintText(const QString &Text)
{
    // Centred by the rounded widths; a text wider than the view starts left of its edge.
    const int textWidth = laidOut(Text).width;
    m_printed.push_back({Text, (width() - textWidth) / 2, 3});
    update();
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
        if (kept.text == text)
            return kept;
    auto layout = std::make_unique<QTextLayout>(text, QFont(font(), this));
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    m_laidOut.push_back({text, fontMetrics().horizontalAdvance(text), std::move(layout)});
    return m_laidOut.back();
}

void WriteNoty::ClearText()
{
    m_printed.clear();
    update();
}

void WriteNoty::MidiOpen()
{
    if (MidiOpened)
        return;
    if (m_nextOutput)
        m_output = std::move(m_nextOutput);
    if (!m_output)
        m_output = createDefaultMidiOutput();
    // Counts as open even if the device refused: the notes then fail quietly.
    if (m_output)
        m_output->open();
    MidiOpened = true;
}

void WriteNoty::MidiClose()
{
    if (!MidiOpened)
        return;
    // The output drops a note that waits and fades out what rings; the count and PendingMsg
    // run on, and the next tick clears them.
    if (m_output)
        m_output->close();
    MidiOpened = false;
}

void WriteNoty::setMidiOutput(std::unique_ptr<MidiOutput> output)
{
    if (MidiOpened)
        m_nextOutput = std::move(output);
    else
        m_output = std::move(output);
}

// A stopped count never sounds its note.
void WriteNoty::stopCount()
{
    tmrCasovac.stop();
    if (MidiOpened && m_output)
        m_output->cancelPending();
}

void WriteNoty::soundSteps(const clsNota *Nota1, const clsNota *Nota2)
{
    if (!MidiOpened) {
        // The closed output has dropped the note already; PendingMsg keeps its value.
        tmrCasovac.stop();
        return;
    }
    if (Nota1 && !Nota1->Silent()) {
        // Stopping here and starting below restarts the count: the second note follows this
        // call by the full interval.
        stopCount();
        if (m_output)
            m_output->noteOn(Nota1->MidiTon(), NoteVelocity);
    }
    if (!Nota2)
        return;
    if (Nota2->Silent()) {
        PendingMsg.reset();
        stopCount();
        return;
    }
    PendingMsg = Note{Nota2->MidiTon(), NoteVelocity};
    // A count already running is not restarted: the new note replaces the waiting one and
    // sounds when that count ends.
    std::chrono::milliseconds delay = SecondNoteDelay;
    if (tmrCasovac.isActive())
        delay = std::chrono::milliseconds(std::max(tmrCasovac.remainingTime(), 0));
    else
        tmrCasovac.start();
    if (m_output)
        m_output->noteOnAfter(PendingMsg->key, PendingMsg->velocity, delay);
}

// The output has sounded the note by now (or dropped it, if closed); this ends the count.
void WriteNoty::tmrCasovac_Timer()
{
    if (!PendingMsg)
        return;
    tmrCasovac.stop();
    PendingMsg.reset();
}

void WriteNoty::relayout()
{
    OsnovaX = (width() - StaffWidth) / 2;
    if (OsnovaX < 0)
        return;
    OsnovaY = height() - 2 * StaffHeight;
    if (OsnovaY < 0)
        return;

    imgOsnova.Left = OsnovaX;
    imgOsnova.Top = OsnovaY;
    for (std::size_t i = 0; i < 2; ++i) {
        imgNota[i].Left = OsnovaX + kHeadX[i];
        for (std::size_t m = 0; m < 3; ++m)
            imgLinka[3 * i + m].Left = OsnovaX + kLedgerX[i];
        const int x = OsnovaX + kAccidentalX[i];
        imgSharp[i].Left = x;
        imgDblSharp[i].Left = x;
        imgBe[2 * i].Left = x;
        imgBe[2 * i + 1].Left = x - kSecondFlatGap;
        imgOdrazka[i].Left = OsnovaX + kNaturalX[i];
    }
    for (std::size_t k = 0; k < imgKey.size(); ++k) {
        imgKey[k].Left = OsnovaX + kClefs[k].dx;
        imgKey[k].Top = OsnovaY + kClefs[k].dy;
    }
    update();
}

// The paint covers the whole view in its colour: while that is opaque, nothing below the view
// needs painting first.
void WriteNoty::updateOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent, m_backColor.alpha() == 255);
}

bool WriteNoty::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A style's polish may clear the attribute.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        updateOpaque();
    return handled;
}

void WriteNoty::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WriteNoty::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);

    // Glyphs are outlines and rules snap to the painter's device, so grabs and renders into images
    // of another pixel ratio are drawn at their own resolution.
    auto draw = [&](const StaffImage &image) {
        if (image.Visible)
            paintPicture(painter, image.picture, QPoint(image.Left, image.Top));
    };
    draw(imgOsnova);
    for (const StaffImage *symbol : Symboly)
        draw(*symbol);
    for (const StaffImage &head : imgNota)
        draw(head);

    // The idle staff prints nothing: asking for the ascent would load the bold face of the
    // interval's name for the window's first frame, which shows no name.
    if (m_printed.empty())
        return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    const int ascent = painter.fontMetrics().ascent();
    for (const PrintedLine &line : m_printed) {
        // The baseline where drawText() would put it: on the whole pixel of the rounded ascent.
        const QTextLayout &layout = *laidOut(line.text).layout;
        const qreal lineAscent = layout.lineCount() > 0 ? layout.lineAt(0).ascent() : 0;
        layout.draw(&painter, QPointF(line.x, line.y + ascent - lineAscent));
    }
}

} // namespace sluchovka
