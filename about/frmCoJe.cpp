#include "about/frmCoJe.h"

#include "ui/uilook.h"

#include "version.h"

#include <QShowEvent>

namespace sluchovka {

namespace {

struct LabelRow {
    QLabel *frmCoJe::*label;
    int left, top;
    bool caption; // bold caption, or the plain value beside it
};

constexpr LabelRow labelRows[] = {
    {&frmCoJe::Label8, 16, 8, true},       {&frmCoJe::lblNazev, 64, 8, false},
    {&frmCoJe::Label1, 16, 32, true},      {&frmCoJe::lblVerze, 64, 32, false},
    {&frmCoJe::lblX, 152, 32, true},       {&frmCoJe::lblRevize, 200, 32, false},
    {&frmCoJe::Label9, 16, 56, true},      {&frmCoJe::lblCharakter, 112, 56, false},
    {&frmCoJe::Label2, 16, 80, true},      {&frmCoJe::lblAutor, 40, 96, false},
    {&frmCoJe::lblSpojeni, 40, 128, false},
};

} // namespace

frmCoJe::frmCoJe(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("O programu"));
    setModal(true);
    const QFont plainFont = uiFont();
    setFont(plainFont);
    // The client area is the size the dialog was laid out in.
    setFixedSize(336, 292);

    QFont captionFont = plainFont;
    captionFont.setBold(true);
    for (const LabelRow &row : labelRows) {
        auto *label = new QLabel(this);
        this->*row.label = label;
        if (row.caption)
            label->setFont(captionFont);
        label->move(row.left, row.top);
    }

    Label8->setText(QStringLiteral("Název:"));
    Label1->setText(QStringLiteral("Verze:"));
    lblX->setText(QStringLiteral("Revize:"));
    Label9->setText(QStringLiteral("Charakteristika:"));
    Label2->setText(QStringLiteral("Autor programu:"));

    lblNazev->setText(QString::fromUtf8(version::ProductName));
    lblVerze->setText(QString::number(version::Major) + QLatin1Char('.')
                      + QString::number(version::Minor));
    lblRevize->setText(QString::number(version::Revision));
    lblCharakter->setText(QString::fromUtf8(version::FileDescription));
    lblAutor->setText(QStringLiteral("Tým programu Sluchovka"));
    lblSpojeni->setText(QStringLiteral("Připomínky posílejte týmu programu Sluchovka."));
    for (const LabelRow &row : labelRows)
        (this->*row.label)->adjustSize();

    // Not the default button: with no close box it is the only control that takes the focus,
    // so Enter and Space reach it there, while Esc has nothing to trigger.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(232, 248, 73, 25);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::hide);
}

void frmCoJe::reject()
{
    // Esc does nothing; OK is the way out.
}

void frmCoJe::showEvent(QShowEvent *event)
{
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

} // namespace sluchovka
