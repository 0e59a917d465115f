#pragma once

// Shared helpers of the tests that drive the real main window.

#include "window/frmSluchovka.h"
#include "music/msgbox.h"
#include "settings/frmNastaveni.h"
#include "settings/frmZpusob.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace sluchovka::testing {

// Records every message box and answers it with a chosen button.
class MsgBoxRecorder {
public:
    MsgBoxRecorder()
    {
        m_previous = setMsgBoxHandler([this](const MsgBoxRequest &r) {
            requests.push_back(r);
            return answer;
        });
    }
    ~MsgBoxRecorder() { setMsgBoxHandler(std::move(m_previous)); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &r : requests)
            out << r.text;
        return out;
    }

    std::vector<MsgBoxRequest> requests;
    int answer = id::OK;

private:
    MsgBoxHandler m_previous;
};

// A main window with a seeded random source, whose dialogs are "shown" by confirming them at once.
inline std::unique_ptr<frmSluchovka> makeWindow(std::uint64_t seed = 1)
{
    auto w = std::make_unique<frmSluchovka>();
    w->setRandomSource(std::make_unique<SeededRandom>(seed));
    w->showModal = [](QDialog &) {};
    w->waveOutGetNumDevs = [] { return 0; };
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
    Ukol &slot = w.Ukoly(w.Aktualni);
    slot.Klic = clef;
    slot.Nota1 = note(abs1, pos1);
    slot.Nota2 = note(abs2, pos2);
    w.ShowTask();
}

// Confirms the method dialog in construct mode (or recognise mode) and applies it.
inline void chooseMode(frmSluchovka &w, bool construct)
{
    frmZpusob &z = w.Zpusob();
    z.optZpusob[construct ? 1 : 0]->click();
    z.cmdOK_Click();
    w.applyZpusob();
}

inline void chooseTimeLimit(frmSluchovka &w, int seconds)
{
    frmZpusob &z = w.Zpusob();
    z.optCas[1]->click();
    z.txtLimit[0]->setText(QString::number(seconds));
    z.cmdOK_Click();
    w.applyZpusob();
}

// Ticks or clears the restriction box j (the cascade runs) and confirms the range dialog.
inline void setRestriction(frmSluchovka &w, int j, bool on)
{
    frmNastaveni &n = w.Nastaveni();
    if (n.chkOmezeni[j]->isChecked() != on)
        n.chkOmezeni[j]->click();
    n.cmdOK_Click();
    w.applyNastaveni();
}

} // namespace sluchovka::testing
