#pragma once

#include "drill/choices.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace sluchovka {

// "Nastavení způsobu testování": recognise or construct mode, the time limit, the two pauses,
// sound and the label style. Its controls are the settings.
class frmZpusob : public QDialog {
    Q_OBJECT
public:
    explicit frmZpusob(QWidget *parent = nullptr);

    // The choice the controls hold now.
    MethodChoice choice() const;

    QGroupBox *Frame1 = nullptr;     // "Časový průběh"
    QGroupBox *Frame2 = nullptr;     // "Způsob testování"
    QGroupBox *fraZkratka = nullptr; // "Označení intervalů při zadání"
    std::array<QRadioButton *, 2> optCas{};
    std::array<QLineEdit *, 3> txtLimit{};
    std::array<QLabel *, 3> lblSekundy{};
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *chkZvuk = nullptr;
    std::array<QRadioButton *, 2> optZpusob{};
    std::array<QRadioButton *, 2> optZkratka{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdStorno = nullptr;

    void SaveValues();
    void RestoreValues();
    void EnableZkratka(bool on);

    void cmdOK_Click();
    void cmdStorno_Click();

    // The value of box i: its number rounded half to even, or 0 when it holds no number.
    int limitValue(int i) const;

    // The snapshot of the last confirmed choice (read by tests).
    bool SavedCas = false;
    bool SavedZpusob = false;
    std::array<std::int16_t, 3> SavedLimit{5, 1, 2};
    bool SavedZvuk = false;
    bool SavedZkratka = true;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc
    void showEvent(QShowEvent *event) override; // centred on the screen
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void optCas_Click();
    void txtLimit_Change(int i);
};

// Which texts the limit boxes take as numbers: digits with an optional sign and at most one
// decimal point or decimal comma. Anything else, the empty text included, is no number.
std::optional<double> parseLimitNumber(const QString &text);

// Rounds half to the even neighbour.
long long roundHalfEven(double v);

// "sekunda", "sekundy" or "sekund" for the value v, by the Czech plural rules.
QString secondsWord(double v);

} // namespace sluchovka
