#include "settings/frmNastaveni.h"

#include "ui/messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace sluchovka {

namespace {

struct BoxRow {
    const char *caption;
    int left, top;
};

// Index order is the interval index 0 (prima) .. 9 (decima).
constexpr BoxRow intervalRows[10] = {
    {"&Primy", 16, 24},    {"Sekun&dy", 16, 48},  {"Ter&cie", 16, 72},
    {"&Kvarty", 16, 96},    {"K&vinty", 16, 120},  {"Se&xty", 128, 24},
    {"Septi&my", 128, 48},  {"&Oktávy", 128, 72},  {"&Nóny", 128, 96},
    {"Dec&imy", 128, 120},
};

// Index order is the clef index; on screen the tenor box stands above the bass box.
constexpr BoxRow keyRows[4] = {
    {"&Houslový", 16, 24},
    {"&Altový", 16, 48},
    {"&Basový", 16, 96},
    {"T&enorový", 16, 72},
};

constexpr BoxRow omezeniRows[4] = {
    {"Testovat jen intervaly vyskytující se v du&rové stupnici", 16, 24},
    {"Nepoužívat dvojité posuvk&y", 16, 48},
    {"Nepo&užívat posuvky", 16, 72},
    {"Testovat jen ná&zvy intervalů", 16, 96},
};

constexpr BoxRow smerRows[3] = {
    {"&Stoupající i klesající", 16, 24},
    {"&Jen stoupající", 16, 48},
    {"Jen k&lesající", 16, 72},
};

constexpr int rowHeight = 17;

// A box reaches to the next column of its frame, or to the frame's edge less a small margin.
template <typename Button, std::size_t N>
void makeRows(std::array<Button *, N> &buttons, const BoxRow (&rows)[N], QGroupBox *frame,
              const char *name)
{
    for (std::size_t i = 0; i < N; ++i) {
        const BoxRow &row = rows[i];
        int right = frame->width() - 8;
        for (const BoxRow &other : rows)
            if (other.left > row.left)
                right = std::min(right, other.left - 8);
        buttons[i] = new Button(QString::fromUtf8(row.caption), frame);
        buttons[i]->setObjectName(indexedName(name, static_cast<int>(i)));
        buttons[i]->setGeometry(row.left, row.top, right - row.left, rowHeight);
    }
}

template <std::size_t N>
bool anyTicked(const std::array<QCheckBox *, N> &boxes)
{
    return std::any_of(boxes.begin(), boxes.end(), [](const QCheckBox *box) {
        return box->isChecked();
    });
}

} // namespace

frmNastaveni::frmNastaveni(const RangeChoice &confirmed, QWidget *parent)
    : SettingsDialog(QStringLiteral("Nastavení rozsahu testování"), QSize(475, 387), parent),
      m_saved(confirmed)
{
    // Creation order is the Tab order: intervals, direction, restrictions, clefs, buttons.
    QGroupBox *Frame1 = makeFrame(this, "Frame1", "Testovat tyto intervaly", 16, 16, 209, 153);
    makeRows(chkInterval, intervalRows, Frame1, "chkInterval");
    QGroupBox *Frame4 = makeFrame(this, "Frame4", "Směr intervalů", 248, 16, 209, 153);
    makeRows(optSmer, smerRows, Frame4, "optSmer");
    QGroupBox *Frame3 = makeFrame(this, "Frame3", "Omezení rozsahu testování", 16, 192, 305, 129);
    makeRows(chkOmezeni, omezeniRows, Frame3, "chkOmezeni");
    QGroupBox *Frame2 = makeFrame(this, "Frame2", "Používat tyto klíče", 344, 192, 113, 129);
    makeRows(chkKeys, keyRows, Frame2, "chkKeys");
    // Tenor sits above bass on screen, so Tab should visit it first.
    setTabOrder(chkKeys[1], chkKeys[3]);
    setTabOrder(chkKeys[3], chkKeys[2]);

    addButtons(QRect(128, 344, 97, 25), QRect(248, 344, 97, 25));

    // toggled, not clicked: RestoreValues changes the boxes from code, and the nesting must be
    // kept then as well. A change made by the cascade runs it again for that box.
    for (int j = 0; j < 4; ++j)
        connect(chkOmezeni[j], &QCheckBox::toggled, this, [this, j] { chkOmezeni_Click(j); });

    RestoreValues();
}

RangeChoice frmNastaveni::shownChoice() const
{
    RangeChoice c;
    for (std::size_t i = 0; i < chkInterval.size(); ++i)
        c.intervals[i] = chkInterval[i]->isChecked();
    for (std::size_t k = 0; k < chkKeys.size(); ++k)
        c.keys[k] = chkKeys[k]->isChecked();
    c.ascendingOnly = optSmer[1]->isChecked();
    c.descendingOnly = optSmer[2]->isChecked();
    c.majorScaleOnly = chkOmezeni[0]->isChecked();
    c.noDoubleAccidentals = chkOmezeni[1]->isChecked();
    c.noAccidentals = chkOmezeni[2]->isChecked();
    c.namesOnly = chkOmezeni[3]->isChecked();
    return c;
}

bool frmNastaveni::showsConfirmedChoice() const
{
    return shownChoice() == m_saved;
}

void frmNastaveni::SaveValues()
{
    m_saved = shownChoice();
    emit confirmed(m_saved);
}

void frmNastaveni::RestoreValues()
{
    const RangeChoice &c = m_saved;
    for (std::size_t i = 0; i < chkInterval.size(); ++i)
        chkInterval[i]->setChecked(c.intervals[i]);
    for (std::size_t k = 0; k < chkKeys.size(); ++k)
        chkKeys[k]->setChecked(c.keys[k]);
    // Set from 0 upwards: with a nested choice the cascade then ends exactly on it.
    const std::array<bool, 4> omezeni{c.majorScaleOnly, c.noDoubleAccidentals, c.noAccidentals,
                                      c.namesOnly};
    for (std::size_t j = 0; j < chkOmezeni.size(); ++j)
        chkOmezeni[j]->setChecked(omezeni[j]);
    optSmer[static_cast<std::size_t>(c.direction())]->setChecked(true);
}

bool frmNastaveni::ValidateChoice()
{
    static const QString title = QStringLiteral("Nevhodná akce uživatele");
    // The design's box combines two icons into none: a plain notice.
    if (!anyTicked(chkInterval)) {
        inform(QStringLiteral("Vyberte, prosím, alespoň jeden druh intervalů."), title);
        return false;
    }
    if (!anyTicked(chkKeys)) {
        inform(QStringLiteral("Vyberte, prosím, alespoň jeden klíč."), title);
        return false;
    }
    return true;
}

void frmNastaveni::chkOmezeni_Click(int index)
{
    if (chkOmezeni[index]->isChecked()) {
        for (int j = index - 1; j >= 0; --j)
            chkOmezeni[j]->setChecked(true);
    } else {
        for (int j = index + 1; j < 4; ++j)
            chkOmezeni[j]->setChecked(false);
    }
}

} // namespace sluchovka
