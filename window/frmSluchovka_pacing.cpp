// The clock, the pauses and the time limit; applying the settings dialogs; help and About.
#include "window/frmSluchovka.h"

#include "about/frmCoJe.h"
#include "about/frmHelp.h"
#include "drill/answerkey.h"
#include "settings/frmNastaveni.h"
#include "settings/frmZpusob.h"
#include "sound/soundlayer.h"
#include "staff/WriteNoty.h"
#include "ui/screenreader.h"
#include "window/timebar.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace sluchovka {

// ---- Clock, pauses and time limit -------------------------------------------------------------

void frmSluchovka::tmrTimer_Timer()
{
    const Tick tick = m_drill.tick();
    if (tick.showNextTask) {
        NextTask();
        return;
    }
    render();
    if (tick.timedOut)
        verdictShown(Verdict::Wrong, true);
}

void frmSluchovka::cmdZastav_Click()
{
    if (!m_drill.canHold())
        return;
    if (!m_drill.held()) {
        m_drill.hold();
        render();
        return;
    }
    m_drill.goOn();
    NextTask();
}

// ---- Applying the settings dialogs ------------------------------------------------------------

void frmSluchovka::cmdZpusob_Click()
{
    // The settings never change within a set (see cmdStart_Click for why the button alone does
    // not keep it so).
    if (m_drill.running())
        return;
    // Sound may be turned on here: its module loads meanwhile, off this thread.
    prepareSoundLayer();
    showModal(Zpusob());
    // Applied however the dialog closed: after Storno the drill's choice is the one it had, and
    // applying it again still clears the time bar and opens the sound output where there is one
    // now (a device plugged in since).
    applyZpusob();
}

void frmSluchovka::applyZpusob()
{
    // Applying clears the time bar and stops an answer time, even for the choice the drill had.
    m_drill.setMethod(m_drill.method(), picTiming->innerHeight());
    render();
    if (m_drill.method().sound) {
        if (soundOutputPresent && soundOutputPresent())
            m_player.MidiOpen();
    } else {
        m_player.MidiClose();
    }
}

void frmSluchovka::showFrame(QGroupBox *frame, bool shown)
{
    if (frame->isHidden() != shown)
        return;
    frame->setVisible(shown);
    tellShownWithContents(frame, shown);
}

void frmSluchovka::cmdRozsah_Click()
{
    if (m_drill.running())
        return;
    showModal(Nastaveni());
    if (Nastaveni().result() == QDialog::Accepted)
        applyNastaveni();
}

void frmSluchovka::applyNastaveni()
{
    render();
}

// ---- Help and About ---------------------------------------------------------------------------

void frmSluchovka::mnuShortKey_Click()
{
    // The QPointer turns null once the help window is destroyed, and a new one is then made.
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
