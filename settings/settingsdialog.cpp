#include "settings/settingsdialog.h"

#include "ui/uilook.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRect>
#include <QSize>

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
    SaveValues();
    leave(Outcome::Confirmed);
}

void SettingsDialog::cmdStorno_Click()
{
    RestoreValues();
    leave(Outcome::Cancelled);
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
    if (ValidateChoice())
        cmdStorno_Click();
}

void SettingsDialog::reject()
{
    cmdStorno_Click();
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

void SettingsDialog::leave(Outcome outcome)
{
    m_outcome = outcome;
    // Hiding ends a modal exec() as well; the dialog is kept for the next time.
    setResult(outcome == Outcome::Confirmed ? QDialog::Accepted : QDialog::Rejected);
    hide();
}

} // namespace sluchovka
