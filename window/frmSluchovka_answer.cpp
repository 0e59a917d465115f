// Showing a task, and judging the student's presses.
#include "window/frmSluchovka.h"

#include "drill/answerkey.h"
#include "settings/frmNastaveni.h"
#include "settings/frmZpusob.h"

namespace sluchovka {

namespace {
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

// Wingdings arrows 233 and 234, from a face that has them.
const QString kArrowUp = QStringLiteral("\u21E7");
const QString kArrowDown = QStringLiteral("\u21E9");
} // namespace

void frmSluchovka::ShowTask()
{
    if (!slotInRange())
        return;
    Ukol &task = Ukoly(Aktualni);
    if (!task.Nota1 || !task.Nota2)
        return;
    clsNota &n1 = *task.Nota1;
    clsNota &n2 = *task.Nota2;

    const AnswerKey key = answerKey(n1, n2);
    // Generated tasks always span 0..9 steps; anything wider has no button to name it.
    if (key.Interval < 0 || key.Interval > 9 || key.Velikost < 0 || key.Velikost > 4)
        return;
    Reseni.Interval = key.Interval;
    Reseni.Velikost = key.Velikost;
    const QString quality = optVelikost[key.Velikost]->text();
    QString fullName = fullIntervalName(quality, optInterval[key.Interval]->text());
    const QString label = abbreviatedIntervalLabel(quality, key.Interval);
    Reseni.Popis = fullName;
    Reseni.Splneno = 0;

    if (recognising()) {
        n1.setHide(false);
        n1.setSilent(false);
        n2.setHide(false);
        n2.setSilent(false);
        WriteNoty1->ViewNoty(static_cast<std::int16_t>(task.Klic), &n1, &n2);
    } else {
        n2.setHide(true);
        n1.setSilent(false);
        n2.setSilent(false);

        QString arrow;
        const int h1 = n1.AbsVyska();
        const int h2 = n2.AbsVyska();
        int arrowTop = 274;
        if (h1 < h2) {
            fullName += QStringLiteral(" stoupající");
            arrow = kArrowUp;
        } else if (h1 > h2) {
            fullName += QStringLiteral(" klesající");
            arrow = kArrowDown;
            arrowTop = 276;
        }
        if (Zpusob().optZkratka[1]->isChecked()) {
            lblZadani->setText(label);
            lblZadani->adjustSize();
            if (!arrow.isEmpty()) {
                lblSipka->move(lblZadani->x() + lblZadani->width() + 2, arrowTop);
                lblSipka->setText(arrow);
            } else {
                lblSipka->setText(QString());
            }
        } else {
            lblZadani->setText(fullName);
            lblZadani->adjustSize();
            lblSipka->setText(QString());
        }
        lblSipka->adjustSize();
        WriteNoty1->ViewNoty(static_cast<std::int16_t>(task.Klic), &n1, &n2);
        // The staff and the prompt must be on screen no later than the ready answer buttons. Qt
        // paints every change of this call in one frame before the next press is read, so an
        // immediate repaint here would only paint the window twice.
        WriteNoty1->update();
        lblZadani->update();
    }

    ResetAnswerButtons();
    if (!picTiming->isHidden())
        ZbyvaCasu = Zpusob().limitValue(0);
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

void frmSluchovka::ResetButton(QPushButton *button, bool enabled)
{
    {
        const QSignalBlocker block(button);
        button->setChecked(false);
    }
    QFont f = button->font();
    f.setBold(false);
    button->setFont(f);
    // Back to the window's own colours; a marked button's yellow is its own palette.
    button->setPalette(QPalette());
    button->setEnabled(enabled);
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
        pal.setColor(group, QPalette::ButtonText, kRed);
    }
    button->setPalette(pal);
    cmdEndSession->setFocus();
}

void frmSluchovka::ResetAnswerButtons()
{
    const bool recognise = recognising();
    for (Pole array : recognise ? std::array{Pole::Interval, Pole::Velikost}
                                : std::array{Pole::Ton, Pole::Posuvka})
        for (QPushButton *button : buttonsOf(array))
            ResetButton(button, true);
}

const std::vector<QPushButton *> &frmSluchovka::buttonsOf(Pole array) const
{
    return m_arrays[static_cast<std::size_t>(array)];
}

QPushButton *frmSluchovka::answerButton(Pole array, int index) const
{
    const auto &buttons = buttonsOf(array);
    return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[index] : nullptr;
}

QGroupBox *frmSluchovka::answerFrame(Pole array) const
{
    switch (array) {
    case Pole::Interval: return fraIntervaly;
    case Pole::Velikost: return fraVelikost;
    case Pole::Ton: return fraNoty;
    case Pole::Posuvka: return fraPosuvky;
    }
    return nullptr;
}

void frmSluchovka::selectAnswer(Pole array, int index)
{
    QPushButton *button = answerButton(array, index);
    if (!button || !button->isEnabled() || !answerFrame(array)->isEnabled() || button->isChecked())
        return;
    {
        const QSignalBlocker block(button);
        button->setChecked(true);
    }
    answerPressed(array, index);
}

void frmSluchovka::answerPressed(Pole array, int index)
{
    QPushButton *pressed = answerButton(array, index);
    if (!pressed)
        return;
    // A selection in a hidden frame is dropped; so is one on a disabled button. Only the quality
    // and accidental frames can be reached hidden (from the keyboard), but a letter judged in
    // recognise mode would add points its task can never use, so every hidden frame is guarded.
    if (answerFrame(array)->isHidden()) {
        const QSignalBlocker block(pressed);
        pressed->setChecked(false);
        return;
    }
    if (!pressed->isEnabled())
        return;
    // Only a task waiting for its answer can be judged: a press that slips in after the verdict
    // (or outside a set) must not give the task a second one.
    if (!slotInRange() || Prodleva != -1) {
        const QSignalBlocker block(pressed);
        pressed->setChecked(false);
        return;
    }

    for (QPushButton *other : buttonsOf(array))
        if (other != pressed)
            ResetButton(other, false);
    {
        const QSignalBlocker block(pressed);
        pressed->setChecked(true);
    }
    MarkButton(pressed);

    if ((array == Pole::Interval || array == Pole::Velikost) && !recognising())
        return;
    if (!CheckAnswer(array, index))
        AnswerWrong(false);
    else if (Reseni.Splneno == 2)
        AnswerRight();
}

bool frmSluchovka::CheckAnswer(Pole array, int index)
{
    const Ukol &task = Ukoly(Aktualni);
    frmNastaveni &range = Nastaveni();
    bool right = false;
    int points = 0;
    switch (array) {
    case Pole::Interval:
        right = index == Reseni.Interval;
        points = range.chkOmezeni[3]->isChecked() ? 2 : 1;
        break;
    case Pole::Velikost:
        right = index == Reseni.Velikost;
        points = 1;
        break;
    case Pole::Ton:
        right = task.Nota2 && index + 1 == task.Nota2->Nazev();
        points = range.chkOmezeni[2]->isChecked() ? 2 : 1;
        break;
    case Pole::Posuvka:
        right = task.Nota2 && index == task.Nota2->Posuvka() + 2;
        points = 1;
        break;
    }
    if (right)
        Reseni.Splneno = static_cast<std::int16_t>(Reseni.Splneno + points);
    return right;
}

void frmSluchovka::closeAnswering()
{
    ZbyvaCasu = -1;
    for (Pole array : {Pole::Interval, Pole::Velikost, Pole::Ton, Pole::Posuvka})
        if (!answerFrame(array)->isHidden())
            for (QPushButton *button : buttonsOf(array))
                button->setEnabled(false);
}

void frmSluchovka::revealSecondNote()
{
    Ukol &task = Ukoly(Aktualni);
    if (recognising() || !task.Nota1 || !task.Nota2)
        return;
    task.Nota2->setHide(false);
    task.Nota1->setSilent(true);
    task.Nota2->setSilent(true);
    WriteNoty1->ViewNoty(static_cast<std::int16_t>(task.Klic), task.Nota1.get(), task.Nota2.get());
}

void frmSluchovka::AnswerRight()
{
    if (!slotInRange())
        return;
    closeAnswering();
    Ukol &task = Ukoly(Aktualni);
    task.Stav = Spravne;
    lblRightCount->setText(QString::number(lblRightCount->text().toInt() + 1));
    WriteNoty1->setBackColor(kYellow);
    WriteNoty1->PrintText(Reseni.Popis);
    revealSecondNote();
    Prodleva = ProdlevaSpravne;
    ++Aktualni;
    cmdZastav->setEnabled(true);
}

void frmSluchovka::AnswerWrong(bool timeout)
{
    if (!slotInRange())
        return;
    closeAnswering();
    Ukol &task = Ukoly(Aktualni);
    task.Stav = Chybne;
    lblFalseCount->setText(QString::number(lblFalseCount->text().toInt() + 1));
    if (Aktualni <= 98)
        ScheduleRepeats();
    QPalette pal = lblHodnoceni->palette();
    pal.setColor(QPalette::WindowText, kRed);
    lblHodnoceni->setPalette(pal);
    lblHodnoceni->setText(timeout ? QStringLiteral("Časový limit vypršel!") : QStringLiteral("Chyba!"));
    lblHodnoceni->adjustSize();
    lblHodnoceni->show();
    revealSecondNote();
    WriteNoty1->PrintText(Reseni.Popis);
    Prodleva = ProdlevaChybne;
    ++Aktualni;
    cmdZastav->setEnabled(true);
}

} // namespace sluchovka
