#pragma once

#include "drill/choices.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <array>

namespace sluchovka {

// "Nastavení rozsahu testování": which intervals, clefs, restrictions and direction the drill may
// ask. Its controls are the settings; whenever it is hidden they hold the last confirmed choice.
class frmNastaveni : public QDialog {
    Q_OBJECT
public:
    explicit frmNastaveni(QWidget *parent = nullptr);

    // The choice the controls hold now.
    RangeChoice choice() const;

    QGroupBox *Frame1 = nullptr;  // "Testovat tyto intervaly"
    QGroupBox *Frame2 = nullptr;  // "Používat tyto klíče"
    QGroupBox *Frame3 = nullptr;  // "Omezení rozsahu testování"
    QGroupBox *Frame4 = nullptr;  // "Směr intervalů"
    std::array<QCheckBox *, 10> chkInterval{};
    std::array<QCheckBox *, 4> chkKeys{};
    std::array<QCheckBox *, 4> chkOmezeni{};
    std::array<QRadioButton *, 3> optSmer{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdStorno = nullptr;

    // "OK" after Pokračovat, "Storno" after Storno, Esc or the close box; empty at creation.
    QString Tag;

    void SaveValues();
    void RestoreValues();
    bool ValidateChoice();

    void cmdOK_Click();
    void cmdStorno_Click();

    // The snapshot of the last confirmed choice (read by tests).
    std::array<bool, 10> SavedInterval{};
    std::array<bool, 4> SavedKeys{};
    std::array<bool, 4> SavedOmezeni{};
    int SavedSmer = 0;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc
    void showEvent(QShowEvent *event) override; // centred on the screen

private:
    void chkOmezeni_Click(int index);
};

} // namespace sluchovka
