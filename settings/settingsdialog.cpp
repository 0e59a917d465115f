#include "settings/settingsdialog.h"

#include "ui/accesskeys.h"
#include "ui/uilook.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRect>
#include <QShortcutEvent>
#include <QSize>
#include <QTimerEvent>

namespace sluchovka {

QString indexedName(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QGroupBox *makeFrame(QWidget *parent, const char *name, const char *title, int left, int top,
                     int w, int h)
{
    auto *frame = new QGroupBox(QString::fromUtf8(title), parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(left, top, w, h);
    return frame;
}

SettingsDialog::SettingsDialog(const QString &title, QSize clientSize, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    setFont(uiFont());
    // The client area is the size the controls were laid out in.
    setFixedSize(clientSize);
}

void SettingsDialog::cmdOK_Click()
{
    finishPendingClicks();
    SaveValues();
    leave(QDialog::Accepted);
}

void SettingsDialog::cmdStorno_Click()
{
    finishPendingClicks();
    RestoreValues();
    leave(QDialog::Rejected);
}

bool SettingsDialog::ValidateChoice()
{
    return true;
}

void SettingsDialog::addButtons(const QRect &ok, const QRect &storno)
{
    auto *cmdOK = new QPushButton(QStringLiteral("Pokračovat"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(ok);
    cmdOK->setDefault(true);
    auto *cmdStorno = new QPushButton(QStringLiteral("Storno"), this);
    cmdStorno->setObjectName(QStringLiteral("cmdStorno"));
    cmdStorno->setGeometry(storno);
    connect(cmdOK, &QPushButton::clicked, this, &SettingsDialog::cmdOK_Click);
    connect(cmdStorno, &QPushButton::clicked, this, &SettingsDialog::cmdStorno_Click);
    // Every control with an access key is made by now.
    for (QAbstractButton *control : findChildren<QAbstractButton *>())
        control->installEventFilter(this);
}

bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // An access key operates its control now, not in the animated click's 100 ms: an Enter or Esc
    // typed right behind it then confirms or discards a choice that already holds it. An access
    // key that several controls share only moves the focus, as Qt does it.
    auto *control = qobject_cast<QAbstractButton *>(watched);
    if (event->type() == QEvent::Shortcut && control &&
        operateByAccessKey(*control, *static_cast<QShortcutEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void SettingsDialog::finishPendingClicks()
{
    // An animated click (animateClick(), which an assistive tool's press uses) holds its control
    // down and releases it on a 100 ms timer of the control's own. Delivering that timer's tick
    // now makes the click the control would have made later, and stops the timer.
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return;
    for (QAbstractButton *control : findChildren<QAbstractButton *>()) {
        if (!control->isDown())
            continue;
        for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(control)) {
            QTimerEvent tick(timer.timerId);
            QCoreApplication::sendEvent(control, &tick);
        }
    }
}
void SettingsDialog::closeEvent(QCloseEvent *event)
{
    // Only the student's own closing (close box, Alt+F4) comes from the window system; when the
    // program closes its windows on the way out, the dialog simply goes.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    finishPendingClicks();
    if (ValidateChoice())
        cmdStorno_Click();
}

void SettingsDialog::reject()
{
    cmdStorno_Click();
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    // Whatever reached the controls while the dialog was hidden is not a choice.
    if (!showsConfirmedChoice())
        RestoreValues();
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

void SettingsDialog::leave(int result)
{
    // Hiding ends a modal exec() as well, which returns the result; the dialog is kept for the
    // next time.
    setResult(result);
    hide();
}

} // namespace sluchovka
