#include "dialogtestsupport.h"
#include "music/msgbox.h"
#include "settings/frmNastaveni.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace sluchovka;

namespace {

// What the student has chosen, one bit per box (bit i = index i).
struct Choice {
    int intervals = 0;
    int keys = 0;
    int omezeni = 0;
    int smer = 0;
    bool operator==(const Choice &) const = default;
};

template <std::size_t N>
int maskOf(const std::array<QCheckBox *, N> &boxes)
{
    int mask = 0;
    for (std::size_t i = 0; i < N; ++i)
        mask |= boxes[i]->isChecked() ? 1 << i : 0;
    return mask;
}

template <std::size_t N>
int maskOf(const std::array<bool, N> &flags)
{
    int mask = 0;
    for (std::size_t i = 0; i < N; ++i)
        mask |= flags[i] ? 1 << i : 0;
    return mask;
}

Choice shown(const frmNastaveni &dlg)
{
    Choice c{maskOf(dlg.chkInterval), maskOf(dlg.chkKeys), maskOf(dlg.chkOmezeni), -1};
    for (int s = 0; s < 3; ++s)
        if (dlg.optSmer[s]->isChecked())
            c.smer = s;
    return c;
}

Choice saved(const frmNastaveni &dlg)
{
    return {maskOf(dlg.SavedInterval), maskOf(dlg.SavedKeys), maskOf(dlg.SavedOmezeni),
            dlg.SavedSmer};
}

// Ticks the boxes the way a student would, one click per box that has to change.
template <std::size_t N>
void clickTo(const std::array<QCheckBox *, N> &boxes, int mask)
{
    for (std::size_t i = 0; i < N; ++i)
        if (boxes[i]->isChecked() != bool(mask & (1 << i)))
            boxes[i]->click();
}

void choose(frmNastaveni &dlg, const Choice &c)
{
    clickTo(dlg.chkInterval, c.intervals);
    clickTo(dlg.chkKeys, c.keys);
    // From the top down, so the cascade of a lower box does not undo a higher one.
    for (int j = 3; j >= 0; --j)
        if (dlg.chkOmezeni[j]->isChecked() != bool(c.omezeni & (1 << j)))
            dlg.chkOmezeni[j]->click();
    dlg.optSmer[c.smer]->click();
}

using testing::closeAsUser;

enum Way { StornoButton, EscKey, CloseBox };

const Choice initialChoice{0b0011111110, 0b0001, 0b0011, 0};

} // namespace

Q_DECLARE_METATYPE(Choice)

class TestFrmNastaveni : public QObject {
    Q_OBJECT

    std::vector<MsgBoxRequest> messages;

private slots:
    void init()
    {
        messages.clear();
        setMsgBoxHandler([this](const MsgBoxRequest &r) {
            messages.push_back(r);
            return id::OK;
        });
    }
    void cleanup() { setMsgBoxHandler({}); }

    void initialState()
    {
        frmNastaveni dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Nastavení rozsahu testování"));
        QCOMPARE(shown(dlg), initialChoice);
        QCOMPARE(saved(dlg), initialChoice);
        QVERIFY(dlg.Tag.isEmpty());
        // Clef index 2 is bass and 3 tenor, yet tenor stands above bass.
        QCOMPARE(dlg.chkKeys[2]->text(), QStringLiteral("&Basový"));
        QCOMPARE(dlg.chkKeys[3]->text(), QStringLiteral("T&enorový"));
        QVERIFY(dlg.chkKeys[3]->y() < dlg.chkKeys[2]->y());
        QVERIFY(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }

    void cascade_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("after");
        QTest::newRow("tick 0 of none") << 0b0000 << 0 << 0b0001;
        QTest::newRow("tick 1 of none") << 0b0000 << 1 << 0b0011;
        QTest::newRow("tick 2 of 0") << 0b0001 << 2 << 0b0111;
        QTest::newRow("tick 3 of none") << 0b0000 << 3 << 0b1111;
        QTest::newRow("clear 0 of all") << 0b1111 << 0 << 0b0000;
        QTest::newRow("clear 1 of all") << 0b1111 << 1 << 0b0001;
        QTest::newRow("clear 2 of 0-2") << 0b0111 << 2 << 0b0011;
        QTest::newRow("clear 3 of all") << 0b1111 << 3 << 0b0111;
    }
    void cascade()
    {
        QFETCH(int, before);
        QFETCH(int, box);
        QFETCH(int, after);
        // The rule holds for a change made from code as much as for the student's click.
        for (const bool byClick : {true, false}) {
            frmNastaveni dlg;
            choose(dlg, {initialChoice.intervals, initialChoice.keys, before, 0});
            QCOMPARE(maskOf(dlg.chkOmezeni), before);
            if (byClick)
                dlg.chkOmezeni[box]->click();
            else
                dlg.chkOmezeni[box]->setChecked(!dlg.chkOmezeni[box]->isChecked());
            QCOMPARE(maskOf(dlg.chkOmezeni), after);
        }
    }

    void pokracovatConfirmsWithoutChecking_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("button") << false;
        QTest::newRow("Enter") << true;
    }
    void pokracovatConfirmsWithoutChecking()
    {
        QFETCH(bool, byEnter);
        frmNastaveni dlg;
        dlg.show();
        const Choice nothing{0, 0, 0b1111, 2};
        choose(dlg, nothing);
        if (byEnter)
            QTest::keyClick(&dlg, Qt::Key_Return);
        else
            dlg.cmdOK->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.Tag, QStringLiteral("OK"));
        QCOMPARE(saved(dlg), nothing);
        QVERIFY(messages.empty());

        dlg.show();
        dlg.cmdStorno->click();
        QCOMPARE(shown(dlg), nothing);
    }

    void leavingPutsConfirmedChoiceBack_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<Choice>("changed");
        QTest::newRow("Storno, fewer restrictions") << int(StornoButton) << Choice{0b10000, 0b0001, 0b0001, 1};
        QTest::newRow("Esc, more restrictions") << int(EscKey) << Choice{0b1111111111, 0b1111, 0b1111, 0};
        QTest::newRow("close box, no restrictions") << int(CloseBox) << Choice{0b0000000010, 0b0100, 0, 1};
    }
    void leavingPutsConfirmedChoiceBack()
    {
        QFETCH(int, way);
        QFETCH(Choice, changed);
        frmNastaveni dlg;
        dlg.show();
        const Choice confirmed{0b1000000101, 0b1010, 0b0111, 2};
        choose(dlg, confirmed);
        dlg.cmdOK->click();

        dlg.show();
        choose(dlg, changed);
        QCOMPARE(shown(dlg), changed);
        switch (way) {
        case StornoButton: dlg.cmdStorno->click(); break;
        case EscKey: QTest::keyClick(&dlg, Qt::Key_Escape); break;
        case CloseBox: QVERIFY(!closeAsUser(dlg)); break;
        }
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.Tag, QStringLiteral("Storno"));
        QCOMPARE(shown(dlg), confirmed);
        QCOMPARE(saved(dlg), confirmed);
        QVERIFY(messages.empty());
    }

    void closeBoxRefusesIncompleteChoice_data()
    {
        QTest::addColumn<int>("intervals");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("message");
        const QString noInterval = QStringLiteral("Vyberte, prosím, alespoň jeden druh intervalů.");
        const QString noClef = QStringLiteral("Vyberte, prosím, alespoň jeden klíč.");
        QTest::newRow("no interval") << 0 << 0b0001 << noInterval;
        QTest::newRow("neither: intervals asked first") << 0 << 0 << noInterval;
        QTest::newRow("no clef") << 0b1000000000 << 0 << noClef;
    }
    void closeBoxRefusesIncompleteChoice()
    {
        QFETCH(int, intervals);
        QFETCH(int, keys);
        QFETCH(QString, message);
        frmNastaveni dlg;
        dlg.show();
        const Choice incomplete{intervals, keys, 0b1111, 1};
        choose(dlg, incomplete);

        QVERIFY(!closeAsUser(dlg));
        QVERIFY(dlg.isVisible());
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].title, QStringLiteral("Nevhodná akce uživatele"));
        QCOMPARE(messages[0].style, 80);
        QCOMPARE(shown(dlg), incomplete);
        QCOMPARE(saved(dlg), initialChoice);
        QVERIFY(dlg.Tag.isEmpty());
    }

    void stornoNeverChecks()
    {
        frmNastaveni dlg;
        dlg.show();
        choose(dlg, {0, 0, 0, 0});
        dlg.cmdStorno->click();
        QVERIFY(messages.empty());
        QCOMPARE(shown(dlg), initialChoice);
    }

    void programCloseIsNotIntercepted()
    {
        frmNastaveni dlg;
        dlg.show();
        const Choice incomplete{0, 0, 0, 2};
        choose(dlg, incomplete);
        QVERIFY(dlg.close());
        QVERIFY(!dlg.isVisible());
        QVERIFY(messages.empty());
        QCOMPARE(shown(dlg), incomplete);
    }

    void execReturnsWhenHidden()
    {
        frmNastaveni dlg;
        QTimer::singleShot(0, &dlg, [&dlg] {
            dlg.chkInterval[0]->click();
            dlg.cmdOK->click();
        });
        dlg.exec();
        QCOMPARE(dlg.Tag, QStringLiteral("OK"));
        QVERIFY(dlg.SavedInterval[0]);
    }
};

QTEST_MAIN(TestFrmNastaveni)
#include "tst_frmnastaveni.moc"
