#include "window/setcompanion.h"

#include "drill/answerkey.h"
#include "drill/screen.h"
#include "music/notenames.h"
#include "ui/screenreader.h"
#include "window/frmSouhrn.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPushButton>

namespace sluchovka {

namespace {

constexpr std::array<const char *, 5> kAccidentalNames{"dvojité béčko", "béčko", "bez posuvky", "křížek",
                                                       "dvojitý křížek"};

// An answer button as a screen reader sees it: one option of its frame, with its own name, whose
// action answers exactly as a click does. Qt's own toggles a checkable button without `clicked`,
// which the window answers: the button would go down unjudged, and a second one of its frame with
// it. The role is the option's, not the push button's Qt gives: screen readers tell an option's
// selected state (Orca says nothing of a push button's), and the pressed look is that state.
class AnswerButtonAccessible : public QAccessibleWidget {
public:
    explicit AnswerButtonAccessible(QPushButton *button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QPushButton *button() const { return static_cast<QPushButton *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }

    // The frame's name is read as the reader enters the frame; Qt's label relation to the frame
    // would have it said again with every button.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto all = QAccessibleWidget::relations(match);
        all.removeIf([](const auto &relation) { return relation.second.testFlag(QAccessible::Label); });
        return all;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() || action == toggleAction()) {
            // A disabled button ignores a click, as it ignores the mouse.
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(VerdictAnnouncer *w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<VerdictAnnouncer *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

VerdictAnnouncer::VerdictAnnouncer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lblOznameni"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A pixel in the corner above the separator, painting nothing: present for a screen reader
    // without changing the window's look. It stays shown: showing and hiding a widget repaints
    // what lies beneath it, the window's background among it, at every verdict.
    setGeometry(0, 0, 1, 1);
    replaceAccessibleInterface(this, new AnnouncerAccessible(this));
}

void VerdictAnnouncer::announce(const QString &text)
{
    m_text = text;
    {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    // Told as if it had just appeared, which is what screen readers speak of a notification,
    // without the repaint a real hide and show would cost.
    {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

SetCompanion::SetCompanion(QWidget &window, const CompanionControls &controls)
    : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("setCompanion"));
    nameControls(controls);
    m_announcer = new VerdictAnnouncer(&controls.announcerParent);
}

void SetCompanion::nameControls(const CompanionControls &controls)
{
    for (AnswerGroup group : kAnswerGroups) {
        const auto &buttons = controls.answerButtons[groupIndex(group)];
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            QPushButton *button = buttons[static_cast<std::size_t>(i)];
            QString name;
            switch (group) {
            case AnswerGroup::Interval: name = intervalWord(i); break;
            case AnswerGroup::Quality: name = qualityWord(i); break;
            case AnswerGroup::Letter: name = button->text(); break;
            case AnswerGroup::Accidental: name = QString::fromUtf8(kAccidentalNames[static_cast<std::size_t>(i)]); break;
            }
            button->setAccessibleName(name);
            replaceAccessibleInterface(button, new AnswerButtonAccessible(button));
        }
    }
    // The numbers are labelled by their captions.
    struct Captioned {
        QLabel *caption;
        QLabel &value;
        const char *description;
    };
    const std::array<Captioned, 4> captioned{{
        {&controls.Label2, controls.lblRightCount, "Počet správných odpovědí v sadě"},
        {&controls.Label3, controls.lblCasCount, "Celkový uplynulý čas sady v minutách a sekundách"},
        {&controls.Label4, controls.lblFalseCount, "Počet chybných odpovědí v sadě"},
        {nullptr, controls.lblCisUkolu, "Číslo příkladu v sadě"},
    }};
    for (const Captioned &c : captioned) {
        c.value.setAccessibleDescription(QString::fromUtf8(c.description));
        if (c.caption)
            c.caption->setBuddy(&c.value);
    }
    controls.lblZadani.setAccessibleDescription(QStringLiteral("Interval, který máte vytvořit"));
    controls.lblHodnoceni.setAccessibleDescription(QStringLiteral("Hodnocení odpovědi"));
    // The prompt reads in words, its direction among them; the arrow beside an abbreviation
    // would be read as a bare symbol.
    hideFromScreenReaders(&controls.lblSipka);
}

void SetCompanion::verdictShown(const Ukol &task, int number, bool right, bool timedOut, bool recognise,
                                const QString &intervalName)
{
    if (!task.Nota1 || !task.Nota2)
        return;
    m_record.push_back({number, task.Klic, *task.Nota1, *task.Nota2, recognise, right, timedOut});
    const QString expected = recognise ? QString() : czechToneTitle(task.Nota2->Nazev(), task.Nota2->Posuvka());
    m_announcer->announce(verdictAnnouncement(right, timedOut, intervalName, expected));
}

void SetCompanion::taskShown(int number, std::int32_t clef, const clsNota &first, const clsNota &second,
                             const QString &prompt)
{
    m_announcer->announce(taskAnnouncement(number, clef, first, second, prompt));
}

frmSouhrn *SetCompanion::summaryWindow() const
{
    return m_summary;
}

void SetCompanion::showSummary()
{
    if (!m_summary)
        m_summary = new frmSouhrn(&m_window);
    m_summary->showSummary(summarizeSet(m_record));
    m_summary->show();
    m_summary->raise();
    m_summary->activateWindow();
}

} // namespace sluchovka
