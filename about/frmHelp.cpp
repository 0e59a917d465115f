/*
 * Builds the keyboard help card from a table of labels and two joined lists of keys. The
 * constructor walks the table twice: the first pass creates, styles and places each label and
 * stores it in its member, the second sizes the labels once the two built texts are in. The button
 * and Esc only hide the card, so its owner can show it again, while the close box destroys it.
 */
#include "about/frmHelp.h"

#include "ui/uilook.h"

#include <QStringList>

namespace sluchovka {

namespace {

const char *const numberRowLines[] = {
    "1 - prima nebo C",  "2 - sekunda nebo D", "3 - tercie nebo E",  "4 - kvarta nebo F",
    "5 - kvinta nebo G", "6 - sexta nebo A",   "7 - septima nebo H", "8 - oktáva",
    "9 - nóna",          "0 - decima",
};

const char *const keypadLines[] = {
    "5 - čistá nebo nic", "4 - malá nebo b", "6 - velká nebo #",
    "2 - zmenšená nebo bb", "8 - zvětšená nebo x",
};

// N is deduced from the array, so a line added to either list needs no count changed. The
// separator goes between lines only, with none after the last.
template <std::size_t N>
QString joinLines(const char *const (&lines)[N])
{
    QStringList list;
    for (const char *line : lines)
        list << QString::fromUtf8(line);
    return list.join(QStringLiteral("\r\n"));
}

struct LabelRow {
    // Pointer to member: the row for Label1 makes the constructor set this->Label1, at 8, 32 in
    // bold red.
    QLabel *frmHelp::*label;
    const char *text; // nullptr: one of the two built texts
    int left, top;
    enum Look { Plain, Heading, Caption } look;
};

} // namespace

QString helpNumberRowText()
{
    return joinLines(numberRowLines);
}

QString helpKeypadText()
{
    return joinLines(keypadLines);
}

frmHelp::frmHelp(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                         | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Nápověda"));
    // The close box destroys the card; the owner makes a new one on the next request.
    setAttribute(Qt::WA_DeleteOnClose);
    const QFont plainFont = uiFont();
    setFont(plainFont);
    // The client area is the size the card was laid out in.
    setFixedSize(371, 252);

    QFont captionFont = plainFont;
    captionFont.setBold(true);
    // Copied after setBold, so the heading is bold too; it keeps the normal text colour, as only
    // Caption rows get the red palette.
    QFont headingFont = captionFont;
    headingFont.setPixelSize(13);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));

    static const LabelRow rows[] = {
        {&frmHelp::lblText, "Ovládání programu z klávesnice", 8, 8, LabelRow::Heading},
        {&frmHelp::Label1, "Klávesy s čísly nad písmeny:", 8, 32, LabelRow::Caption},
        {&frmHelp::lblNahore, nullptr, 8, 48, LabelRow::Plain},
        {&frmHelp::Label2, "Čísla na numerické klávesnici:", 192, 32, LabelRow::Caption},
        {&frmHelp::lblNum, nullptr, 192, 48, LabelRow::Plain},
        {&frmHelp::Label3, "Klávesy s písmeny:", 192, 120, LabelRow::Caption},
        {&frmHelp::Label4, "Odpovídají názvům tónů.", 192, 136, LabelRow::Plain},
        {&frmHelp::Label5, "Klávesa Q:", 192, 160, LabelRow::Caption},
        {&frmHelp::Label6, "Pozastavení nebo pokračování", 192, 176, LabelRow::Plain},
        {&frmHelp::lblReplayKey, "Klávesa R:", 8, 186, LabelRow::Caption},
        {&frmHelp::lblReplay, "Zahrát úlohu znovu", 74, 186, LabelRow::Plain},
    };
    for (const LabelRow &row : rows) {
        QLabel *label = new QLabel(this);
        this->*row.label = label;
        if (row.text)
            label->setText(QString::fromUtf8(row.text));
        if (row.look == LabelRow::Heading)
            label->setFont(headingFont);
        if (row.look == LabelRow::Caption) {
            label->setFont(captionFont);
            label->setPalette(red);
        }
        label->move(row.left, row.top);
    }
    lblNahore->setText(helpNumberRowText());
    lblNum->setText(helpKeypadText());
    // Sizing has to wait for the texts above: no layout manages these labels, so one sized while
    // empty would cut its text off.
    for (const LabelRow &row : rows)
        (this->*row.label)->adjustSize();

    cmdOK = new QPushButton(QStringLiteral("Pokračovat"), this);
    cmdOK->setGeometry(136, 208, 97, 25);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::hide);
}

// The close box passes through here as well: QDialog's closeEvent calls reject() and ignores the
// close if the dialog is still visible. Without the hide() the card could be neither closed nor
// destroyed.
void frmHelp::reject()
{
    // Esc only puts the card away; QDialog's own reject would destroy it like the close box.
    hide();
}

} // namespace sluchovka
