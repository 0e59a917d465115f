// Showing a task, and turning the student's presses into the model's verdicts.
#include "window/frmSluchovka.h"
#include "window/marks.h"

#include "drill/answerkey.h"
#include "staff/WriteNoty.h"
#include "window/setcompanion.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace sluchovka {

namespace {
constexpr std::chrono::milliseconds kPrepareVerdictText{20};
} // namespace

void frmSluchovka::ShowTask()
{
    // False for a slot without both notes, or notes no button can name.
    if (!m_drill.showTask(m_drill.timeLimit()))
        return;
    const Ukol &current = *m_drill.currentTask();
    clsNota &n1 = *current.Nota1;
    clsNota &n2 = *current.Nota2;
    const auto clef = static_cast<std::int16_t>(current.Klic);
    QString spokenPrompt;

    if (recognising()) {
        n1.setHide(false);
        n1.setSilent(false);
        n2.setHide(false);
        n2.setSilent(false);
        showNotes(clef, &n1, &n2);
    } else {
        n2.setHide(true);
        n1.setSilent(false);
        n2.setSilent(false);
        const ConstructPrompt prompt = constructPrompt(
            n1, n2, {m_drill.Reseni().Interval, m_drill.Reseni().Velikost}, m_method.abbreviated);
        lblZadani->setText(prompt.text);
        lblZadani->adjustSize();
        if (!prompt.arrow.isEmpty())
            lblSipka->move(lblZadani->x() + lblZadani->width() + 2, prompt.descending ? 276 : 274);
        lblSipka->setText(prompt.arrow);
        lblSipka->adjustSize();
        // Read in full words whatever the style shows.
        spokenPrompt = constructPrompt(n1, n2, {m_drill.Reseni().Interval, m_drill.Reseni().Velikost}, false).text;
        lblZadani->setAccessibleName(spokenPrompt);
        showNotes(clef, &n1, &n2);
        // The staff and the prompt must be on screen no later than the ready answer buttons. Qt
        // paints every change of this call in one frame before the next press is read, so an
        // immediate repaint here would only paint the window twice.
        WriteNoty1->update();
        lblZadani->update();
    }
    ResetAnswerButtons();
    // Told unasked, after the last verdict's words: the staff's description alone is not spoken
    // while the focus is elsewhere, and the focus is on "Ukončit sadu".
    m_companion->taskShown(current, m_drill.Aktualni(), spokenPrompt);
    // The verdict prints the interval's name; laid out while the student listens, the verdict's
    // key neither measures nor shapes it. Later than this task's frame, which a zero timer could
    // still precede.
    QTimer::singleShot(kPrepareVerdictText, WriteNoty1,
                       [view = WriteNoty1, text = m_drill.Reseni().Popis] { view->prepareText(text); });
}

// ---- The answer buttons -----------------------------------------------------------------------

void frmSluchovka::SetRunning(bool on)
{
    for (QGroupBox *frame : {fraIntervaly, fraNoty, fraVelikost, fraPosuvky})
        frame->setEnabled(on);
    cmdEndSession->setEnabled(on);
    cmdRozsah->setEnabled(!on);
    cmdZpusob->setEnabled(!on);
    cmdStart->setEnabled(!on);
}

bool frmSluchovka::ResetButton(QPushButton *button, bool enabled)
{
    // Only what differs is set: a verdict or a new task resets a whole array, and every font or
    // palette set repaints the button and resolves the face again, even when nothing changes.
    bool changed = false;
    if (button->isChecked()) {
        const QSignalBlocker block(button);
        button->setChecked(false);
        changed = true;
    }
    if (button->font().bold()) {
        QFont f = button->font();
        f.setBold(false);
        button->setFont(f);
        changed = true;
    }
    // Back to the window's own colours; a marked button's yellow is its own palette.
    if (button->testAttribute(Qt::WA_SetPalette)) {
        button->setPalette(QPalette());
        changed = true;
    }
    // The button's own state; inside a disabled frame it changes nothing on screen.
    if (button->isEnabledTo(button->parentWidget()) != enabled) {
        const bool wasEnabled = button->isEnabled();
        button->setEnabled(enabled);
        changed = changed || button->isEnabled() != wasEnabled;
    }
    return changed;
}

void frmSluchovka::repaintAsOne(AnswerGroup group)
{
    // Every button repaints anyway; the gaps between them are the frame's kept picture.
    QGroupBox *frame = answerFrame(group);
    if (!frame->isHidden())
        frame->update(frame->childrenRect());
}

void frmSluchovka::MarkButton(QPushButton *button)
{
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    // Set for every colour group, so that a marked button keeps its look once disabled.
    QPalette pal = button->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Button, kYellow);
        pal.setColor(group, QPalette::ButtonText, kMarkedText);
    }
    button->setPalette(pal);
    cmdEndSession->setFocus();
}

void frmSluchovka::ResetAnswerButtons()
{
    const bool recognise = recognising();
    for (AnswerGroup group : kAnswerGroups) {
        if (recogniseGroup(group) != recognise)
            continue;
        bool all = true;
        for (QPushButton *button : buttonsOf(group))
            all = ResetButton(button, true) && all;
        if (all)
            repaintAsOne(group);
    }
}

const std::vector<QPushButton *> &frmSluchovka::buttonsOf(AnswerGroup group) const
{
    return m_buttons[static_cast<std::size_t>(group)];
}

QPushButton *frmSluchovka::answerButton(AnswerGroup group, int index) const
{
    const auto &buttons = buttonsOf(group);
    return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[index] : nullptr;
}

QGroupBox *frmSluchovka::answerFrame(AnswerGroup group) const
{
    switch (group) {
    case AnswerGroup::Interval: return fraIntervaly;
    case AnswerGroup::Quality: return fraVelikost;
    case AnswerGroup::Letter: return fraNoty;
    case AnswerGroup::Accidental: return fraPosuvky;
    }
    return nullptr;
}

void frmSluchovka::selectAnswer(AnswerGroup group, int index)
{
    QPushButton *button = answerButton(group, index);
    if (!button || !button->isEnabled() || !answerFrame(group)->isEnabled() || button->isChecked())
        return;
    {
        const QSignalBlocker block(button);
        button->setChecked(true);
    }
    answerPressed(group, index);
}

void frmSluchovka::answerPressed(AnswerGroup group, int index)
{
    QPushButton *pressed = answerButton(group, index);
    if (!pressed)
        return;
    const auto drop = [pressed] {
        const QSignalBlocker block(pressed);
        pressed->setChecked(false);
    };
    // A selection in a hidden frame is dropped; so is one on a disabled button. Only the quality
    // and accidental frames can be reached hidden (from the keyboard), but a letter judged in
    // recognise mode would add points its task can never use, so every hidden frame is guarded.
    if (answerFrame(group)->isHidden()) {
        drop();
        return;
    }
    if (!pressed->isEnabled())
        return;
    // The drill judges only a task waiting for its answer: a press that slips in after the
    // verdict (or outside a set) must not give the task a second one.
    const PressResult result = m_drill.press(group, index, m_range, recognising());
    if (!result.accepted) {
        drop();
        return;
    }

    bool all = true;
    for (QPushButton *other : buttonsOf(group))
        if (other != pressed)
            all = ResetButton(other, false) && all;
    // The pressed one changes too: it is marked below.
    if (all)
        repaintAsOne(group);
    {
        const QSignalBlocker block(pressed);
        pressed->setChecked(true);
    }
    MarkButton(pressed);
    if (result.verdict != Verdict::None)
        showVerdict(result.verdict, false);
}

void frmSluchovka::showVerdict(Verdict verdict, bool timeout)
{
    // The model has moved on to the next slot; the verdict belongs to the one before it.
    const Ukol &task = m_drill.Ukoly(m_drill.Aktualni() - 1);
    for (AnswerGroup group : kAnswerGroups) {
        if (answerFrame(group)->isHidden())
            continue;
        bool all = true;
        for (QPushButton *button : buttonsOf(group)) {
            all = all && button->isEnabled();
            button->setEnabled(false);
        }
        if (all)
            repaintAsOne(group);
    }
    showCounters();
    if (verdict == Verdict::Right) {
        WriteNoty1->setBackColor(kYellow);
        WriteNoty1->PrintText(m_drill.Reseni().Popis);
        revealSecondNote(task);
    } else {
        lblHodnoceni->setText(timeout ? QStringLiteral("Časový limit vypršel!") : QStringLiteral("Chyba!"));
        lblHodnoceni->adjustSize();
        lblHodnoceni->show();
        revealSecondNote(task);
        WriteNoty1->PrintText(m_drill.Reseni().Popis);
    }
    cmdZastav->setEnabled(m_drill.canHold());
    m_companion->verdictShown(task, m_drill.Aktualni() - 1, verdict == Verdict::Right, timeout, recognising(),
                              m_drill.Reseni().Popis);
}

void frmSluchovka::revealSecondNote(const Ukol &task)
{
    if (recognising() || !task.Nota1 || !task.Nota2)
        return;
    task.Nota2->setHide(false);
    task.Nota1->setSilent(true);
    task.Nota2->setSilent(true);
    showNotes(static_cast<std::int16_t>(task.Klic), task.Nota1.get(), task.Nota2.get());
}

} // namespace sluchovka
