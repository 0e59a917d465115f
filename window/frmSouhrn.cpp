#include "window/frmSouhrn.h"

#include "drill/answerkey.h"
#include "music/notenames.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace sluchovka {

namespace {

QString tallyLine(const QString &name, const Tally &t)
{
    return QStringLiteral("<li>%1: správně %2, chybně %3</li>").arg(name.toHtmlEscaped()).arg(t.right).arg(t.wrong);
}

// The array position is what nameOf turns into a name, so the tallies must be in the order that
// function expects.
template <std::size_t N>
QString tallyList(const QString &heading, const std::array<Tally, N> &tallies, auto nameOf)
{
    QString items;
    for (std::size_t i = 0; i < N; ++i)
        if (tallies[i].right + tallies[i].wrong > 0)
            items += tallyLine(nameOf(static_cast<int>(i)), tallies[i]);
    // Without items the heading goes too, and the caller appends nothing.
    if (items.isEmpty())
        return QString();
    return QStringLiteral("<h3>%1</h3><ul>%2</ul>").arg(heading, items);
}

} // namespace

QString summaryHtml(const SetSummary &s)
{
    if (s.total.right + s.total.wrong == 0)
        return QStringLiteral("<p>V této sadě zatím nebyl zodpovězen žádný příklad.</p>");
    QString html = QStringLiteral("<p><b>Celkem: správně %1, chybně %2.</b></p>").arg(s.total.right).arg(s.total.wrong);
    html += tallyList(QStringLiteral("Intervaly"), s.intervals,
                      [](int i) { return intervalWord(i); });
    if (s.qualitiesCounted)
        html += tallyList(QStringLiteral("Velikosti"), s.qualities,
                          [](int i) { return qualityWord(i); });
    html += tallyList(QStringLiteral("Klíče"), s.clefs, [](int i) { return czechClefName(i); });
    if (s.missed.empty()) {
        html += QStringLiteral("<h3>Chybné příklady</h3><p>Žádné.</p>");
        return html;
    }
    html += QStringLiteral("<h3>Chybné příklady</h3><ul>");
    // The number fills %1 first; the three texts then go in together, so a percent sign inside one
    // is not taken for a place marker. The timeout text brings its own leading space, as it
    // follows the full stop.
    for (const MissedTask &m : s.missed)
        html += QStringLiteral("<li>Příklad %1, %2. Správně: %3.%4</li>")
                    .arg(m.number)
                    .arg(m.task.toHtmlEscaped(), m.answer.toHtmlEscaped(),
                         m.timedOut ? QStringLiteral(" Časový limit vypršel.") : QString());
    html += QStringLiteral("</ul>");
    return html;
}

frmSouhrn::frmSouhrn(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSouhrn"));
    setWindowTitle(QStringLiteral("Souhrn sady"));
    // Nothing of a set outlives the program: the summary is made afresh each time it is shown.
    // A read-only text edit, not a browser: Qt gives a browser the role of a static label, which
    // screen readers read whole or not at all, and no caret for the arrows to move.
    txtSouhrn = new QTextEdit(this);
    txtSouhrn->setObjectName(QStringLiteral("txtSouhrn"));
    txtSouhrn->setReadOnly(true);
    txtSouhrn->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Tab leaves the text for the button, as in any dialog.
    txtSouhrn->setTabChangesFocus(true);
    txtSouhrn->setAccessibleName(QStringLiteral("Souhrn sady"));
    txtSouhrn->setAccessibleDescription(QStringLiteral("Správné a chybné odpovědi podle intervalů, velikostí "
                                                       "a klíčů a chybné příklady se správnou odpovědí"));
    cmdOK = new QPushButton(QStringLiteral("Zavřít"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::hide);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtSouhrn);
    layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
    resize(420, 440);
}

void frmSouhrn::showSummary(const SetSummary &summary)
{
    txtSouhrn->setHtml(summaryHtml(summary));
    // The reader starts at the top, with the totals.
    txtSouhrn->moveCursor(QTextCursor::Start);
    txtSouhrn->setFocus();
}

} // namespace sluchovka
