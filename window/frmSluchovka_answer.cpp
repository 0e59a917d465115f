// Showing a task, turning the student's presses into the model's verdicts, and rendering what the
// model says is on screen.
#include "window/frmSluchovka.h"
#include "window/marks.h"

#include "drill/answerkey.h"
#include "staff/WriteNoty.h"
#include "window/cachedwidgets.h"
#include "window/setcompanion.h"
#include "window/timebar.h"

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
    // False for a slot without both notes, or notes no button can name: the window shows the
    // reset for the task and nothing more.
    const bool shown = m_drill.showTask();
    render();
    if (!shown)
        return;
    // Told unasked, after the last verdict's words: the staff's description alone is not spoken
    // while the focus is elsewhere, and the focus is on "Ukončit sadu".
    tellTaskShown();
    // The staff as either verdict will show it (the interval's name printed) and the counters'
    // and the task number's next numbers are drawn while the student listens, so that the verdict's
    // key copies pictures and neither measures nor shapes a text. Later than this task's frame,
    // which a zero timer could still precede.
    QTimer::singleShot(kPrepareVerdictText, WriteNoty1, [this] {
        // Both verdicts draw the same staff; only a right one turns it yellow.
        if (m_drill.waitingForAnswer()) {
            const StaffShown after = m_drill.staffAfterVerdict(Verdict::Wrong);
            WriteNoty1->prepareDrawing(after.clef, &after.first, &after.second, after.printed,
                                       {WriteNoty1->palette().color(QPalette::Button), kYellow});
        }
        const DrillScreen &s = m_shown;
        lblRightCount->prepare(QString::number(s.rightCount + 1));
        lblFalseCount->prepare(QString::number(s.wrongCount + 1));
        lblCisUkolu->prepare(QString::number(s.taskNumber + 1));
    });
}

// ---- Rendering --------------------------------------------------------------------------------

void frmSluchovka::render()
{
    DrillScreen s = m_drill.screen();
    const DrillScreen &was = m_shown;
    const bool all = !m_rendered;

    if (all || s.rightCount != was.rightCount)
        lblRightCount->setText(QString::number(s.rightCount));
    if (all || s.wrongCount != was.wrongCount)
        lblFalseCount->setText(QString::number(s.wrongCount));
    if (all || s.clock != was.clock)
        lblCasCount->setText(clockText(s.clock));
    if (all || s.taskNumber != was.taskNumber)
        lblCisUkolu->setText(QString::number(s.taskNumber));

    for (AnswerGroup g : kAnswerGroups)
        if (all || s.framesShown[groupIndex(g)] != was.framesShown[groupIndex(g)])
            showFrame(answerFrame(g), s.framesShown[groupIndex(g)]);
    // The frames go off before their buttons change: at the end of a set the buttons, off since
    // the verdict, then keep their look, and only the marked ones repaint.
    if (all || s.running != was.running)
        SetRunning(s.running);
    if (all || s.canHold != was.canHold)
        cmdZastav->setEnabled(s.canHold);
    if (all || s.held != was.held)
        cmdZastav->setText(s.held ? QStringLiteral("Pokračovat") : QStringLiteral("Pozastavit"));

    if (all || s.timeBarShown != was.timeBarShown)
        picTiming->setVisible(s.timeBarShown);
    if (all || s.barFilledFrom != was.barFilledFrom) {
        // The bar only grows upwards within a task: each tick fills the band above the last.
        if (!s.barFilledFrom)
            picTiming->clear();
        else if (was.barFilledFrom && *was.barFilledFrom > *s.barFilledFrom)
            picTiming->fill({*s.barFilledFrom, *was.barFilledFrom, *s.barFilledFrom == 0});
        else
            picTiming->fill({*s.barFilledFrom, picTiming->innerHeight(), *s.barFilledFrom == 0});
    }

    if (all || s.promptShown != was.promptShown)
        lblZadani->setVisible(s.promptShown);
    if (all || s.prompt != was.prompt) {
        lblZadani->setText(s.prompt.text);
        lblZadani->adjustSize();
        lblZadani->setAccessibleName(s.prompt.spoken);
        if (!s.prompt.arrow.isEmpty())
            lblSipka->move(lblZadani->x() + lblZadani->width() + 2, s.prompt.descending ? 276 : 274);
        lblSipka->setText(s.prompt.arrow);
        lblSipka->adjustSize();
    }

    for (AnswerGroup g : kAnswerGroups)
        if (all || s.groups[groupIndex(g)] != was.groups[groupIndex(g)])
            renderGroup(g, s.groups[groupIndex(g)]);

    if (all || s.verdict != was.verdict) {
        if (s.verdict.isEmpty()) {
            lblHodnoceni->hide();
        } else {
            lblHodnoceni->setText(s.verdict);
            lblHodnoceni->adjustSize();
            lblHodnoceni->show();
        }
    }
    renderStaff(s.staff, all);

    m_shown = std::move(s);
    m_rendered = true;
}

void frmSluchovka::renderStaff(const StaffShown &staff, bool all)
{
    const StaffShown &was = m_shown.staff;
    // The background before the text, as a right verdict paints them.
    if (all || staff.highlighted != was.highlighted) {
        // The button face is the system's, followed when the desktop changes its palette.
        if (staff.highlighted)
            WriteNoty1->setBackColor(kYellow);
        else
            WriteNoty1->setBackColor(QPalette::Button);
    }
    if (all || staff.printed != was.printed) {
        WriteNoty1->ClearText();
        if (!staff.printed.isEmpty())
            WriteNoty1->PrintText(staff.printed);
    }
    // Drawing leaves the printed text in place.
    if (staff.drawing != was.drawing)
        showNotes(staff.clef, staff.first, staff.second);
}

void frmSluchovka::renderGroup(AnswerGroup group, const AnswerGroupShown &shown)
{
    bool all = true;
    const auto &buttons = buttonsOf(group);
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        QPushButton *button = buttons[static_cast<std::size_t>(i)];
        const bool changed = shown.markedAt(i) ? MarkButton(button, shown.enabledAt(i))
                                               : ResetButton(button, shown.enabledAt(i));
        all = changed && all;
    }
    if (all)
        repaintAsOne(group);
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
    return showButtonMark(button, false, enabled);
}

bool frmSluchovka::MarkButton(QPushButton *button, bool enabled)
{
    return showButtonMark(button, true, enabled);
}

bool frmSluchovka::showButtonMark(QPushButton *button, bool marked, bool enabled)
{
    // Only what differs is set: a verdict or a new task resets a whole array, and every font or
    // palette set repaints the button and resolves the face again, even when nothing changes.
    bool changed = false;
    if (button->isChecked() != marked) {
        const QSignalBlocker block(button);
        button->setChecked(marked);
        changed = true;
    }
    if (button->font().bold() != marked) {
        QFont f = button->font();
        f.setBold(marked);
        button->setFont(f);
        changed = true;
    }
    // A marked button's yellow is a palette of its own, set for every colour group so that it
    // keeps its look once disabled; a neutral one goes back to the window's colours.
    if (button->testAttribute(Qt::WA_SetPalette) != marked) {
        QPalette pal;
        if (marked) {
            pal = button->palette();
            for (auto colourGroup : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                pal.setColor(colourGroup, QPalette::Button, kYellow);
                pal.setColor(colourGroup, QPalette::ButtonText, kMarkedText);
            }
        }
        button->setPalette(pal);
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

const std::vector<QPushButton *> &frmSluchovka::buttonsOf(AnswerGroup group) const
{
    return m_buttons[groupIndex(group)];
}

QPushButton *frmSluchovka::answerButton(AnswerGroup group, int index) const
{
    const auto &buttons = buttonsOf(group);
    return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(index)]
                                                                   : nullptr;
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

void frmSluchovka::clickHandler(AnswerGroup group, int index)
{
    switch (group) {
    case AnswerGroup::Interval: optInterval_Click(index); return;
    case AnswerGroup::Quality: optVelikost_Click(index); return;
    case AnswerGroup::Letter: optTon_Click(index); return;
    case AnswerGroup::Accidental: optPosuvka_Click(index); return;
    }
}

void frmSluchovka::selectAnswer(AnswerGroup group, int index)
{
    if (m_drill.pressable(group, index))
        clickHandler(group, index);
}

void frmSluchovka::answerPressed(AnswerGroup group, int index)
{
    // The drill judges only a task waiting for its answer, and only in a shown frame: a press that
    // slips in after the verdict (or outside a set, or from the keyboard into a hidden frame)
    // must not give the task a second verdict, nor points it cannot use.
    const PressResult result = m_drill.press(group, index);
    if (!result.accepted) {
        // The mouse has selected it already; let it up.
        if (QPushButton *pressed = answerButton(group, index)) {
            const QSignalBlocker block(pressed);
            pressed->setChecked(false);
        }
        return;
    }
    // Before the buttons go off, so that the focus does not wander to the next one first.
    if (result.focus == FocusTarget::EndSession)
        cmdEndSession->setFocus();
    render();
    if (result.verdict != Verdict::None)
        verdictShown(result.verdict, false);
}

void frmSluchovka::tellTaskShown()
{
    const StaffShown &staff = m_shown.staff;
    m_companion->taskShown(m_drill.shownTaskNumber(), staff.clef, staff.first, staff.second, m_shown.prompt.spoken);
}

void frmSluchovka::verdictShown(Verdict verdict, bool timeout)
{
    if (const Ukol *task = m_drill.shownTask())
        m_companion->verdictShown(*task, m_drill.shownTaskNumber(), verdict == Verdict::Right, timeout,
                                  recognising(), m_drill.Reseni().Popis);
}

} // namespace sluchovka
