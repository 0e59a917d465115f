// The one seam every message box goes through, and the Qt boxes behind it.
#include "ui/qtmsgbox.h"
#include "music/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QtTest>

using namespace sluchovka;

class TestMsgBox : public QObject {
    Q_OBJECT
private slots:
    void unattendedBoxAnswersItsFirstButton_data();
    void unattendedBoxAnswersItsFirstButton();
    void handlerSeesTextTitleAndStyle();
    void styleLooks_data();
    void styleLooks();
    void realBoxReturnsTheButtonPressed_data();
    void realBoxReturnsTheButtonPressed();
};

void TestMsgBox::unattendedBoxAnswersItsFirstButton_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << mb::OK << id::OK;
    QTest::newRow("error icon") << mb::IconError << id::OK;
    QTest::newRow("OK Cancel") << mb::OKCancel << id::OK;
    QTest::newRow("Yes No") << mb::YesNo << id::Yes;
    QTest::newRow("Yes No Cancel, question") << (mb::YesNoCancel | mb::IconQuestion) << id::Yes;
    QTest::newRow("Retry Cancel") << mb::RetryCancel << id::Retry;
    QTest::newRow("Abort Retry Ignore") << mb::AbortRetryIgnore << id::Abort;
    QTest::newRow("Yes No, No the default") << (mb::YesNo | mb::DefButton2) << id::No;
    QTest::newRow("OK Cancel, Cancel the default") << (mb::OKCancel | mb::DefButton2) << id::Cancel;
}

void TestMsgBox::unattendedBoxAnswersItsFirstButton()
{
    QFETCH(int, style);
    QFETCH(int, answer);
    QCOMPARE(MsgBox(QStringLiteral("x"), style), answer);
}

void TestMsgBox::handlerSeesTextTitleAndStyle()
{
    std::vector<MsgBoxRequest> seen;
    auto previous = setMsgBoxHandler([&seen](const MsgBoxRequest &r) {
        seen.push_back(r);
        return id::No;
    });
    QCOMPARE(MsgBox(QStringLiteral("Otázka?"), mb::YesNo, QStringLiteral("Titulek")), id::No);
    QCOMPARE(MsgBox(QStringLiteral("Bez titulku")), id::No);
    setMsgBoxHandler(previous);
    QCOMPARE(seen.size(), std::size_t(2));
    QCOMPARE(seen[0].text, QStringLiteral("Otázka?"));
    QCOMPARE(seen[0].title, QStringLiteral("Titulek"));
    QCOMPARE(seen[0].style, mb::YesNo);
    QCOMPARE(seen[1].title, QStringLiteral("Sluchovka"));
}

void TestMsgBox::styleLooks_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::newRow("0") << 0 << int(QMessageBox::NoIcon) << int(QMessageBox::Ok);
    QTest::newRow("16 error") << 16 << int(QMessageBox::Critical) << int(QMessageBox::Ok);
    QTest::newRow("36 question yes/no") << 36 << int(QMessageBox::Question)
                                        << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("48 warning") << 48 << int(QMessageBox::Warning) << int(QMessageBox::Ok);
    QTest::newRow("65 information ok/cancel") << 65 << int(QMessageBox::Information)
                                              << int(QMessageBox::Ok | QMessageBox::Cancel);
    // 64 | 16 names no standard icon, so the box shows none.
    QTest::newRow("80") << 80 << int(QMessageBox::NoIcon) << int(QMessageBox::Ok);
    QTest::newRow("3") << 3 << int(QMessageBox::NoIcon)
                       << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void TestMsgBox::styleLooks()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QCOMPARE(int(iconForStyle(style)), icon);
    QCOMPARE(int(buttonsForStyle(style)), buttons);
}

void TestMsgBox::realBoxReturnsTheButtonPressed_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << mb::YesNo << int(QMessageBox::Yes) << id::Yes;
    QTest::newRow("no") << mb::YesNo << int(QMessageBox::No) << id::No;
    QTest::newRow("ok") << 80 << int(QMessageBox::Ok) << id::OK;
    // 0: Enter, which presses the default button.
    QTest::newRow("Enter, Yes the default") << mb::YesNo << 0 << id::Yes;
    QTest::newRow("Enter, No the default") << (mb::YesNo | mb::DefButton2) << 0 << id::No;
}

void TestMsgBox::realBoxReturnsTheButtonPressed()
{
    QFETCH(int, style);
    QFETCH(int, press);
    QFETCH(int, answer);
    QString title;
    QString text;
    // Answer the modal box from inside its own event loop, as a person would.
    QTimer clicker;
    clicker.setInterval(5);
    connect(&clicker, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            if (press == 0)
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->button(QMessageBox::StandardButton(press))->click();
        }
    });
    clicker.start();
    QCOMPARE(showQtMessageBox({QStringLiteral("Chcete?"), QStringLiteral("Sluchovka"), style}), answer);
    QCOMPARE(title, QStringLiteral("Sluchovka"));
    QCOMPARE(text, QStringLiteral("Chcete?"));
}

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
