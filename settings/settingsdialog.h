#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
class QRect;
class QSize;

namespace sluchovka {

// "name(index)", the objectName of an indexed control.
QString indexedName(const char *name, int index);

// A frame of a dialog's controls, with its design name, caption (UTF-8) and place.
QGroupBox *makeFrame(QWidget *parent, const char *name, const char *title, int left, int top, int w, int h);

// What the method and the range dialog do alike. A dialog edits its own controls and keeps a copy
// of the last confirmed choice: Pokračovat (or Enter) takes the controls into it and hands it over
// (each dialog's `confirmed` signal); Storno, Esc and the student's close box put it back into the
// controls. How the dialog was left is QDialog's own result (Accepted after Pokračovat). A dialog
// is made once and from then on only shown and hidden; nobody reads its controls or its copy.
//
// Nothing may change the controls once the dialog has begun to close. Qt answers an access key
// with an animated click that lands 100 ms later, after an Enter typed right behind it would have
// confirmed and hidden the dialog; so an access key operates its control at once here, and a click
// still pending (an assistive tool's press animates too) is finished before the choice is taken.
//
// Every control's objectName is its design name, an indexed control's with the index in brackets
// as the design writes it: "chkOmezeni(3)", "optZpusob(0)", "txtLimit(1)", "cmdOK", "Frame1". A
// test that must reach a control finds it by that name.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Pokračovat: the controls become the confirmed choice, and the dialog hides.
    void cmdOK_Click();
    // Storno: the last confirmed choice comes back into the controls, and the dialog hides.
    void cmdStorno_Click();

protected:
    // A fixed-size tool window with only a close box, its client area the given size.
    SettingsDialog(const QString &title, QSize clientSize, QWidget *parent);

    // Copies the controls into the confirmed choice, and the confirmed choice back into the
    // controls.
    virtual void SaveValues() = 0;
    virtual void RestoreValues() = 0;
    // Whether the controls show the confirmed choice.
    virtual bool showsConfirmedChoice() const = 0;
    // Whether the student's close request may go ahead as Storno; a dialog that refuses has told
    // the student why.
    virtual bool ValidateChoice();

    // Pokračovat and Storno. Made after every setting, so that Tab reaches them last.
    void addButtons(const QRect &ok, const QRect &storno);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc
    void showEvent(QShowEvent *event) override;

private:
    void leave(int result);
    // Lands every animated click still pending on a control of the dialog, at once.
    void finishPendingClicks();
};

} // namespace sluchovka
