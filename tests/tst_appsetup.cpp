// What the program sets up at start, as the student meets it on a system that does not run in
// Czech: Qt's own texts in Czech and one face for every window, popups and message boxes included.
#include "drilltestsupport.h"
#include "ui/appsetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

QString withoutAccessKey(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The face a widget really draws in, as the font system resolved it.
QString face(const QWidget &w)
{
    const QFontInfo info(w.font());
    return QStringLiteral("%1 %2px").arg(info.family()).arg(info.pixelSize());
}

} // namespace

class TestAppSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void endOfSetQuestionAnswersInCzech();
    void menuPopupInTheWindowFace();
    void textBoxMenuInCzech();
    void noteFaultsReachTheMessages();
};

void TestAppSetup::initTestCase()
{
    QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
    setUpApplication();
}

void TestAppSetup::endOfSetQuestionAnswersInCzech()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();

    QString text;
    QStringList buttons;
    QString boxFace;
    // Answer the real modal box from inside its own event loop.
    QTimer answerer;
    answerer.setInterval(5);
    connect(&answerer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        for (QAbstractButton *b : box->buttons())
            buttons << withoutAccessKey(b->text());
        boxFace = face(*box);
        box->button(QMessageBox::No)->click();
    });
    answerer.start();
    w->cmdEndSession_Click();
    answerer.stop();

    QCOMPARE(text, QStringLiteral("Chcete zapomenout tuto sadu příkladů?"));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Ano"), QStringLiteral("Ne")}));
    QCOMPARE(boxFace, face(*w));
}

void TestAppSetup::menuPopupInTheWindowFace()
{
    auto w = makeWindow();
    const QList<QMenu *> menus = w->findChildren<QMenu *>();
    QVERIFY(!menus.isEmpty());
    for (const QMenu *menu : menus)
        QCOMPARE(face(*menu), face(*w));
    QCOMPARE(face(*w->menuBar()), face(*w));
}

void TestAppSetup::textBoxMenuInCzech()
{
    frmZpusob method;
    const std::unique_ptr<QMenu> menu(child<QLineEdit>(method, "txtLimit", 1)->createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << withoutAccessKey(action->text()).section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(texts, (QStringList{QStringLiteral("Zpět"), QStringLiteral("Znovu"),
                                 QStringLiteral("Vyjmout"), QStringLiteral("Kopírovat"),
                                 QStringLiteral("Vložit"), QStringLiteral("Smazat"),
                                 QStringLiteral("Vybrat vše")}));
}

void TestAppSetup::noteFaultsReachTheMessages()
{
    // Installed by the set-up, not by linking the message boxes in.
    MessageRecorder boxes;
    const clsNota unnamed;
    QCOMPARE(unnamed.AbsVyska(), -1);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nebyl určen název noty.")});
    QCOMPARE(boxes.requests[0].title, QStringLiteral("Chyba"));
    QCOMPARE(boxes.requests[0].icon, MessageIcon::Error);
}

int main(int argc, char *argv[])
{
    // A system that runs in no language at all.
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    TestAppSetup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appsetup.moc"
