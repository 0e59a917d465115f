#pragma once

#include "drill/choices.h"
#include "settings/settingsdialog.h"

#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace sluchovka {

// "Nastavení způsobu testování": recognise or construct mode, the time limit, the two pauses,
// sound and the label style.
class frmZpusob : public SettingsDialog {
    Q_OBJECT
public:
    // The controls start from `confirmed`, the choice the drill runs with.
    explicit frmZpusob(const MethodChoice &confirmed = {}, QWidget *parent = nullptr);

signals:
    // Pokračovat: the choice the controls hold, handed over as it is confirmed. The dialog keeps
    // its own copy only to put it back into the controls.
    void confirmed(const MethodChoice &choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SaveValues() override;
    void RestoreValues() override;
    bool showsConfirmedChoice() const override;
    // The choice the controls hold now.
    MethodChoice shownChoice() const;
    void EnableZkratka(bool on);
    void optCas_Click();
    void txtLimit_Change(int i);
    // The value of box i: its number rounded half to even, or 0 when it holds no number.
    int limitValue(int i) const;

    std::array<QRadioButton *, 2> optCas{};
    std::array<QLineEdit *, 3> txtLimit{};
    std::array<QLabel *, 3> lblSekundy{};
    QCheckBox *chkZvuk = nullptr;
    std::array<QRadioButton *, 2> optZpusob{};
    QGroupBox *fraZkratka = nullptr;
    std::array<QRadioButton *, 2> optZkratka{};

    MethodChoice m_saved;
};

// Which texts the limit boxes take as numbers: digits with an optional sign and at most one
// decimal point or decimal comma. Anything else, the empty text included, is no number.
std::optional<double> parseLimitNumber(const QString &text);

// Rounds half to the even neighbour.
long long roundHalfEven(double v);

// "sekunda", "sekundy" or "sekund" for the value v, by the Czech plural rules.
QString secondsWord(double v);

} // namespace sluchovka
