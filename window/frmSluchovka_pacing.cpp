// The clock, the pauses and the time limit; keyboard control; applying the settings dialogs;
// help and About.
#include "window/frmSluchovka.h"

#include "about/frmCoJe.h"
#include "about/frmHelp.h"
#include "drill/answerkey.h"
#include "settings/frmNastaveni.h"
#include "settings/frmZpusob.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace sluchovka {

// ---- Clock, pauses and time limit -------------------------------------------------------------

void frmSluchovka::tmrTimer_Timer()
{
    // A tick already queued when the set ended must not start another task.
    if (!tmrTimer.isActive())
        return;
    if (Prodleva > 0) {
        --Prodleva;
    } else if (Prodleva == 0) {
        NextTask();
        return;
    } else if (Prodleva == -2) {
        return;
    } else {
        ++Sekundy;
        lblCasCount->setText(clockText(Sekundy));
    }

    const int n = ZbyvaCasu;
    if (n > 1) {
        ZbyvaCasu = n - 1;
        picTiming->FillBox(0, KrokCasu * (n - 1), picTiming->ScaleWidth(), KrokCasu * n);
    } else if (n == 1) {
        picTiming->FillBox(0, 0, picTiming->ScaleWidth(), picTiming->ScaleHeight());
        AnswerWrong(true);
    }
}

void frmSluchovka::cmdZastav_Click()
{
    if (!cmdZastav->isEnabled())
        return;
    if (cmdZastav->text() != QStringLiteral("Pokračovat")) {
        cmdZastav->setText(QStringLiteral("Pokračovat"));
        Prodleva = -2;
    } else {
        cmdZastav->setEnabled(false);
        cmdZastav->setText(QStringLiteral("Pozastavit"));
        NextTask();
    }
}

// ---- Keyboard ---------------------------------------------------------------------------------

namespace {

constexpr int VK_ESCAPE = 27;
constexpr int VK_Q = 81;
constexpr int VK_B = 66;
constexpr int VK_S = 83;

struct KeyRow {
    int code;
    Pole array;
    int index;
};

constexpr std::array<KeyRow, 15> kRecogniseKeys{{
    {49, Pole::Interval, 0}, {50, Pole::Interval, 1}, {51, Pole::Interval, 2},
    {52, Pole::Interval, 3}, {53, Pole::Interval, 4}, {54, Pole::Interval, 5},
    {55, Pole::Interval, 6}, {56, Pole::Interval, 7}, {57, Pole::Interval, 8},
    {48, Pole::Interval, 9},
    {98, Pole::Velikost, 0}, {100, Pole::Velikost, 1}, {101, Pole::Velikost, 2},
    {102, Pole::Velikost, 3}, {104, Pole::Velikost, 4},
}};

constexpr std::array<KeyRow, 19> kConstructKeys{{
    {49, Pole::Ton, 0}, {67, Pole::Ton, 0}, {50, Pole::Ton, 1}, {68, Pole::Ton, 1},
    {51, Pole::Ton, 2}, {69, Pole::Ton, 2}, {52, Pole::Ton, 3}, {70, Pole::Ton, 3},
    {53, Pole::Ton, 4}, {71, Pole::Ton, 4}, {54, Pole::Ton, 5}, {65, Pole::Ton, 5},
    {55, Pole::Ton, 6}, {72, Pole::Ton, 6},
    {98, Pole::Posuvka, 0}, {100, Pole::Posuvka, 1}, {101, Pole::Posuvka, 2},
    {102, Pole::Posuvka, 3}, {104, Pole::Posuvka, 4},
}};

} // namespace

int frmSluchovka::virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    if (qtKey == Qt::Key_Escape)
        return VK_ESCAPE;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? 96 + (qtKey - Qt::Key_0) : 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    // The number row by its place, whatever the layout prints on it (a Czech layout gives
    // accented letters there, Shift gives punctuation): X11 key codes 10..19 are 1..9, 0.
    if (!(modifiers & Qt::KeypadModifier) && nativeScanCode >= 10 && nativeScanCode <= 19 &&
        QGuiApplication::platformName() == QLatin1String("xcb"))
        return nativeScanCode == 19 ? 48 : 49 + static_cast<int>(nativeScanCode - 10);
    return 0;
}

void frmSluchovka::KeyUp(int KeyCode, Qt::KeyboardModifiers Shift)
{
    if (KeyCode == VK_ESCAPE && cmdEndSession->isEnabled()) {
        cmdEndSession_Click();
        return;
    }
    if (KeyCode == VK_Q && cmdZastav->isEnabled()) {
        cmdZastav->setFocus();
        cmdZastav_Click();
        return;
    }
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;

    const bool recognise = recognising();
    if (!recognise && (KeyCode == VK_B || KeyCode == VK_S)) {
        selectAnswer(Pole::Ton, KeyCode == VK_B ? 6 : 2);
        selectAnswer(Pole::Posuvka, 1);
        return;
    }
    const auto press = [this, KeyCode](const auto &table) {
        for (const KeyRow &row : table)
            if (row.code == KeyCode) {
                selectAnswer(row.array, row.index);
                return;
            }
    };
    if (recognise)
        press(kRecogniseKeys);
    else
        press(kConstructKeys);
}

void frmSluchovka::keyReleaseEvent(QKeyEvent *event)
{
    // Whichever control has the focus, the releases of the drill's keys reach the window: the
    // buttons pass on every key but Space, and a release passes up the parents only until one
    // takes it, so each is handled here exactly once. Auto-repeat sends releases of its own
    // while a key is held; only the real one counts.
    if (!event->isAutoRepeat())
        KeyUp(virtualKeyCode(event->key(), event->modifiers(), event->nativeScanCode()),
              event->modifiers());
    QMainWindow::keyReleaseEvent(event);
}

// ---- Applying the settings dialogs ------------------------------------------------------------

void frmSluchovka::cmdZpusob_Click()
{
    showModal(Zpusob());
    applyZpusob();
}

void frmSluchovka::applyZpusob()
{
    frmZpusob &method = Zpusob();
    frmNastaveni &range = Nastaveni();
    const bool recognise = method.optZpusob[0]->isChecked();
    const bool namesOnly = range.chkOmezeni[3]->isChecked();
    const bool noAccidentals = range.chkOmezeni[2]->isChecked();

    fraNoty->setVisible(!recognise);
    fraPosuvky->setVisible(!recognise && !noAccidentals);
    lblZadani->setText(QString());
    lblZadani->setVisible(!recognise);
    fraIntervaly->setVisible(recognise);
    fraVelikost->setVisible(recognise && !namesOnly);
    if (method.optCas[1]->isChecked()) {
        // A confirmed limit is at least 1; guard the division all the same.
        const int limit = std::max(1, method.limitValue(0));
        KrokCasu = picTiming->ScaleHeight() / limit + 1;
        picTiming->Cls();
        picTiming->setVisible(true);
    } else {
        picTiming->setVisible(false);
    }
    ZbyvaCasu = -1;
    ProdlevaSpravne = method.limitValue(1);
    ProdlevaChybne = method.limitValue(2);
    if (method.chkZvuk->isChecked()) {
        if (waveOutGetNumDevs && waveOutGetNumDevs() >= 1)
            WriteNoty1->MidiOpen();
    } else {
        WriteNoty1->MidiClose();
    }
}

void frmSluchovka::cmdRozsah_Click()
{
    showModal(Nastaveni());
    applyNastaveni();
}

void frmSluchovka::applyNastaveni()
{
    frmNastaveni &range = Nastaveni();
    if (range.Tag != QStringLiteral("OK"))
        return;
    const bool recognise = Zpusob().optZpusob[0]->isChecked();
    fraVelikost->setVisible(recognise && !range.chkOmezeni[3]->isChecked());
    fraPosuvky->setVisible(!recognise && !range.chkOmezeni[2]->isChecked());
    int clef = 4;
    for (int k = 0; k < 4; ++k)
        if (range.chkKeys[k]->isChecked()) {
            clef = k;
            break;
        }
    showEmptyStaff(clef);
}

// ---- Help and About ---------------------------------------------------------------------------

void frmSluchovka::mnuShortKey_Click()
{
    if (!m_help)
        m_help = new frmHelp(this);
    m_help->setWindowIcon(windowIcon());
    m_help->show();
    m_help->raise();
}

void frmSluchovka::mnuAbout_Click()
{
    if (!m_about)
        m_about = new frmCoJe(this);
    showModal(*m_about);
}

} // namespace sluchovka
