#pragma once

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>

namespace sluchovka {

// The keyboard help card, shown modeless beside the main window.
class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget *owner = nullptr);

    QLabel *lblText = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblNahore = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblNum = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    // The key that plays the task again: its caption and what it does, on one line below the
    // number row.
    QLabel *lblReplayKey = nullptr;
    QLabel *lblReplay = nullptr;
    // Esc, which ends the running set, on the line below R.
    QLabel *lblEscKey = nullptr;
    QLabel *lblEsc = nullptr;
    // How to drill with a screen reader, whose own keys take the keypad.
    QLabel *lblOrca = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    void reject() override; // Esc hides the card, as Pokračovat does
    void changeEvent(QEvent *event) override;

private:
    void showCaptionColour();

    QList<QLabel *> m_captions;
};

// The two help texts, lines joined by CR LF.
QString helpNumberRowText();
QString helpKeypadText();

// The card as a screen reader reads it, in the order read: each column after its own heading,
// each key with its meaning, in words where the card shows signs ("#", "bb").
QStringList helpSpokenLines();

} // namespace sluchovka
