#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace sluchovka {

// The About dialog: the version record of the running program and who made it.
class frmCoJe : public QDialog {
    Q_OBJECT
public:
    explicit frmCoJe(QWidget *parent = nullptr);

    QLabel *Label8 = nullptr, *lblNazev = nullptr;
    QLabel *Label1 = nullptr, *lblVerze = nullptr;
    QLabel *lblX = nullptr, *lblRevize = nullptr;
    QLabel *Label9 = nullptr, *lblCharakter = nullptr;
    QLabel *Label2 = nullptr, *lblAutor = nullptr, *lblSpojeni = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    void reject() override; // Esc does not leave the dialog
    void showEvent(QShowEvent *event) override; // centred on the screen
};

} // namespace sluchovka
