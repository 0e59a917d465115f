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
    if (tick.clockAdvanced)
        lblCasCount->setText(clockText(m_drill.Sekundy()));
    if (tick.bar)
        picTiming->fill(*tick.bar);
    if (tick.timedOut)
        showVerdict(Verdict::Wrong, true);
}

void frmSluchovka::cmdZastav_Click()
{
    if (!cmdZastav->isEnabled() || !m_drill.canHold())
        return;
    if (!m_drill.held()) {
        m_drill.hold();
        cmdZastav->setText(QStringLiteral("Pokračovat"));
    } else {
        m_drill.goOn();
        cmdZastav->setEnabled(false);
        cmdZastav->setText(QStringLiteral("Pozastavit"));
        NextTask();
    }
}

// ---- Applying the settings dialogs ------------------------------------------------------------

void frmSluchovka::cmdZpusob_Click()
{
    // Sound may be turned on here: its module loads meanwhile, off this thread.
    prepareSoundLayer();
    showModal(Zpusob());
    applyZpusob();
}

void frmSluchovka::applyZpusob()
{
    m_method = Zpusob().choice();
    const MethodChoice &method = m_method;
    const RangeChoice &allowed = m_range;

    showFrame(fraNoty, !method.recognise);
    showFrame(fraPosuvky, !method.recognise && !allowed.noAccidentals);
    lblZadani->setText(QString());
    lblZadani->setVisible(!method.recognise);
    showFrame(fraIntervaly, method.recognise);
    showFrame(fraVelikost, method.recognise && !allowed.namesOnly);
    if (method.timeLimit) {
        m_drill.setTimeLimit(method.limitSeconds, picTiming->innerHeight());
        picTiming->clear();
        picTiming->setVisible(true);
    } else {
        m_drill.setTimeLimit(std::nullopt, picTiming->innerHeight());
        picTiming->setVisible(false);
    }
    m_drill.setPauses(method.pauseAfterRight, method.pauseAfterWrong);
    if (method.sound) {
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
    showModal(Nastaveni());
    applyNastaveni();
}

void frmSluchovka::applyNastaveni()
{
    if (Nastaveni().result() != QDialog::Accepted)
        return;
    m_range = Nastaveni().choice();
    const RangeChoice &allowed = m_range;
    const bool recognise = recognising();
    showFrame(fraVelikost, recognise && !allowed.namesOnly);
    showFrame(fraPosuvky, !recognise && !allowed.noAccidentals);
    showEmptyStaff(allowed.firstClef());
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
