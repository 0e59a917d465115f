#pragma once

#include "about/frmHelp.h"
#include "window/PictureBox.h"
#include "drill/Ukol.h"
#include "drill/random.h"
#include "staff/WriteNoty.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QDialog;

namespace sluchovka {

class frmNastaveni;
class frmZpusob;

class frmCoJe;

// The set of 100 slots, numbered 1 to 100 as the drill counts them; or empty when no set is kept.
class UkolySet {
public:
    bool empty() const { return m_slots.empty(); }
    int size() const { return static_cast<int>(m_slots.size()); }
    void clear() { m_slots.clear(); }
    // 100 free slots without notes.
    void makeNew() { m_slots.assign(100, Ukol{}); }
    Ukol &operator()(int n) { return m_slots.at(static_cast<std::size_t>(n - 1)); }
    const Ukol &operator()(int n) const { return m_slots.at(static_cast<std::size_t>(n - 1)); }

private:
    std::vector<Ukol> m_slots;
};

// The expected answer of the task on show.
struct ReseniUkolu {
    std::int16_t Interval = 0;
    std::int16_t Velikost = 0;
    std::int16_t Splneno = 0;
    QString Popis;
};

// The four arrays of answer buttons.
enum class Pole { Interval, Velikost, Ton, Posuvka };

// The main window: the task set and its lifecycle, the answer buttons and their judging, the
// clock and pacing, and keyboard control.
class frmSluchovka : public QMainWindow {
    Q_OBJECT
public:
    explicit frmSluchovka(QWidget *parent = nullptr);
    ~frmSluchovka() override;

    // Controls.
    QLabel *Label2 = nullptr, *lblRight = nullptr, *lblRightCount = nullptr;
    QLabel *Label3 = nullptr, *lblCas = nullptr, *lblCasCount = nullptr;
    QLabel *Label4 = nullptr, *lblFalse = nullptr, *lblFalseCount = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *cmdZpusob = nullptr, *cmdRozsah = nullptr, *cmdStart = nullptr;
    QPushButton *cmdZastav = nullptr, *cmdEndSession = nullptr;
    PictureBox *picTiming = nullptr;
    QLabel *lblCisUkolu = nullptr;
    WriteNoty *WriteNoty1 = nullptr;
    QLabel *lblHodnoceni = nullptr, *lblZadani = nullptr, *lblSipka = nullptr;
    QGroupBox *fraIntervaly = nullptr, *fraVelikost = nullptr, *fraNoty = nullptr,
              *fraPosuvky = nullptr;
    std::array<QPushButton *, 10> optInterval{};
    std::array<QPushButton *, 5> optVelikost{};
    std::array<QPushButton *, 7> optTon{};
    std::array<QPushButton *, 5> optPosuvka{};
    QTimer tmrTimer;
    QMenu *mnuHelp = nullptr;
    QAction *mnuShortKey = nullptr, *mnuX = nullptr, *mnuAbout = nullptr;

    // The drill's state.
    UkolySet Ukoly;
    std::int16_t Aktualni = 0;
    ReseniUkolu Reseni;
    std::int32_t Sekundy = 0;
    std::int32_t Prodleva = 0;
    std::int32_t KrokCasu = 0;
    std::int32_t ZbyvaCasu = -1;
    std::int32_t ProdlevaSpravne = 1;
    std::int32_t ProdlevaChybne = 2;

    // The settings dialogs, created at their first use.
    frmNastaveni &Nastaveni();
    frmZpusob &Zpusob();
    frmHelp *helpWindow() const { return m_help; }
    frmCoJe *aboutWindow() const { return m_about; }

    // Seams for tests: the random source, how a dialog is shown modally, and the count of audio
    // output devices.
    void setRandomSource(std::unique_ptr<RandomSource> source);
    std::function<void(QDialog &)> showModal;
    std::function<int()> waveOutGetNumDevs;

    // True while Aktualni names a slot of a prepared set.
    bool slotInRange() const { return Aktualni >= 1 && Aktualni <= 100 && Ukoly.size() == 100; }

    // Set lifecycle.
    void cmdStart_Click();
    void NextTask();
    void EndSet(bool announce);
    void cmdEndSession_Click();
    void ScheduleRepeats();
    void StartClock();
    void StopClock();

    // Generating and showing a task.
    void GenerateTask();
    RangeChoice currentRange();
    void ShowTask();
    bool recognising();

    // Answering.
    void SetRunning(bool on);
    void ResetButton(QPushButton *button, bool enabled);
    void MarkButton(QPushButton *button);
    void ResetAnswerButtons();
    void optInterval_Click(int Index) { answerPressed(Pole::Interval, Index); }
    void optVelikost_Click(int Index) { answerPressed(Pole::Velikost, Index); }
    void optTon_Click(int Index) { answerPressed(Pole::Ton, Index); }
    void optPosuvka_Click(int Index) { answerPressed(Pole::Posuvka, Index); }
    bool CheckAnswer(Pole array, int index);
    void AnswerRight();
    void AnswerWrong(bool timeout);

    // Selects an answer button as the keyboard or a mouse press would: a press only when the
    // button is enabled, its frame is enabled and it is not selected yet.
    void selectAnswer(Pole array, int index);
    QPushButton *answerButton(Pole array, int index) const;
    QGroupBox *answerFrame(Pole array) const;

    // Clock and pacing.
    void tmrTimer_Timer();
    void cmdZastav_Click();

    // Keyboard.
    void KeyUp(int KeyCode, Qt::KeyboardModifiers Shift);
    static int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

    // Applying the dialogs.
    void cmdZpusob_Click();
    void cmdRozsah_Click();
    void applyZpusob();
    void applyNastaveni();

    // Help and About.
    void mnuShortKey_Click();
    void mnuAbout_Click();

    // The staff between sets: the first ticked clef and no notes.
    void showEmptyStaff(int clef);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void answerPressed(Pole array, int index);
    // The parts both verdicts share: no answer time, the shown buttons off; in construct mode
    // the hidden second note drawn, silently.
    void closeAnswering();
    void revealSecondNote();
    const std::vector<QPushButton *> &buttonsOf(Pole array) const;

    std::unique_ptr<RandomSource> m_random;
    frmNastaveni *m_nastaveni = nullptr;
    frmZpusob *m_zpusob = nullptr;
    QPointer<frmHelp> m_help;
    frmCoJe *m_about = nullptr;
    std::array<std::vector<QPushButton *>, 4> m_arrays;
};

} // namespace sluchovka
