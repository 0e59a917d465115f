#pragma once

#include "drill/Ukol.h"
#include "drill/setsummary.h"

#include <QObject>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <QPointer>

#include <array>
#include <vector>

namespace sluchovka {

class frmSouhrn;
class VerdictAnnouncer;

// The main window's controls the companion names for a screen reader, handed over as they are.
struct CompanionControls {
    const std::array<std::vector<QPushButton *>, 4> &answerButtons; // optInterval .. optPosuvka
    QLabel &Label2, &lblRightCount;
    QLabel &Label3, &lblCasCount;
    QLabel &Label4, &lblFalseCount;
    QLabel &lblCisUkolu, &lblZadani, &lblSipka, &lblHodnoceni;
    QWidget &announcerParent; // where the spoken verdict's status line goes
};

// What the main window offers beyond what it draws: the Czech names a screen reader reads for
// its controls, answer buttons whose accessible action answers as a click does, each task and each
// verdict spoken once as it is shown, and the summary of the set so far, kept until the next Start and
// never beyond the program's end. The summary opens from the window's menu (showSummary).
class SetCompanion : public QObject {
    Q_OBJECT
public:
    SetCompanion(QWidget &window, const CompanionControls &controls);

    // Start: the summary begins afresh.
    void setStarted() { m_record.clear(); }
    // A verdict as the window shows it, for the task in slot `number`.
    void verdictShown(const Ukol &task, int number, bool right, bool timedOut, bool recognise,
                      const QString &intervalName);

    // A task as the window shows it (or shows again at the replay key), for the task in slot
    // `number`: its clef and its notes as the staff shows them (a hidden one is not told), and
    // `prompt`, the interval to build in words, empty in recognise mode.
    void taskShown(int number, std::int32_t clef, const clsNota &first, const clsNota &second,
                   const QString &prompt);

    VerdictAnnouncer *announcer() const { return m_announcer; }
    void showSummary();
    frmSouhrn *summaryWindow() const;

private:
    void nameControls(const CompanionControls &controls);
    QWidget &m_window;
    std::vector<TaskRecord> m_record;
    VerdictAnnouncer *m_announcer = nullptr;
    QPointer<frmSouhrn> m_summary;
};

// A status line a screen reader speaks and the screen does not show: a notification that is
// shown, with its new text, at every announcement. Screen readers speak a notification as it
// appears; its text alone changing (as the clock's does every second) they leave unsaid.
class VerdictAnnouncer : public QWidget {
    Q_OBJECT
public:
    explicit VerdictAnnouncer(QWidget *parent);
    void announce(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace sluchovka
