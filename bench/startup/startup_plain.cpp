// The floor of the main window's own first frame: its controls as plain Qt widgets, with the
// same places, faces, captions, frames and menu, shown as recognise mode shows them at start
// (the construct mode's frames made and hidden). No drill, no sound, no kept pictures, no music
// font (the staff is five ruled lines on the button face), no screen-reader wiring. Whatever the
// program pays beyond this is its own; what this pays beyond the label window is what the design
// costs in Qt Widgets.
#include "firstpaint.h"

#include "drill/answerkey.h"
#include "ui/uilook.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

namespace {

using sluchovka::uiFont;

// The font goes on before adjustSize, because the label sits in no layout and takes its size from
// its text in that font. The parent owns the label; the pointer comes back so that a caller can
// hide it.
QLabel *label(QWidget *parent, const QString &text, int x, int y, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Two sibling labels make one field: the frame first, then the number, which lies above it because
// it is created later. The number is inset by one pixel on each side, so {16, 24, 105, 49} gives
// it {17, 25, 103, 47} and its filled background leaves the frame's line visible.
void boxedNumber(QWidget *parent, const QRect &place, const QFont &font, const QString &text)
{
    auto *box = new QLabel(parent);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setGeometry(place);
    auto *number = new QLabel(text, parent);
    number->setFont(font);
    number->setAlignment(Qt::AlignCenter);
    number->setGeometry(place.adjusted(1, 1, -1, -1));
    number->setAutoFillBackground(true);
}

QPushButton *button(QWidget *parent, const QString &text, const QRect &place, bool checkable = false)
{
    auto *b = new QPushButton(text, parent);
    b->setGeometry(place);
    b->setCheckable(checkable);
    return b;
}

// Five ruled lines on the button face, where the program draws its staff.
class Lines : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        // The tops fall at y = 60, 68, 76, 84 and 92. At the width of 233 given in main, each line
        // starts at x = 16 and is 201 pixels long.
        for (int i = 0; i < 5; ++i)
            p.fillRect(QRectF(16, 60 + 8 * i, width() - 32, 1), palette().buttonText());
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setFont(uiFont());
    // CustomizeWindowHint drops the default title bar hints, so each wanted one is named; maximise
    // is left out, as the window's size is fixed below.
    QMainWindow window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("Šprtání hudebních intervalů"));
    // Child widgets without a font of their own, such as the command buttons, inherit this one.
    window.setFont(uiFont(11));
    auto *central = new QWidget(&window);
    central->setFixedSize(561, 401);
    window.setCentralWidget(central);

    const QFont face = uiFont(11);
    label(central, QStringLiteral("Správně:"), 16, 8, face);
    boxedNumber(central, {16, 24, 105, 49}, uiFont(32, true), QStringLiteral("0"));
    label(central, QStringLiteral("Celkový uplynulý čas:"), 200, 8, face);
    boxedNumber(central, {204, 24, 153, 49}, uiFont(37, true), QStringLiteral("00:00"));
    label(central, QStringLiteral("Chybně:"), 456, 8, face);
    boxedNumber(central, {448, 24, 97, 49}, uiFont(32, true), QStringLiteral("0"));
    auto *line = new QFrame(central);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(0, 0, 561, 2);

    button(central, QStringLiteral("&Způsob testování"), {16, 112, 105, 25});
    button(central, QStringLiteral("&Rozsah testování"), {16, 144, 105, 25});
    button(central, QStringLiteral("&Start"), {16, 176, 105, 25});
    button(central, QStringLiteral("Pozastavit"), {16, 208, 105, 25})->setEnabled(false);
    button(central, QStringLiteral("&Ukončit sadu"), {16, 240, 105, 25})->setEnabled(false);
    auto *bar = new QWidget(central);
    bar->setGeometry(136, 112, 17, 161);
    // An explicit hide before the window is shown keeps a child hidden when its parent appears.
    bar->hide();
    label(central, QStringLiteral("0"), 164, 96, face);
    (new Lines(central))->setGeometry(164, 112, 233, 161);
    // These three are never painted, but making and measuring them still counts towards the
    // reported time.
    label(central, QStringLiteral("#"), 200, 88, uiFont(16, true))->hide();
    label(central, QString(), 168, 274, uiFont(13, true))->hide();
    label(central, QString(), 212, 274, uiFont(13, true))->hide();

    // Disabling the group also disables the buttons put into it later, so none of them needs its
    // own call.
    auto frame = [central](const QString &title, const QRect &place) {
        auto *f = new QGroupBox(title, central);
        f->setGeometry(place);
        f->setEnabled(false);
        return f;
    };
    QGroupBox *intervals = frame(QStringLiteral("Název intervalu"), {16, 296, 385, 97});
    QGroupBox *qualities = frame(QStringLiteral("Velikost"), {448, 200, 97, 193});
    // This group and the next overlap the two above, so one pair has to be hidden before the
    // window shows.
    QGroupBox *letters = frame(QStringLiteral("Název tónu"), {16, 296, 417, 81});
    QGroupBox *accidentals = frame(QStringLiteral("Posuvky"), {448, 104, 81, 273});
    // Two rows of five: i = 7 lands in column 2 of the lower row, at x = 160, y = 56.
    for (int i = 0; i < 10; ++i)
        button(intervals, QString::fromUtf8(sluchovka::kIntervalCaptions[static_cast<std::size_t>(i)]),
               {16 + 72 * (i % 5), i < 5 ? 24 : 56, 65, 25}, true);
    // Index 0 is at the bottom: i = 0 gives y = 152 and i = 4 gives y = 24.
    for (int i = 0; i < 5; ++i)
        button(qualities, QString::fromUtf8(sluchovka::kQualityCaptions[static_cast<std::size_t>(i)]),
               {16, 24 + 32 * (4 - i), 65, 25}, true);
    static constexpr std::array<const char *, 7> kLetters{"C", "D", "E", "F", "G", "A", "H"};
    for (int i = 0; i < 7; ++i)
        button(letters, QString::fromLatin1(kLetters[static_cast<std::size_t>(i)]), {16 + 56 * i, 24, 49, 41}, true)
            ->setFont(uiFont(16, true));
    // Also counted from the bottom; the one with a caption, i = 2, is in the middle at y = 120.
    for (int i = 0; i < 5; ++i)
        button(accidentals, i == 2 ? QStringLiteral("Nic") : QString(), {16, 24 + 48 * (4 - i), 49, 41}, true);
    // Hiding a group takes its buttons with it.
    letters->hide();
    accidentals->hide();

    QMenu *set = window.menuBar()->addMenu(QStringLiteral("Sada"));
    set->addAction(QStringLiteral("Souhrn sady"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("Nápověda"));
    help->addAction(QStringLiteral("Klávesové zkratky"));
    help->addSeparator();
    help->addAction(QStringLiteral("O programu"));

    window.adjustSize();
    // The hint combines the fixed central widget with the menu bar, so it is read only after both
    // are in place.
    window.setFixedSize(window.sizeHint());
    // The probe must exist before show() to catch the first paint. Declared after the window it
    // refers to, it is also destroyed before it.
    sluchovka::bench::FirstPaintProbe probe(window);
    window.show();
    return app.exec();
}
