#pragma once

#include "about/frmHelp.h"
#include "drill/drill.h"
#include "drill/keymap.h"
#include "drill/random.h"
#include "window/taskplayer.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace sluchovka {

class CachedLabel;
class SetCompanion;
class TimeBar;
class WriteNoty;
class frmCoJe;
class frmNastaveni;
class frmZpusob;

// The main window: a view over the drill's model. It turns the student's clicks, keys and the
// timer's ticks into calls on the model and renders the model's screen (Drill::screen()) after
// each. Every control carries its design name as its objectName ("cmdStart", "optInterval(3)"), so
// a test that must reach one finds it by name.
class frmSluchovka : public QMainWindow {
    Q_OBJECT
public:
    explicit frmSluchovka(QWidget *parent = nullptr);
    ~frmSluchovka() override;

    // The drill's state and rules.
    Drill &drill() { return m_drill; }
    const Drill &drill() const { return m_drill; }

    // The settings dialogs, created at their first use.
    frmNastaveni &Nastaveni();
    frmZpusob &Zpusob();
    frmHelp *helpWindow() const { return m_help; }
    frmCoJe *aboutWindow() const { return m_about; }
    WriteNoty &staffView() const { return *WriteNoty1; }
    // Sounds each task's notes while sound is on.
    TaskPlayer &player() { return m_player; }

    // Seams for tests: the random source, how a dialog is shown modally, and whether the system
    // has a sound output to play through.
    void setRandomSource(std::unique_ptr<RandomSource> source);
    std::function<void(QDialog &)> showModal;
    std::function<bool()> soundOutputPresent;

    // Set lifecycle.
    void cmdStart_Click();
    void NextTask();
    void EndSet(bool announce);
    void cmdEndSession_Click();

    // Showing a task.
    void ShowTask();
    bool recognising() const { return m_drill.recognising(); }

    // Answering. The handlers of the four button arrays, with the button's index; a click on a
    // button and an answer key reach them alike.
    void optInterval_Click(int Index) { answerPressed(AnswerGroup::Interval, Index); }
    void optVelikost_Click(int Index) { answerPressed(AnswerGroup::Quality, Index); }
    void optTon_Click(int Index) { answerPressed(AnswerGroup::Letter, Index); }
    void optPosuvka_Click(int Index) { answerPressed(AnswerGroup::Accidental, Index); }
    // Selects an answer button as the keyboard or a mouse press would: a press only when the
    // button is enabled, its frame is enabled and it is not selected yet.
    void selectAnswer(AnswerGroup group, int index);

    // Clock and pacing.
    void tmrTimer_Timer();
    void cmdZastav_Click();
    bool clockTicking() const { return tmrTimer.isActive(); }

    // Keyboard. What the key events tell beyond Qt's key is the platform's; a test sets the
    // platform whose events it feeds.
    void KeyUp(const KeyStroke &key);
    KeyPlatform keyPlatform = KeyPlatform::Generic;
    // Tells the task on show again to a screen reader and, while sound is on, sounds it again as
    // it was first played: from the moment a task shows until the next one.
    void replayTask();

    // Applying the dialogs. A dialog hands its choice to the drill as it is confirmed; applying
    // shows the drill's confirmed choice in the window (and for the method turns the sound on or
    // off). The method dialog is applied however it was left, the range dialog only after
    // Pokračovat.
    void cmdZpusob_Click();
    void cmdRozsah_Click();
    void applyZpusob();
    void applyNastaveni();

    // Help and About.
    void mnuShortKey_Click();
    void mnuAbout_Click();

    // Names for a screen reader, the spoken verdict and the summary of the set.
    SetCompanion &companion() const { return *m_companion; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void applyColours();
    void answerPressed(AnswerGroup group, int index);
    // The handler of the button's array.
    void clickHandler(AnswerGroup group, int index);
    void verdictShown(Verdict verdict, bool timeout);
    // Tells a screen reader the task on show, as the staff and the prompt show it.
    void tellTaskShown();
    // Shows what the drill says is on screen, changing only what differs from the last time
    // (everything, the first time).
    void render();
    void renderStaff(const StaffShown &staff, bool all);
    void renderGroup(AnswerGroup group, const AnswerGroupShown &shown);
    // Sounds the notes (as their Silent flags say) and then draws them.
    void showNotes(std::int16_t clef, const clsNota &first, const clsNota &second);
    // Shows or hides an answer frame, telling a screen reader of the buttons inside it too.
    void showFrame(QGroupBox *frame, bool shown);
    void SetRunning(bool on);
    void StartClock();
    void StopClock();
    // Both true when the button's look changed.
    bool ResetButton(QPushButton *button, bool enabled);
    bool MarkButton(QPushButton *button, bool enabled);
    bool showButtonMark(QPushButton *button, bool marked, bool enabled);
    // After a change of look of every button of the group: their frame's buttons flushed to the
    // screen as one rectangle instead of one for each button.
    void repaintAsOne(AnswerGroup group);
    QPushButton *answerButton(AnswerGroup group, int index) const;
    QGroupBox *answerFrame(AnswerGroup group) const;
    const std::vector<QPushButton *> &buttonsOf(AnswerGroup group) const;

    Drill m_drill;
    std::unique_ptr<RandomSource> m_random;
    // What render() showed last.
    DrillScreen m_shown;
    bool m_rendered = false;

    // Controls, by their design names.
    QLabel *Label2 = nullptr, *lblRight = nullptr;
    CachedLabel *lblRightCount = nullptr;
    QLabel *Label3 = nullptr, *lblCas = nullptr;
    CachedLabel *lblCasCount = nullptr;
    QLabel *Label4 = nullptr, *lblFalse = nullptr;
    CachedLabel *lblFalseCount = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *cmdZpusob = nullptr, *cmdRozsah = nullptr, *cmdStart = nullptr;
    QPushButton *cmdZastav = nullptr, *cmdEndSession = nullptr;
    TimeBar *picTiming = nullptr;
    CachedLabel *lblCisUkolu = nullptr;
    WriteNoty *WriteNoty1 = nullptr;
    CachedLabel *lblHodnoceni = nullptr;
    QLabel *lblZadani = nullptr, *lblSipka = nullptr;
    QGroupBox *fraIntervaly = nullptr, *fraVelikost = nullptr, *fraNoty = nullptr,
              *fraPosuvky = nullptr;
    std::array<std::vector<QPushButton *>, 4> m_buttons; // optInterval, optVelikost, optTon, optPosuvka
    QTimer tmrTimer;
    QMenu *mnuSada = nullptr, *mnuHelp = nullptr;
    QAction *mnuSouhrn = nullptr, *mnuShortKey = nullptr, *mnuX = nullptr, *mnuAbout = nullptr;

    frmNastaveni *m_nastaveni = nullptr;
    frmZpusob *m_zpusob = nullptr;
    QPointer<frmHelp> m_help;
    frmCoJe *m_about = nullptr;
    bool m_iconAsked = false;
    // The keys pressed in this window and not yet released: a release acts only for one of them.
    struct PressedKey {
        int key;
        quint32 scanCode;
    };
    std::vector<PressedKey> m_pressedKeys;
    TaskPlayer m_player;
    SetCompanion *m_companion = nullptr;
};

// The objectName of an answer button: "optInterval(3)", "optPosuvka(0)".
QString answerButtonName(AnswerGroup group, int index);

} // namespace sluchovka
