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

// What the method and the range dialog do alike. Their controls are the settings: whenever a
// dialog is hidden they hold the last confirmed choice, which the dialog also keeps as a snapshot.
// Pokračovat (or Enter) takes the controls into the snapshot; Storno, Esc and the student's close
// box put the snapshot back. A dialog is made once and from then on only shown and hidden.
//
// The controls are private to their dialog; the rest of the program reads the dialog's choice as
// a value. Every control's objectName is its design name, an indexed control's with the index in
// brackets as the design writes it: "chkOmezeni(3)", "optZpusob(0)", "txtLimit(1)", "cmdOK",
// "Frame1". A test that must reach a control finds it by that name.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Pokračovat: the controls become the confirmed choice, and the dialog hides.
    void cmdOK_Click();
    // Storno: the last confirmed choice comes back into the controls, and the dialog hides.
    void cmdStorno_Click();

protected:
    enum class Outcome { None, Confirmed, Cancelled };

    // A fixed-size tool window with only a close box, its client area the given size.
    SettingsDialog(const QString &title, QSize clientSize, QWidget *parent);

    // Copies the controls into the snapshot, and the snapshot back into the controls.
    virtual void SaveValues() = 0;
    virtual void RestoreValues() = 0;
    // Whether the student's close request may go ahead as Storno; a dialog that refuses has told
    // the student why.
    virtual bool ValidateChoice();

    // Pokračovat and Storno. Made after every setting, so that Tab reaches them last.
    void addButtons(const QRect &ok, const QRect &storno);

    // How the dialog was last left.
    Outcome outcome() const { return m_outcome; }

    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc
    void showEvent(QShowEvent *event) override;

private:
    void leave(Outcome outcome);

    Outcome m_outcome = Outcome::None;
};

} // namespace sluchovka
