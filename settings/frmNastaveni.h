#pragma once

#include "drill/choices.h"
#include "settings/settingsdialog.h"

#include <QString>

#include <array>

class QCheckBox;
class QRadioButton;

namespace sluchovka {

// "Nastavení rozsahu testování": which intervals, clefs, restrictions and direction the drill may
// ask.
class frmNastaveni : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmNastaveni(QWidget *parent = nullptr);

    // The choice the controls hold now.
    RangeChoice choice() const;

    // "OK" after Pokračovat, "Storno" after Storno, Esc or the close box; empty until the dialog
    // is first left.
    QString tag() const;

private:
    void SaveValues() override;
    void RestoreValues() override;
    bool ValidateChoice() override;
    void chkOmezeni_Click(int index);

    std::array<QCheckBox *, 10> chkInterval{};
    std::array<QCheckBox *, 4> chkKeys{};
    std::array<QCheckBox *, 4> chkOmezeni{};
    std::array<QRadioButton *, 3> optSmer{};

    // The last confirmed choice.
    std::array<bool, 10> SavedInterval{};
    std::array<bool, 4> SavedKeys{};
    std::array<bool, 4> SavedOmezeni{};
    int SavedSmer = 0;
};

} // namespace sluchovka
