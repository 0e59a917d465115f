/*
 * Checks the wording, layout, accessible names and closing behaviour of two small dialogs, the
 * keyboard help and the program's about card. Qt Test calls each private slot in turn, and a slot
 * whose name ends in _data fills the table of rows for the test it is named after, which then runs
 * once per row. Each test builds its own dialog, so no state passes from one to the next. The help
 * is expected to survive its button and keys but not its close box, while the about card must
 * ignore Esc.
 */
#include "about/frmCoJe.h"
#include "about/frmHelp.h"

#include <QAccessible>
#include <QPointer>
#include <QTest>

using namespace sluchovka;

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void helpTexts()
    {
        QCOMPARE(helpNumberRowText(),
                 QStringLiteral("1 - prima nebo C\r\n2 - sekunda nebo D\r\n3 - tercie nebo E\r\n"
                                "4 - kvarta nebo F\r\n5 - kvinta nebo G\r\n6 - sexta nebo A\r\n"
                                "7 - septima nebo H\r\n8 - oktáva\r\n9 - nóna\r\n0 - decima"));
        QCOMPARE(helpKeypadText(),
                 QStringLiteral("5 - čistá nebo nic\r\n4 - malá nebo b\r\n6 - velká nebo #\r\n"
                                "2 - zmenšená nebo bb\r\n8 - zvětšená nebo x"));

        // Never shown in this test, so the sizes and places checked below must already be set once
        // the constructor returns.
        frmHelp help;
        QCOMPARE(help.windowTitle(), QStringLiteral("Nápověda"));
        QCOMPARE(help.lblNahore->text(), helpNumberRowText());
        QCOMPARE(help.lblNum->text(), helpKeypadText());
        QCOMPARE(help.lblText->text(), QStringLiteral("Ovládání programu z klávesnice"));
        QCOMPARE(help.Label1->text(), QStringLiteral("Klávesy s čísly nad písmeny:"));
        QCOMPARE(help.Label6->text(), QStringLiteral("Pozastavení nebo pokračování"));
        QCOMPARE(help.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(help.Label1->font().bold());
        // Every line of the texts is visible, none cut off by the card's edges.
        QVERIFY(help.rect().contains(help.lblNahore->geometry()));
        // The number row text has ten lines, 1 to 9 and then 0, so a label lower than ten font
        // heights would cut some off.
        QVERIFY(help.lblNahore->height() >= 10 * help.lblNahore->fontMetrics().height());
        QVERIFY(help.rect().contains(help.Label6->geometry()));
        // The key that plays the task again, on its own line clear of the number row and the button.
        QCOMPARE(help.lblReplayKey->text(), QStringLiteral("Klávesa R:"));
        QCOMPARE(help.lblReplay->text(), QStringLiteral("Zahrát úlohu znovu"));
        for (const QLabel *l : {help.lblReplayKey, help.lblReplay}) {
            QVERIFY(help.rect().contains(l->geometry()));
            QVERIFY(!l->geometry().intersects(help.lblNahore->geometry()));
            QVERIFY(!l->geometry().intersects(help.cmdOK->geometry()));
        }
        QVERIFY(!help.lblReplayKey->geometry().intersects(help.lblReplay->geometry()));
        // Esc below R, and the note for screen-reader users above the button, all clear of each other.
        QCOMPARE(help.lblEscKey->text(), QStringLiteral("Klávesa Esc:"));
        QCOMPARE(help.lblEsc->text(), QStringLiteral("Ukončení sady"));
        const QList<const QLabel *> lower{help.lblReplayKey, help.lblReplay, help.lblEscKey, help.lblEsc, help.lblOrca};
        for (const QLabel *l : lower) {
            QVERIFY(help.rect().contains(l->geometry()));
            QVERIFY(!l->geometry().intersects(help.lblNahore->geometry()));
            QVERIFY(!l->geometry().intersects(help.cmdOK->geometry()));
            // Compares every pair of the five labels; a label is let off against itself, since a
            // rectangle always intersects itself.
            for (const QLabel *other : lower)
                QVERIFY(l == other || !l->geometry().intersects(other->geometry()));
        }

        const Qt::WindowFlags flags = help.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!help.isModal());
    }

    // As Orca reads a dialog: its labels of three words or more that are showing, sorted by their
    // places, each by its name. Every column after its own heading, every key with its meaning,
    // Esc among them, and no sign read as a bare symbol.
    void helpReadsInOrder()
    {
        frmHelp help;
        // The dialog must be on screen first: labels of an unshown window report themselves
        // invisible, and the filter below would drop them all.
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        struct Read {
            QPoint at;
            QString name;
        };
        std::vector<Read> read;
        for (QLabel *l : help.findChildren<QLabel *>()) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(l);
            const QString name = a->text(QAccessible::Name);
            // Counts words by spaces, so a name such as "Klávesa R:" has two and is skipped, while
            // "Zahrát úlohu znovu" has three and is kept.
            if (a->state().invisible || name.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 3)
                continue;
            read.push_back({l->pos(), name});
        }
        // Top to bottom, then left to right. Labels meant as one row need exactly the same y: one
        // pixel of difference puts the higher one first, whatever its x.
        std::sort(read.begin(), read.end(), [](const Read &a, const Read &b) {
            return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
        });
        QStringList names;
        for (const Read &r : read)
            names << r.name;
        QCOMPARE(names, helpSpokenLines());
        // The list above is compared with the program's own helper, so the literals below pin the
        // wording independently. The '|' between names keeps a match from running across two
        // labels.
        const QString all = names.join(QLatin1Char('|'));
        QVERIFY2(all.contains(QStringLiteral("Klávesy s čísly nad písmeny: 1 prima nebo C; 2 sekunda nebo D")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Čísla na numerické klávesnici: 5 čistá nebo bez posuvky; 4 malá nebo béčko")), qPrintable(all));
        for (const char *key : {"Klávesa Q: pozastavení", "Klávesa R: zahrát", "Klávesa Esc: ukončení sady"})
            QVERIFY2(all.contains(QString::fromUtf8(key)), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("rozložení Přenosný počítač")), qPrintable(all));
        // The text on screen does hold these signs, as in "6 - velká nebo #", so the accessible
        // names have to differ from it.
        QVERIFY2(!all.contains(QLatin1Char('#')) && !all.contains(QStringLiteral(" - ")), qPrintable(all));
    }

    void helpIsPutAway_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Pokračovat") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("Esc") << 2;
    }
    void helpIsPutAway()
    {
        QFETCH(int, how);
        // Declared before the help and its parent, so it deletes the heap-made dialog when the
        // test ends, also after a failed check.
        QWidget owner;
        QPointer<frmHelp> help = new frmHelp(&owner);
        help->show();
        switch (how) {
        case 0: help->cmdOK->click(); break;
        case 1: QTest::keyClick(help, Qt::Key_Return); break;
        case 2: QTest::keyClick(help, Qt::Key_Escape); break;
        }
        // Carries out any pending deleteLater() now. Without this a dialog already marked for
        // deletion would still pass the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(help); // hidden, not destroyed: the next request shows the same card
        QVERIFY(!help->isVisible());
        help->show();
        QVERIFY(help->isVisible());
    }

    void helpCloseBoxDestroysIt()
    {
        QWidget owner;
        // QPointer turns null when its object is destroyed, which is what the last check reads; a
        // plain pointer would be left dangling.
        QPointer<frmHelp> help = new frmHelp(&owner);
        help->show();
        QVERIFY(help->close());
        // Here the deletion is expected, and it may only be queued by close(), so it is delivered
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!help);
    }

    void aboutShowsVersionRecord()
    {
        frmCoJe about;
        QCOMPARE(about.windowTitle(), QStringLiteral("O programu"));
        QCOMPARE(about.lblNazev->text(), QStringLiteral("Sluchovka"));
        QCOMPARE(about.lblVerze->text(), QStringLiteral("1.2"));
        QCOMPARE(about.lblRevize->text(), QStringLiteral("0"));
        QCOMPARE(about.lblCharakter->text(), QStringLiteral("Procvicovani intervalu"));
        QCOMPARE(about.Label1->text(), QStringLiteral("Verze:"));
        QCOMPARE(about.lblX->text(), QStringLiteral("Revize:"));
        QVERIFY(about.Label1->font().bold());
        QVERIFY(!about.lblVerze->font().bold());
        // Only that these two lines are filled in and fit the card is checked, not their wording.
        for (const QLabel *line : {about.lblAutor, about.lblSpojeni}) {
            QVERIFY(!line->text().isEmpty());
            QVERIFY(about.rect().contains(line->geometry()));
        }
        const Qt::WindowFlags flags = about.windowFlags();
        // With neither a close button nor a system menu asked for, the card is left through its
        // own button, in line with the Esc row of aboutKeys_data.
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(about.isModal());
    }

    void aboutKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << false;
    }
    void aboutKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, staysOpen);
        frmCoJe about;
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        // The key goes to whichever widget has the focus, so this makes sure that it is the button
        // which receives it.
        QCOMPARE(about.focusWidget(), about.cmdOK);
        QTest::keyClick(about.focusWidget(), Qt::Key(key));
        QCOMPARE(about.isVisible(), staysOpen);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
