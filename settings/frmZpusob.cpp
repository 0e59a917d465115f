#include "settings/frmZpusob.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QRadioButton>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sluchovka {

namespace {

constexpr int maxSeconds = 600;

// Half-way cases go to the even neighbour; values this large are whole numbers already.
double roundHalfEvenReal(double v)
{
    if (!std::isfinite(v))
        return v;
    const double nearest = std::round(v); // half away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return nearest;
}

// The three boxes of the time frame: the limit, the pause after a right and after a wrong answer.
struct LimitRow {
    int top;
    const char *captionName; // the label in front of the box; the limit box has its option instead
    const char *caption;
};

constexpr LimitRow limitRows[3] = {
    {48, nullptr, nullptr},
    {80, "Label1", "P&rodleva po správné odpovědi:"},
    {104, "Label2", "Prodleva po chy&bě:"},
};

// The option `name(index)`.
QRadioButton *makeOption(QWidget *parent, const char *name, int index, const char *caption,
                         int left, int top, int width)
{
    auto *option = new QRadioButton(QString::fromUtf8(caption), parent);
    option->setObjectName(indexedName(name, index));
    option->setGeometry(left, top, width, 17);
    return option;
}

} // namespace

std::optional<double> parseLimitNumber(const QString &text)
{
    // ASCII digits with an optional leading sign and at most one decimal point or Czech decimal
    // comma. The separator may stand first (".5") or last ("5."): "5." is what the box holds
    // halfway through typing "5.5", and emptying it there would make decimals impossible to
    // type. Spaces, exponents, hex, "nan", "inf" and other scripts' digits are no numbers.
    static const QRegularExpression number(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?(?:[0-9]+(?:[.,][0-9]*)?|[.,][0-9]+)")));
    if (!number.match(text).hasMatch())
        return std::nullopt;

    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (ok)
        return value;
    // Only a run of digits too long for a double gets here. What matters is whether its whole
    // part is zero (the number is tiny) or not (it is far above any limit).
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QString whole = plain.left(point < 0 ? plain.size() : point);
    const bool zeroWhole = std::all_of(whole.begin(), whole.end(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('+') || c == QLatin1Char('-');
    });
    const double sign = plain.startsWith(QLatin1Char('-')) ? -1.0 : 1.0;
    return zeroWhole ? sign * 0.0 : sign * std::numeric_limits<double>::infinity();
}

long long roundHalfEven(double v)
{
    const double n = roundHalfEvenReal(v);
    if (std::isnan(n))
        return 0;
    constexpr double limit = 9.0e18; // inside long long, with room to spare
    if (n >= limit)
        return std::numeric_limits<long long>::max();
    if (n <= -limit)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(n);
}

QString secondsWord(double v)
{
    static const QString sekunda = QStringLiteral("sekunda");
    static const QString sekundy = QStringLiteral("sekundy");
    static const QString sekund = QStringLiteral("sekund");

    // Kept in doubles throughout, so that no value, however large, overflows an integer.
    const double r = std::fmod(roundHalfEvenReal(v), 10.0); // carries the sign of the rounded value
    QString word;
    if (r == 1)
        word = v == 11 ? sekund : sekunda;
    else if (r == 2 || r == 3 || r == 4)
        word = v > 11 && v < 15 ? sekund : sekundy;
    else
        word = sekund;
    // The correction only matters for fractions: 11.5 and 12.3 round to 12 yet take "sekundy".
    if (r == 1 && v != 11)
        word = sekunda;
    else if (r == 2 && v != 12)
        word = sekundy;
    return word;
}

frmZpusob::frmZpusob(const MethodChoice &confirmed, QWidget *parent)
    : SettingsDialog(QStringLiteral("Nastavení způsobu testování"), QSize(499, 260), parent),
      m_saved(confirmed)
{
    QGroupBox *Frame1 = makeFrame(this, "Frame1", "Časový průběh", 16, 16, 273, 177);
    optCas[0] = makeOption(Frame1, "optCas", 0, "&Odpovědi nejsou limitovány", 16, 24, 225);
    optCas[1] = makeOption(Frame1, "optCas", 1, "Č&asový limit odpovědi je:", 16, 48, 145);
    std::array<QWidget *, 3> captions{optCas[1]};
    for (int i = 0; i < 3; ++i) {
        const LimitRow &row = limitRows[i];
        txtLimit[i] = new QLineEdit(Frame1);
        txtLimit[i]->setObjectName(indexedName("txtLimit", i));
        txtLimit[i]->installEventFilter(this);
        lblSekundy[i] = new QLabel(Frame1);
        lblSekundy[i]->setObjectName(indexedName("lblSekundy", i));
        if (row.caption) {
            auto *caption = new QLabel(QString::fromUtf8(row.caption), Frame1);
            caption->setObjectName(QLatin1String(row.captionName));
            caption->move(16, row.top);
            caption->setBuddy(txtLimit[i]);
            captions[i] = caption;
        }
    }
    // The boxes stand at 168 in the layout this was drawn for. In this face the longest captions
    // need more room than that leaves, so the column of boxes and units moves right until every
    // caption, whole, ends clear of its box.
    constexpr int captionLeft = 16;
    constexpr int gap = 6;
    int column = 168;
    for (QWidget *caption : captions)
        column = std::max(column, captionLeft + caption->sizeHint().width() + gap);
    for (int i = 0; i < 3; ++i) {
        captions[i]->resize(column - gap - captionLeft, 17);
        txtLimit[i]->setGeometry(column, limitRows[i].top, 41, 19);
        lblSekundy[i]->move(column + 48, limitRows[i].top);
    }
    // The limit's box has no caption of its own (its option stands before it), and Qt would name
    // it by its frame; the unit beside it changes with the number and is no name either.
    txtLimit[0]->setAccessibleName(QStringLiteral("Časový limit odpovědi v sekundách"));

    // A child of the window, not of the frame, though it stands inside the frame's area.
    chkZvuk = new QCheckBox(QStringLiteral("&Zapnout zvuk"), this);
    chkZvuk->setObjectName(QStringLiteral("chkZvuk"));
    chkZvuk->setGeometry(32, 160, 97, 17);

    QGroupBox *Frame2 = makeFrame(this, "Frame2", "Způsob testování", 304, 16, 177, 81);
    optZpusob[0] = makeOption(Frame2, "optZpusob", 0, "&Poznávat intervaly", 16, 24, 153);
    optZpusob[1] = makeOption(Frame2, "optZpusob", 1, "&Vytvářet intervaly", 16, 48, 153);

    fraZkratka = makeFrame(this, "fraZkratka", "Označení intervalů při zadání", 304, 112, 177, 81);
    optZkratka[0] = makeOption(fraZkratka, "optZkratka", 0, "Úpl&né", 16, 24, 153);
    optZkratka[1] = makeOption(fraZkratka, "optZkratka", 1, "Z&kratkovité", 16, 48, 153);

    addButtons(QRect(112, 216, 89, 25), QRect(304, 216, 81, 25));

    // toggled rather than clicked: RestoreValues selects options from code and the lock of the
    // limit box and the label-style frame must follow then too.
    connect(optCas[1], &QRadioButton::toggled, this, &frmZpusob::optCas_Click);
    connect(optZpusob[1], &QRadioButton::toggled, this, &frmZpusob::EnableZkratka);
    for (int i = 0; i < 3; ++i)
        connect(txtLimit[i], &QLineEdit::textChanged, this, [this, i] { txtLimit_Change(i); });

    RestoreValues();
    // A selection that was there already toggles nothing: the locks follow it here.
    optCas_Click();
    EnableZkratka(!m_saved.recognise);
}

MethodChoice frmZpusob::shownChoice() const
{
    MethodChoice c;
    c.recognise = optZpusob[0]->isChecked();
    c.timeLimit = optCas[1]->isChecked();
    c.limitSeconds = limitValue(0);
    c.pauseAfterRight = limitValue(1);
    c.pauseAfterWrong = limitValue(2);
    c.sound = chkZvuk->isChecked();
    c.abbreviated = optZkratka[1]->isChecked();
    return c;
}

bool frmZpusob::showsConfirmedChoice() const
{
    return shownChoice() == m_saved;
}

void frmZpusob::SaveValues()
{
    for (int i = 0; i < 3; ++i)
        if (limitValue(i) < 1)
            txtLimit[i]->setText(QStringLiteral("1"));
    MethodChoice c = shownChoice();
    // The text rule keeps a box at 600 at most; the bound only guards the number's use.
    for (int *value : {&c.limitSeconds, &c.pauseAfterRight, &c.pauseAfterWrong})
        *value = std::clamp(*value, 1, maxSeconds);
    m_saved = c;
    emit confirmed(m_saved);
}

void frmZpusob::RestoreValues()
{
    const MethodChoice &c = m_saved;
    optCas[c.timeLimit ? 1 : 0]->setChecked(true);
    optZpusob[c.recognise ? 0 : 1]->setChecked(true);
    const std::array<int, 3> limits{c.limitSeconds, c.pauseAfterRight, c.pauseAfterWrong};
    for (int i = 0; i < 3; ++i)
        txtLimit[i]->setText(QString::number(limits[static_cast<std::size_t>(i)]));
    chkZvuk->setChecked(c.sound);
    optZkratka[c.abbreviated ? 1 : 0]->setChecked(true);
}

void frmZpusob::EnableZkratka(bool on)
{
    optZkratka[0]->setEnabled(on);
    optZkratka[1]->setEnabled(on);
    fraZkratka->setEnabled(on);
}

int frmZpusob::limitValue(int i) const
{
    const std::optional<double> v = parseLimitNumber(txtLimit[i]->text());
    if (!v)
        return 0;
    return static_cast<int>(std::clamp<long long>(roundHalfEven(*v),
                                                  std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

bool frmZpusob::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit *box : txtLimit) {
            if (watched != box)
                continue;
            box->selectAll();
            // A mouse click places the caret after the focus has arrived; select again once
            // the click is through, so typing still replaces the whole number.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    }
    return SettingsDialog::eventFilter(watched, event);
}

void frmZpusob::optCas_Click()
{
    const bool limited = optCas[1]->isChecked();
    QLineEdit *box = txtLimit[0];
    box->setReadOnly(!limited);
    QPalette look = box->palette();
    look.setColor(QPalette::Base,
                  QApplication::palette().color(limited ? QPalette::Base : QPalette::Button));
    box->setPalette(look);
    if (limited) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll(); // also when the window is not active and no focus event arrives
    }
}

void frmZpusob::txtLimit_Change(int i)
{
    QLineEdit *box = txtLimit[i];
    const QString text = box->text();
    const std::optional<double> v = parseLimitNumber(text);
    if (!v) {
        if (!text.isEmpty())
            box->setText(QString());
        return;
    }
    if (*v < 0 || *v > maxSeconds)
        box->setText(QString()); // the label below still follows the number typed
    lblSekundy[i]->setText(secondsWord(*v));
    lblSekundy[i]->resize(lblSekundy[i]->sizeHint().width(), 17);
}

} // namespace sluchovka
