#include "window/frmSluchovka.h"
#include "window/marks.h"

#include "about/frmCoJe.h"
#include "about/frmHelp.h"
#include "drill/answerkey.h"
#include "settings/frmNastaveni.h"
#include "settings/frmZpusob.h"
#include "sound/soundlayer.h"
#include "staff/WriteNoty.h"
#include "staff/engraving.h"
#include "ui/messages.h"
#include "ui/uilook.h"
#include "window/timebar.h"
#include "window/cachedwidgets.h"
#include "window/setcompanion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleHints>

namespace sluchovka {

namespace {

// The layout's point sizes are given to uiFont() as pixels: 8 pt = 11 px, 9.75 pt = 13 px,
// 12 pt = 16 px, 24 pt = 32 px, 27.75 pt = 37 px.

constexpr QSize kClientSize{561, 401};

template <class T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = named(new QLabel(text, parent), name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A counter or the clock: a bordered box with its number centred in it.
QLabel *makeBox(QWidget *parent, const char *name, const QRect &place)
{
    auto *box = named(new QLabel(parent), name);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setGeometry(place);
    return box;
}

CachedLabel *makeBoxedNumber(QWidget *parent, const char *name, const QRect &place, const QFont &font,
                             const QString &text)
{
    auto *label = named(new CachedLabel(parent), name);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place.adjusted(1, 1, -1, -1));
    // The number's pictures cover the box's inside with the window's colour, which is what shows
    // there anyway: a new number then repaints the label alone, not the box and the window below.
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *button = named(new CachedButton(text, parent), name);
    button->setGeometry(place);
    button->setOnWindowBackground();
    return button;
}

constexpr std::array<const char *, 4> kArrayNames{"optInterval", "optVelikost", "optTon", "optPosuvka"};

} // namespace

QString answerButtonName(AnswerGroup group, int index)
{
    return indexedName(kArrayNames[static_cast<std::size_t>(group)], index);
}

frmSluchovka::frmSluchovka(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_random(std::make_unique<Mt19937Random>())
{
    showModal = [](QDialog &dialog) { dialog.exec(); };
    keyPlatform = keyPlatformOf(QGuiApplication::platformName());
    soundOutputPresent = [] {
        const SoundLayer &sound = soundLayer();
        return sound.deviceCount && sound.deviceCount() >= 1;
    };

    setWindowTitle(QStringLiteral("Šprtání hudebních intervalů"));
    setFont(uiFont(11));
    buildControls();
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, &frmSluchovka::applyColours);
#endif
    m_companion = new SetCompanion(
        *this, {m_buttons, *Label2, *lblRightCount, *Label3, *lblCasCount, *Label4, *lblFalseCount,
                *lblCisUkolu, *lblZadani, *lblSipka, *lblHodnoceni, *centralWidget()});
    connect(mnuSouhrn, &QAction::triggered, m_companion, &SetCompanion::showSummary);
    // Sees the presses that reach this window's controls (eventFilter).
    qApp->installEventFilter(this);

    tmrTimer.setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer.setParent(this);
    tmrTimer.setInterval(1000);
    connect(&tmrTimer, &QTimer::timeout, this, &frmSluchovka::tmrTimer_Timer);

    // Load: no set is kept yet; the controls show the drill as it starts.
    m_drill.forgetSet();
    render();

    // Centred on the screen when first shown.
    adjustSize();
    setFixedSize(sizeHint());
    centreOnScreen(*this);
}

frmSluchovka::~frmSluchovka()
{
    qApp->removeEventFilter(this);
    tmrTimer.stop();
}

bool frmSluchovka::event(QEvent *event)
{
    // A key held as another window takes over is released there, or here without its press.
    if (event->type() == QEvent::WindowDeactivate)
        m_pressedKeys.clear();
    // The program's icon comes just after the window's first frame: reading the picture (about a
    // million instructions) can wait until the first frame is out, and the title bar takes the
    // icon when it comes. It is the application's, so that message boxes and the help card show
    // it too.
    if (event->type() == QEvent::Paint && !m_iconAsked) {
        m_iconAsked = true;
        // Queued behind the paint pass that holds this event.
        QTimer::singleShot(0, this, [] {
            if (QGuiApplication::windowIcon().isNull())
                QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/sluchovka.png")));
        });
    }
    const bool handled = QMainWindow::event(event);
    // A desktop that changes its palette or colour scheme while the program runs (a switch to a
    // dark look) gets the colours read anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange)
        applyColours();
    return handled;
}

// The counters and the verdict in the design's colours (dark blue, red) wherever those read on the
// window's background, and in a lighter shade of them on a dark one.
void frmSluchovka::applyColours()
{
    const QColor window = palette().color(QPalette::Window);
    const std::pair<QLabel *, QColor> designed[] = {
        {lblRightCount, QColor(0, 0, 192)}, {lblFalseCount, kRed}, {lblHodnoceni, kRed}};
    for (const auto &[label, design] : designed) {
        const QColor shown = readableOn(design, window);
        if (label->testAttribute(Qt::WA_SetPalette) && label->palette().color(QPalette::WindowText) == shown)
            continue;
        QPalette pal;
        pal.setColor(QPalette::WindowText, shown);
        label->setPalette(pal);
    }
}

void frmSluchovka::buildControls()
{
    auto *central = new QWidget(this);
    central->setFixedSize(kClientSize);
    setCentralWidget(central);

    const QFont counterFont = uiFont(32, true);
    Label2 = makeLabel(central, "Label2", QStringLiteral("Správně:"), 16, 8);
    lblRight = makeBox(central, "lblRight", {16, 24, 105, 49});
    lblRightCount = makeBoxedNumber(central, "lblRightCount", {16, 24, 105, 49}, counterFont, QStringLiteral("0"));
    Label3 = makeLabel(central, "Label3", QStringLiteral("Celkový uplynulý čas:"), 200, 8);
    lblCas = makeBox(central, "lblCas", {204, 24, 153, 49});
    // Centred in its box, so that the clock stays readable with three-digit minutes.
    // In the window's text colour, which follows the palette.
    lblCasCount = makeBoxedNumber(central, "lblCasCount", {204, 24, 153, 49}, uiFont(37, true), QStringLiteral("00:00"));
    Label4 = makeLabel(central, "Label4", QStringLiteral("Chybně:"), 456, 8);
    lblFalse = makeBox(central, "lblFalse", {448, 24, 97, 49});
    lblFalseCount = makeBoxedNumber(central, "lblFalseCount", {448, 24, 97, 49}, counterFont, QStringLiteral("0"));

    Line1 = named(new QFrame(central), "Line1");
    Line1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Line1->setGeometry(0, 0, 561, 2);

    cmdZpusob = makeButton(central, "cmdZpusob", QStringLiteral("&Způsob testování"), {16, 112, 105, 25});
    cmdRozsah = makeButton(central, "cmdRozsah", QStringLiteral("&Rozsah testování"), {16, 144, 105, 25});
    cmdStart = makeButton(central, "cmdStart", QStringLiteral("&Start"), {16, 176, 105, 25});
    cmdZastav = makeButton(central, "cmdZastav", QStringLiteral("Pozastavit"), {16, 208, 105, 25});
    cmdEndSession = makeButton(central, "cmdEndSession", QStringLiteral("&Ukončit sadu"), {16, 240, 105, 25});
    picTiming = named(new TimeBar(central), "picTiming");
    picTiming->setGeometry(136, 112, 17, 161);

    // Sized once for the widest number, so that a new task changes its text and not its geometry.
    lblCisUkolu = named(new CachedLabel(central), "lblCisUkolu");
    lblCisUkolu->setText(QStringLiteral("100"));
    lblCisUkolu->move(164, 96);
    lblCisUkolu->adjustSize();
    lblCisUkolu->setText(QStringLiteral("0"));

    WriteNoty1 = named(new WriteNoty(central), "WriteNoty1");
    WriteNoty1->setGeometry(164, 112, 233, 161);

    // Drawn from kept pictures of its two texts, like the counters.
    lblHodnoceni = named(new CachedLabel(central), "lblHodnoceni");
    lblHodnoceni->setText(QStringLiteral("#"));
    lblHodnoceni->move(200, 88);
    lblHodnoceni->adjustSize();
    lblHodnoceni->setFont(uiFont(16, true));
    // Sized when a verdict gives it its text: measuring "#" now would load the bold face for
    // a label the first frame does not show.
    // On the window's background, clear of the staff and the task number below and beside it:
    // its pictures carry that colour, so the verdict shows it without painting the window beneath.
    lblZadani = makeLabel(central, "lblZadani", QString(), 168, 274);
    lblZadani->setFont(uiFont(13, true));
    lblSipka = makeLabel(central, "lblSipka", QString(), 212, 274);
    lblSipka->setFont(uiFont(13, true));

    fraIntervaly = named(new CachedFrame(QStringLiteral("Název intervalu"), central), "fraIntervaly");
    fraIntervaly->setGeometry(16, 296, 385, 97);
    fraVelikost = named(new CachedFrame(QStringLiteral("Velikost"), central), "fraVelikost");
    fraVelikost->setGeometry(448, 200, 97, 193);
    fraNoty = named(new CachedFrame(QStringLiteral("Název tónu"), central), "fraNoty");
    fraNoty->setGeometry(16, 296, 417, 81);
    fraPosuvky = named(new CachedFrame(QStringLiteral("Posuvky"), central), "fraPosuvky");
    fraPosuvky->setGeometry(448, 104, 81, 273);

    auto makeAnswer = [this](QGroupBox *frame, AnswerGroup group, int index, const QString &caption,
                             const QRect &place) {
        auto *button = new CachedButton(caption, frame);
        button->setObjectName(answerButtonName(group, index));
        button->setCheckable(true);
        button->setGeometry(place);
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, [this, button, group, index](bool checked) {
            // Clicking the selected button again is no press: keep it down.
            if (!checked) {
                const QSignalBlocker block(button);
                button->setChecked(true);
                return;
            }
            // The mouse has already selected it; the press handler takes it from here.
            clickHandler(group, index);
        });
        m_buttons[static_cast<std::size_t>(group)].push_back(button);
        return button;
    };

    for (int i = 0; i < 10; ++i)
        makeAnswer(fraIntervaly, AnswerGroup::Interval, i, QString::fromUtf8(kIntervalCaptions[i]),
                   {16 + 72 * (i % 5), i < 5 ? 24 : 56, 65, 25});
    for (int i = 0; i < 5; ++i)
        makeAnswer(fraVelikost, AnswerGroup::Quality, i, QString::fromUtf8(kQualityCaptions[i]),
                   {16, 24 + 32 * (4 - i), 65, 25});
    static constexpr std::array<const char *, 7> kLetters{"C", "D", "E", "F", "G", "A", "H"};
    for (int i = 0; i < 7; ++i)
        makeAnswer(fraNoty, AnswerGroup::Letter, i, QString::fromLatin1(kLetters[i]), {16 + 56 * i, 24, 49, 41})
            ->setFont(uiFont(16, true));
    // The staff's own glyphs of the signs; the double flat is two flats side by side. They are
    // drawn when construct mode first shows the frame.
    for (int i = 0; i < 5; ++i)
        makeAnswer(fraPosuvky, AnswerGroup::Accidental, i, i == 2 ? QStringLiteral("Nic") : QString(),
                   {16, 24 + 48 * (4 - i), 49, 41});
    static_cast<CachedFrame *>(fraPosuvky)->setBeforeFirstShow([this] {
        for (int i = 0; i < 5; ++i)
            if (i != 2) {
                QPushButton *button = answerButton(AnswerGroup::Accidental, i);
                // A marked (checked) button shows its glyph in the marked text colour.
                button->setIcon(accidentalIcon(i - 2, kMarkedText));
                button->setIconSize(accidentalIconSize(i - 2));
            }
    });
    applyColours();

    // The summary of the set, while a set runs and after it ended. Ctrl+S reaches it from the
    // keyboard; with Ctrl held the S answers nothing.
    mnuSada = named(menuBar()->addMenu(QStringLiteral("Sada")), "mnuSada");
    mnuSouhrn = named(mnuSada->addAction(QStringLiteral("Souhrn sady")), "mnuSouhrn");
    mnuSouhrn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuHelp = named(menuBar()->addMenu(QStringLiteral("Nápověda")), "mnuHelp");
    mnuShortKey = named(mnuHelp->addAction(QStringLiteral("Klávesové zkratky")), "mnuShortKey");
    mnuX = named(mnuHelp->addSeparator(), "mnuX");
    mnuAbout = named(mnuHelp->addAction(QStringLiteral("O programu")), "mnuAbout");

    connect(cmdStart, &QPushButton::clicked, this, &frmSluchovka::cmdStart_Click);
    connect(cmdEndSession, &QPushButton::clicked, this, &frmSluchovka::cmdEndSession_Click);
    connect(cmdZastav, &QPushButton::clicked, this, &frmSluchovka::cmdZastav_Click);
    connect(cmdZpusob, &QPushButton::clicked, this, &frmSluchovka::cmdZpusob_Click);
    connect(cmdRozsah, &QPushButton::clicked, this, &frmSluchovka::cmdRozsah_Click);
    connect(mnuShortKey, &QAction::triggered, this, &frmSluchovka::mnuShortKey_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmSluchovka::mnuAbout_Click);
}

void frmSluchovka::setRandomSource(std::unique_ptr<RandomSource> source)
{
    if (source)
        m_random = std::move(source);
}

frmNastaveni &frmSluchovka::Nastaveni()
{
    if (!m_nastaveni) {
        m_nastaveni = new frmNastaveni(m_drill.range(), this);
        connect(m_nastaveni, &frmNastaveni::confirmed, this,
                [this](const RangeChoice &choice) { m_drill.setRange(choice); });
    }
    return *m_nastaveni;
}

frmZpusob &frmSluchovka::Zpusob()
{
    if (!m_zpusob) {
        m_zpusob = new frmZpusob(m_drill.method(), this);
        connect(m_zpusob, &frmZpusob::confirmed, this, [this](const MethodChoice &choice) {
            m_drill.setMethod(choice, picTiming->innerHeight());
        });
    }
    return *m_zpusob;
}

// ---- The set's lifecycle ----------------------------------------------------------------------

void frmSluchovka::cmdStart_Click()
{
    // Only between sets, whatever reaches the handler: an access key's animated click lands
    // 100 ms after the key, on the button as it is then, off or not.
    if (m_drill.running())
        return;
    m_drill.start(*m_random);
    m_companion->setStarted();
    render();
    // The zeroed counters show at once.
    repaint();
    StartClock();
    NextTask();
}

void frmSluchovka::NextTask()
{
    switch (m_drill.nextTask(*m_random)) {
    case NextStep::EndSet:
        EndSet(true);
        return;
    case NextStep::Nothing:
        return;
    case NextStep::ShowTask:
        break;
    }
    ShowTask();
}

void frmSluchovka::EndSet(bool announce)
{
    m_drill.stopSet();
    StopClock();
    render();
    // The notice stands over the last task, which the staff still shows.
    if (announce)
        inform(QStringLiteral("Tato sada příkladů byla ukončena."));
    m_drill.showIdle();
    render();
}

void frmSluchovka::showNotes(std::int16_t clef, const clsNota &first, const clsNota &second)
{
    m_player.play(&first, &second);
    const QString refusal = WriteNoty1->ViewNoty(clef, &first, &second);
    if (!refusal.isEmpty())
        inform(refusal, QStringLiteral("Sluchovka"), MessageIcon::Error);
}

void frmSluchovka::cmdEndSession_Click()
{
    if (!m_drill.running())
        return;
    StopClock();
    // "Ne" is the default: the student reaches this question with Esc, and a reflex Enter must
    // not throw away the missed tasks that would carry over.
    const Answer answer = confirm(QStringLiteral("Chcete zapomenout tuto sadu příkladů?"), Answer::No,
                                  QStringLiteral("Ukončení sady příkladů"));
    if (answer == Answer::Yes)
        m_drill.forgetSet();
    EndSet(false);
}

// The model's clock starts with its set; this starts the tick.
void frmSluchovka::StartClock()
{
    tmrTimer.start();
}

void frmSluchovka::StopClock()
{
    m_drill.stopClock();
    tmrTimer.stop();
}

// ---- Closing ----------------------------------------------------------------------------------

void frmSluchovka::closeEvent(QCloseEvent *event)
{
    StopClock();
    m_drill.forgetSet();
    // Every other window goes with the main one, so that the program ends.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w != this && w->isVisible())
            w->hide();
    event->accept();
}

} // namespace sluchovka
