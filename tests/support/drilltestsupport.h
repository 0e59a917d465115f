#pragma once

// Shared helpers of the tests that drive the real main window.

#include "dialogtestsupport.h"
#include "window/frmSluchovka.h"
#include "window/timebar.h"
#include "ui/messages.h"
#include "staff/WriteNoty.h"
#include "settings/frmNastaveni.h"
#include "settings/frmZpusob.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace sluchovka::testing {

inline QPushButton *answerButton(const frmSluchovka &w, AnswerGroup group, int index)
{
    return child<QPushButton>(w, answerButtonName(group, index));
}

inline QGroupBox *answerFrame(const frmSluchovka &w, AnswerGroup group)
{
    static constexpr std::array<const char *, 4> kFrames{"fraIntervaly", "fraVelikost", "fraNoty", "fraPosuvky"};
    return frame(w, kFrames[static_cast<std::size_t>(group)]);
}

// The button, or null past the end of its group.
inline QPushButton *findAnswerButton(const frmSluchovka &w, AnswerGroup group, int index)
{
    return w.findChild<QPushButton *>(answerButtonName(group, index));
}

inline QList<QPushButton *> answerButtons(const frmSluchovka &w, AnswerGroup group)
{
    QList<QPushButton *> out;
    for (int i = 0; i < groupSize(group); ++i)
        out << answerButton(w, group, i);
    return out;
}

// Records every message box and answers it with a chosen button.
class MessageRecorder {
public:
    MessageRecorder()
    {
        m_previous = setMessageHandler([this](const Message &r) {
            requests.push_back(r);
            return answer;
        });
    }
    ~MessageRecorder() { setMessageHandler(std::move(m_previous)); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &r : requests)
            out << r.text;
        return out;
    }

    std::vector<Message> requests;
    Answer answer = Answer::No; // a question is answered No unless a test says otherwise

private:
    MessageHandler m_previous;
};

// A main window with a seeded random source and no sound output, whose dialogs, opened by their
// buttons, close at once unconfirmed; a test confirms a dialog itself (chooseMode, setRestriction).
inline std::unique_ptr<frmSluchovka> makeWindow(std::uint64_t seed = 1)
{
    auto w = std::make_unique<frmSluchovka>();
    w->setRandomSource(std::make_unique<SeededRandom>(seed));
    w->showModal = [](QDialog &) {};
    w->soundOutputPresent = [] { return false; };
    return w;
}

inline std::shared_ptr<clsNota> note(int absVyska, int posuvka)
{
    auto n = std::make_shared<clsNota>();
    n->setAbsVyska(static_cast<std::int16_t>(absVyska));
    n->setPosuvka(static_cast<std::int16_t>(posuvka));
    return n;
}

// Puts the given task into the slot on show and shows it again, as NextTask would.
inline void setTask(frmSluchovka &w, int clef, int abs1, int pos1, int abs2, int pos2)
{
    Drill &drill = w.drill();
    drill.prepareTask(drill.Aktualni(), Ukol{clef, note(abs1, pos1), note(abs2, pos2),
                                             drill.Ukoly(drill.Aktualni()).Stav});
    w.ShowTask();
}

// Confirms the method dialog in construct mode (or recognise mode) and applies it.
inline void chooseMode(frmSluchovka &w, bool construct)
{
    frmZpusob &z = w.Zpusob();
    child<QRadioButton>(z, "optZpusob", construct ? 1 : 0)->click();
    z.cmdOK_Click();
    w.applyZpusob();
}

inline void chooseTimeLimit(frmSluchovka &w, int seconds)
{
    frmZpusob &z = w.Zpusob();
    child<QRadioButton>(z, "optCas", 1)->click();
    child<QLineEdit>(z, "txtLimit", 0)->setText(QString::number(seconds));
    z.cmdOK_Click();
    w.applyZpusob();
}

// Ticks or clears the restriction box j (the cascade runs) and confirms the range dialog.
inline void setRestriction(frmSluchovka &w, int j, bool on)
{
    frmNastaveni &n = w.Nastaveni();
    QCheckBox *box = child<QCheckBox>(n, "chkOmezeni", j);
    if (box->isChecked() != on)
        box->click();
    n.cmdOK_Click();
    w.applyNastaveni();
}

} // namespace sluchovka::testing
