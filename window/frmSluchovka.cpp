#include "window/frmSluchovka.h"

#include "about/frmCoJe.h"
#include "about/frmHelp.h"
#include "drill/answerkey.h"
#include "drill/generator.h"
#include "music/msgbox.h"
#include "settings/frmNastaveni.h"
#include "settings/frmZpusob.h"
#include "ui/uilook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QIcon>
#include <QMenuBar>

namespace sluchovka {

namespace {

// The layout's point sizes as pixels: 8 pt = 11 px, 9.75 pt = 13 px, 12 pt = 16 px,
// 24 pt = 32 px, 27.75 pt = 37 px.
QFont sansFont(int pixelSize, bool bold = false)
{
    return uiFont(pixelSize, bold);
}

constexpr QSize kClientSize{561, 401};

QLabel *makeLabel(QWidget *parent, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A counter or the clock: a bordered box with its number centred in it.
QLabel *makeBox(QWidget *parent, const QRect &place)
{
    auto *box = new QLabel(parent);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setGeometry(place);
    return box;
}

QLabel *makeBoxedNumber(QWidget *parent, const QRect &place, const QFont &font, const QColor &color,
                        const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setGeometry(place.adjusted(1, 1, -1, -1));
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &text, const QRect &place)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(place);
    return button;
}

} // namespace

frmSluchovka::frmSluchovka(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_random(std::make_unique<Mt19937Random>())
{
    showModal = [](QDialog &dialog) { dialog.exec(); };
    waveOutGetNumDevs = [] { return audioOutputDeviceCount(); };

    setWindowTitle(QStringLiteral("Šprtání hudebních intervalů"));
    setWindowIcon(QIcon(QStringLiteral(":/app/sluchovka.png")));
    setFont(sansFont(11));
    buildControls();

    tmrTimer.setInterval(1000);
    connect(&tmrTimer, &QTimer::timeout, this, &frmSluchovka::tmrTimer_Timer);

    // Load: no set is kept yet, and the default pauses.
    Ukoly.clear();
    ProdlevaSpravne = 1;
    ProdlevaChybne = 2;

    // Centred on the screen when first shown.
    adjustSize();
    setFixedSize(sizeHint());
    centreOnScreen(*this);
}

frmSluchovka::~frmSluchovka()
{
    tmrTimer.stop();
}

void frmSluchovka::buildControls()
{
    auto *central = new QWidget(this);
    central->setFixedSize(kClientSize);
    setCentralWidget(central);

    const QFont counterFont = sansFont(32, true);
    Label2 = makeLabel(central, QStringLiteral("Správně:"), 16, 8);
    lblRight = makeBox(central, {16, 24, 105, 49});
    lblRightCount = makeBoxedNumber(central, {16, 24, 105, 49}, counterFont, QColor(0, 0, 192),
                                    QStringLiteral("0"));
    Label3 = makeLabel(central, QStringLiteral("Celkový uplynulý čas:"), 200, 8);
    lblCas = makeBox(central, {204, 24, 153, 49});
    // Centred in its box, so that the clock stays readable with three-digit minutes.
    lblCasCount = makeBoxedNumber(central, {204, 24, 153, 49}, sansFont(37, true),
                                  palette().color(QPalette::WindowText), QStringLiteral("00:00"));
    Label4 = makeLabel(central, QStringLiteral("Chybně:"), 456, 8);
    lblFalse = makeBox(central, {448, 24, 97, 49});
    lblFalseCount = makeBoxedNumber(central, {448, 24, 97, 49}, counterFont, QColor(255, 0, 0),
                                    QStringLiteral("0"));

    Line1 = new QFrame(central);
    Line1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Line1->setGeometry(0, 0, 561, 2);

    cmdZpusob = makeButton(central, QStringLiteral("&Způsob testování"), {16, 112, 105, 25});
    cmdRozsah = makeButton(central, QStringLiteral("&Rozsah testování"), {16, 144, 105, 25});
    cmdStart = makeButton(central, QStringLiteral("&Start"), {16, 176, 105, 25});
    cmdZastav = makeButton(central, QStringLiteral("Pozastavit"), {16, 208, 105, 25});
    cmdEndSession = makeButton(central, QStringLiteral("&Ukončit sadu"), {16, 240, 105, 25});
    cmdZastav->setEnabled(false);
    cmdEndSession->setEnabled(false);

    picTiming = new PictureBox(central);
    picTiming->setGeometry(136, 112, 17, 161);
    picTiming->hide();

    lblCisUkolu = makeLabel(central, QStringLiteral("0"), 164, 96);

    WriteNoty1 = new WriteNoty(central);
    WriteNoty1->setGeometry(164, 112, 233, 161);

    lblHodnoceni = makeLabel(central, QStringLiteral("#"), 200, 88);
    lblHodnoceni->setFont(sansFont(16, true));
    {
        QPalette pal = lblHodnoceni->palette();
        pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
        lblHodnoceni->setPalette(pal);
    }
    lblHodnoceni->adjustSize();
    lblHodnoceni->hide();
    lblZadani = makeLabel(central, QString(), 168, 274);
    lblZadani->setFont(sansFont(13, true));
    lblSipka = makeLabel(central, QString(), 212, 274);
    lblSipka->setFont(sansFont(13, true));

    fraIntervaly = new QGroupBox(QStringLiteral("Název intervalu"), central);
    fraIntervaly->setGeometry(16, 296, 385, 97);
    fraVelikost = new QGroupBox(QStringLiteral("Velikost"), central);
    fraVelikost->setGeometry(448, 200, 97, 193);
    fraNoty = new QGroupBox(QStringLiteral("Název tónu"), central);
    fraNoty->setGeometry(16, 296, 417, 81);
    fraPosuvky = new QGroupBox(QStringLiteral("Posuvky"), central);
    fraPosuvky->setGeometry(448, 104, 81, 273);

    auto makeAnswer = [this](QGroupBox *frame, Pole array, int index, const QString &caption,
                             const QRect &place) {
        auto *button = new QPushButton(caption, frame);
        button->setCheckable(true);
        button->setGeometry(place);
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, [this, button, array, index](bool checked) {
            // Clicking the selected button again is no press: keep it down.
            if (!checked) {
                const QSignalBlocker block(button);
                button->setChecked(true);
                return;
            }
            // The mouse has already selected it; the press handler takes it from here.
            answerPressed(array, index);
        });
        m_arrays[static_cast<std::size_t>(array)].push_back(button);
        return button;
    };

    for (int i = 0; i < 10; ++i)
        optInterval[i] = makeAnswer(fraIntervaly, Pole::Interval, i, QString::fromUtf8(kIntervalCaptions[i]),
                                    {16 + 72 * (i % 5), i < 5 ? 24 : 56, 65, 25});
    for (int i = 0; i < 5; ++i)
        optVelikost[i] = makeAnswer(fraVelikost, Pole::Velikost, i, QString::fromUtf8(kQualityCaptions[i]),
                                    {16, 24 + 32 * (4 - i), 65, 25});
    static constexpr std::array<const char *, 7> kLetters{"C", "D", "E", "F", "G", "A", "H"};
    for (int i = 0; i < 7; ++i) {
        optTon[i] = makeAnswer(fraNoty, Pole::Ton, i, QString::fromLatin1(kLetters[i]),
                               {16 + 56 * i, 24, 49, 41});
        optTon[i]->setFont(sansFont(16, true));
    }
    // The staff's own pictures of the signs; the double flat is two flats side by side.
    struct AccidentalPicture {
        const char *name;
        QSize size;
    };
    static const std::array<AccidentalPicture, 5> kAccidentalPictures{{
        {"dblflat", {23, 24}}, {"flat", {10, 24}}, {nullptr, {}}, {"sharp", {9, 28}},
        {"dblsharp", {11, 10}},
    }};
    for (int i = 0; i < 5; ++i) {
        optPosuvka[i] = makeAnswer(fraPosuvky, Pole::Posuvka, i,
                                   i == 2 ? QStringLiteral("Nic") : QString(),
                                   {16, 24 + 48 * (4 - i), 49, 41});
        if (const char *name = kAccidentalPictures[i].name) {
            optPosuvka[i]->setIcon(QIcon(QStringLiteral(":/staff/images/%1.png").arg(QLatin1String(name))));
            optPosuvka[i]->setIconSize(kAccidentalPictures[i].size);
        }
    }
    for (auto *frame : {fraIntervaly, fraVelikost, fraNoty, fraPosuvky})
        frame->setEnabled(false);
    fraNoty->hide();
    fraPosuvky->hide();
    for (auto &array : m_arrays)
        for (QPushButton *button : array)
            ResetButton(button, true);

    mnuHelp = menuBar()->addMenu(QStringLiteral("Nápověda"));
    mnuShortKey = mnuHelp->addAction(QStringLiteral("Klávesové zkratky"));
    mnuX = mnuHelp->addSeparator();
    mnuAbout = mnuHelp->addAction(QStringLiteral("O programu"));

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
    if (!m_nastaveni)
        m_nastaveni = new frmNastaveni(this);
    return *m_nastaveni;
}

frmZpusob &frmSluchovka::Zpusob()
{
    if (!m_zpusob)
        m_zpusob = new frmZpusob(this);
    return *m_zpusob;
}

bool frmSluchovka::recognising()
{
    return Zpusob().optZpusob[0]->isChecked();
}

// ---- The set's lifecycle ----------------------------------------------------------------------

void frmSluchovka::cmdStart_Click()
{
    if (Ukoly.size() == 100) {
        // Carry the last scheduled repeat of each missed task into the even slots of a new set.
        UkolySet fresh;
        fresh.makeNew();
        int position = 0;
        for (int old = 1; old <= 100; ++old) {
            const Ukol &slot = Ukoly(old);
            if (slot.Stav != Prenest)
                continue;
            position += 2;
            if (position > 100)
                position = 1;
            fresh(position) = slot;
            fresh(position).Stav = Opakovat;
        }
        Ukoly = std::move(fresh);
    } else {
        Ukoly.makeNew();
    }

    Aktualni = 1;
    lblRightCount->setText(QStringLiteral("0"));
    lblFalseCount->setText(QStringLiteral("0"));
    repaint();
    SetRunning(true);
    Prodleva = -1;
    ZbyvaCasu = -1;
    StartClock();
    m_random->reseedFromClock();
    NextTask();
}

void frmSluchovka::NextTask()
{
    if (Aktualni > 100) {
        EndSet(true);
        return;
    }
    if (!slotInRange())
        return;
    if (!picTiming->isHidden())
        picTiming->Cls();
    cmdZastav->setEnabled(false);
    Prodleva = -1;
    lblHodnoceni->hide();
    WriteNoty1->ClearText();
    WriteNoty1->setBackColor(palette().color(QPalette::Button));
    lblCisUkolu->setText(QString::number(Aktualni));
    lblCisUkolu->adjustSize();

    if (Ukoly(Aktualni).Stav == Volny)
        GenerateTask();
    ShowTask();
}

void frmSluchovka::EndSet(bool announce)
{
    Prodleva = -1;
    ZbyvaCasu = -1;
    StopClock();
    ResetAnswerButtons();
    Aktualni = 0;
    SetRunning(false);
    cmdZastav->setEnabled(false);
    // A set ended while held would otherwise leave "Pokračovat" behind, and the first press in
    // the next set would go on instead of holding.
    cmdZastav->setText(QStringLiteral("Pozastavit"));
    if (announce)
        MsgBox(QStringLiteral("Tato sada příkladů byla ukončena."), mb::OK);

    int clef = 4;
    for (int k = 0; k < 4; ++k)
        if (Nastaveni().chkKeys[k]->isChecked()) {
            clef = k;
            break;
        }
    WriteNoty1->setBackColor(palette().color(QPalette::Button));
    WriteNoty1->ClearText();
    showEmptyStaff(clef);

    if (!picTiming->isHidden())
        picTiming->Cls();
    lblHodnoceni->setText(QString());
    lblZadani->setText(QString());
    lblSipka->setText(QString());
}

void frmSluchovka::showEmptyStaff(int clef)
{
    clsNota first;
    clsNota second;
    first.setHide(true);
    first.setSilent(true);
    second.setHide(true);
    second.setSilent(true);
    WriteNoty1->ViewNoty(static_cast<std::int16_t>(clef), &first, &second);
}

void frmSluchovka::cmdEndSession_Click()
{
    if (!cmdEndSession->isEnabled())
        return;
    StopClock();
    const int answer = MsgBox(QStringLiteral("Chcete zapomenout tuto sadu příkladů?"), mb::YesNo,
                              QStringLiteral("Ukončení sady příkladů"));
    if (answer == id::Yes)
        Ukoly.clear();
    EndSet(false);
}

void frmSluchovka::ScheduleRepeats()
{
    static constexpr std::array<int, 4> kOffsets{2, 5, 9, 17};
    if (!slotInRange() || Aktualni > 98)
        return;
    const Ukol &missed = Ukoly(Aktualni);
    for (std::size_t k = 0; k < kOffsets.size(); ++k) {
        Ukol &target = Ukoly(Aktualni + kOffsets[k]);
        target.Klic = missed.Klic;
        target.Nota1 = missed.Nota1;
        target.Nota2 = missed.Nota2;
        const bool last = k + 1 == kOffsets.size() || Aktualni + kOffsets[k + 1] > 100;
        target.Stav = last ? Prenest : Opakovat;
        if (last)
            break;
    }
}

void frmSluchovka::StartClock()
{
    lblCasCount->setText(QStringLiteral("00:00"));
    tmrTimer.setInterval(1000);
    tmrTimer.start();
    Sekundy = 0;
}

void frmSluchovka::StopClock()
{
    tmrTimer.stop();
}

// ---- Generating a task ------------------------------------------------------------------------

RangeChoice frmSluchovka::currentRange()
{
    frmNastaveni &range = Nastaveni();
    RangeChoice choice;
    for (int i = 0; i < 10; ++i)
        choice.intervals[i] = range.chkInterval[i]->isChecked();
    for (int k = 0; k < 4; ++k)
        choice.keys[k] = range.chkKeys[k]->isChecked();
    choice.ascendingOnly = range.optSmer[1]->isChecked();
    choice.descendingOnly = range.optSmer[2]->isChecked();
    choice.majorScaleOnly = range.chkOmezeni[0]->isChecked();
    choice.noDoubleAccidentals = range.chkOmezeni[1]->isChecked();
    choice.noAccidentals = range.chkOmezeni[2]->isChecked();
    return choice;
}

void frmSluchovka::GenerateTask()
{
    if (!slotInRange())
        return;
    const Ukol *previous = Aktualni > 1 ? &Ukoly(Aktualni - 1) : nullptr;
    const Ukol *next = nullptr;
    if (Aktualni < 100 && Ukoly(Aktualni + 1).Stav != Volny)
        next = &Ukoly(Aktualni + 1);
    sluchovka::GenerateTask(Ukoly(Aktualni), currentRange(), *m_random, previous, next);
}

// ---- Closing ----------------------------------------------------------------------------------

void frmSluchovka::closeEvent(QCloseEvent *event)
{
    tmrTimer.stop();
    Ukoly.clear();
    // Every other window goes with the main one, so that the program ends.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w != this && w->isVisible())
            w->hide();
    event->accept();
}

} // namespace sluchovka
