#pragma once

#include "drill/choices.h"
#include "settings/settingsdialog.h"

#include <array>

class QCheckBox;
class QRadioButton;

namespace sluchovka {

// "Nastavení rozsahu testování": which intervals, clefs, restrictions and direction the drill may
// ask.
class frmNastaveni : public SettingsDialog {
    Q_OBJECT
public:
    // The controls start from `confirmed`, the choice the drill runs with.
    explicit frmNastaveni(const RangeChoice &confirmed = RangeChoice::initial(), QWidget *parent = nullptr);

signals:
    // Pokračovat: the choice the controls hold, handed over as it is confirmed. The dialog keeps
    // its own copy only to put it back into the controls.
    void confirmed(const RangeChoice &choice);

private:
    void SaveValues() override;
    void RestoreValues() override;
    bool showsConfirmedChoice() const override;
    bool ValidateChoice() override;
    // The choice the controls hold now.
    RangeChoice shownChoice() const;
    void chkOmezeni_Click(int index);

    std::array<QCheckBox *, 10> chkInterval{};
    std::array<QCheckBox *, 4> chkKeys{};
    std::array<QCheckBox *, 4> chkOmezeni{};
    std::array<QRadioButton *, 3> optSmer{};

    RangeChoice m_saved;
};

} // namespace sluchovka
