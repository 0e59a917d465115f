#include "about/frmHelp.h"

#include "ui/screenreader.h"
#include "ui/uilook.h"

#include <QEvent>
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

// The keypad's lines as they are said: the signs in words.
const char *const keypadSpokenLines[] = {
    "5 čistá nebo bez posuvky", "4 malá nebo béčko", "6 velká nebo křížek",
    "2 zmenšená nebo dvojité béčko", "8 zvětšená nebo dvojitý křížek",
};

// The card's captions and the texts they head, as shown; a screen reader reads each pair as one
// line, the text's first letter in lower case.
constexpr const char *headingText = "Ovládání programu z klávesnice";
constexpr const char *numberRowCaption = "Klávesy s čísly nad písmeny:";
constexpr const char *keypadCaption = "Čísla na numerické klávesnici:";
constexpr const char *lettersCaption = "Klávesy s písmeny:";
constexpr const char *lettersText = "Odpovídají názvům tónů.";
constexpr const char *holdCaption = "Klávesa Q:";
constexpr const char *holdText = "Pozastavení nebo pokračování";
constexpr const char *replayCaption = "Klávesa R:";
constexpr const char *replayText = "Zahrát úlohu znovu";
constexpr const char *endCaption = "Klávesa Esc:";
constexpr const char *endText = "Ukončení sady";

constexpr const char *orcaText =
    "S Orcou: numerickou klávesnici si Orca v rozložení klávesnice Stolní počítač bere pro sebe. "
    "Zvolte v Orce rozložení Přenosný počítač, nebo velikost a posuvku vyberte klávesou Tab a mezerníkem.";

template <std::size_t N>
QString joinLines(const char *const (&lines)[N], const QString &separator = QStringLiteral("\r\n"))
{
    QStringList list;
    for (const char *line : lines)
        list << QString::fromUtf8(line);
    return list.join(separator);
}

struct LabelRow {
    // Pointer to member: the row for Label1 makes the constructor set this->Label1, at 8, 32 in
    // bold red.
    QLabel *frmHelp::*label;
    const char *text; // nullptr: one of the two built texts
    int left, top;
    enum Look { Plain, Heading, Caption } look;
};

// A caption and the text it heads, which a screen reader reads as one: Orca reads a dialog's
// labels sorted by their places and passes over those of fewer than three words, so the two
// captions of one row would come before both columns and "Klávesa Q:" would not come at all.
struct SpokenPair {
    QLabel *frmHelp::*caption;
    QLabel *frmHelp::*text;
};
constexpr SpokenPair spokenPairs[] = {
    {&frmHelp::Label1, &frmHelp::lblNahore}, {&frmHelp::Label2, &frmHelp::lblNum},
    {&frmHelp::Label3, &frmHelp::Label4},    {&frmHelp::Label5, &frmHelp::Label6},
    {&frmHelp::lblReplayKey, &frmHelp::lblReplay}, {&frmHelp::lblEscKey, &frmHelp::lblEsc},
};

QString spokenPair(const char *caption, const QString &text)
{
    QString spoken = text;
    if (!spoken.isEmpty())
        spoken[0] = spoken[0].toLower();
    return QString::fromUtf8(caption) + QLatin1Char(' ') + spoken;
}

} // namespace

QString helpNumberRowText()
{
    return joinLines(numberRowLines);
}

QString helpKeypadText()
{
    return joinLines(keypadLines);
}

QStringList helpSpokenLines()
{
    QStringList numberRow;
    for (const char *line : numberRowLines)
        numberRow << QString::fromUtf8(line).replace(QStringLiteral(" - "), QStringLiteral(" "));
    // The number row's lines are said as they read; the keypad's with its signs in words.
    return {
        QString::fromUtf8(headingText),
        spokenPair(numberRowCaption, numberRow.join(QStringLiteral("; "))),
        spokenPair(keypadCaption, joinLines(keypadSpokenLines, QStringLiteral("; "))),
        spokenPair(lettersCaption, QString::fromUtf8(lettersText)),
        spokenPair(holdCaption, QString::fromUtf8(holdText)),
        spokenPair(replayCaption, QString::fromUtf8(replayText)),
        spokenPair(endCaption, QString::fromUtf8(endText)),
        QString::fromUtf8(orcaText),
    };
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
    // The card as it was laid out, made taller for the Esc line and the screen-reader note.
    setFixedSize(371, 312);

    QFont captionFont = plainFont;
    captionFont.setBold(true);
    QFont headingFont = captionFont;
    headingFont.setPixelSize(13);
    static const LabelRow rows[] = {
        {&frmHelp::lblText, headingText, 8, 8, LabelRow::Heading},
        {&frmHelp::Label1, numberRowCaption, 8, 32, LabelRow::Caption},
        {&frmHelp::lblNahore, nullptr, 8, 48, LabelRow::Plain},
        {&frmHelp::Label2, keypadCaption, 192, 32, LabelRow::Caption},
        {&frmHelp::lblNum, nullptr, 192, 48, LabelRow::Plain},
        {&frmHelp::Label3, lettersCaption, 192, 120, LabelRow::Caption},
        {&frmHelp::Label4, lettersText, 192, 136, LabelRow::Plain},
        {&frmHelp::Label5, holdCaption, 192, 160, LabelRow::Caption},
        {&frmHelp::Label6, holdText, 192, 176, LabelRow::Plain},
        {&frmHelp::lblReplayKey, replayCaption, 8, 186, LabelRow::Caption},
        {&frmHelp::lblReplay, replayText, 94, 186, LabelRow::Plain},
        {&frmHelp::lblEscKey, endCaption, 8, 204, LabelRow::Caption},
        {&frmHelp::lblEsc, endText, 94, 204, LabelRow::Plain},
        {&frmHelp::lblOrca, orcaText, 8, 228, LabelRow::Plain},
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
            m_captions.append(label);
        }
        label->move(row.left, row.top);
    }
    showCaptionColour();
    lblNahore->setText(helpNumberRowText());
    lblNum->setText(helpKeypadText());
    lblOrca->setWordWrap(true);
    lblOrca->setFixedWidth(355);
    for (const LabelRow &row : rows)
        (this->*row.label)->adjustSize();

    const QStringList spoken = helpSpokenLines();
    lblText->setAccessibleName(spoken[0]);
    for (std::size_t i = 0; i < std::size(spokenPairs); ++i) {
        hideFromScreenReaders(this->*spokenPairs[i].caption);
        (this->*spokenPairs[i].text)->setAccessibleName(spoken[static_cast<qsizetype>(i) + 1]);
    }

    cmdOK = new QPushButton(QStringLiteral("Pokračovat"), this);
    cmdOK->setGeometry(136, 276, 97, 25);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::hide);
}

// The captions' red is the design's on a light card; on a dark one the same hue made light
// enough to read.
void frmHelp::showCaptionColour()
{
    const QColor red = readableOn(QColor(255, 0, 0), palette().color(QPalette::Window));
    for (QLabel *caption : std::as_const(m_captions)) {
        QPalette captionPalette = caption->palette();
        captionPalette.setColor(QPalette::WindowText, red);
        caption->setPalette(captionPalette);
    }
}

void frmHelp::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The desktop switched its colours while the card is open.
    if (event->type() == QEvent::PaletteChange)
        showCaptionColour();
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
