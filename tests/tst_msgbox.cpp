// The message seam: what an unattended message answers, what a handler sees, how a real Qt box
// looks and answers, and that the note model's faults reach the student as a message.
#include "ui/messages.h"

#include "music/clsNota.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace sluchovka;

// Checks messages from two sides: through a replaceable handler, which takes the place of a box,
// and through a real QMessageBox answered by a timer. The handler tests install their own handler,
// send messages, put the previous one back and then compare what was recorded. The box test is
// driven by a table, one row per way of answering.
class TestMsgBox : public QObject {
    Q_OBJECT
private slots:
    void unattendedQuestionAnswersItsDefault();
    void handlerSeesWhatIsAsked();
    void noteFaultIsShownAsAnError();
    void realBox_data();
    void realBox();
};

void TestMsgBox::unattendedQuestionAnswersItsDefault()
{
    const MessageHandler previous = setMessageHandler({});
    // Both defaults are tried, so a fixed answer could not pass.
    QCOMPARE(confirm(QStringLiteral("?"), Answer::Yes), Answer::Yes);
    QCOMPARE(confirm(QStringLiteral("?"), Answer::No), Answer::No);
    inform(QStringLiteral("nothing waits for this"));
    setMessageHandler(previous);
}

void TestMsgBox::handlerSeesWhatIsAsked()
{
    std::vector<Message> seen;
    const MessageHandler previous = setMessageHandler([&seen](const Message &m) {
        seen.push_back(m);
        return Answer::Yes;
    });
    // The handler says Yes against a default of No, so a Yes here can only be the handler's.
    QCOMPARE(confirm(QStringLiteral("Otázka?"), Answer::No, QStringLiteral("Titulek")), Answer::Yes);
    inform(QStringLiteral("Bez titulku"));
    setMessageHandler(previous);
    QCOMPARE(seen.size(), std::size_t(2));
    QCOMPARE(seen[0].kind, Message::Kind::Question);
    QCOMPARE(seen[0].text, QStringLiteral("Otázka?"));
    QCOMPARE(seen[0].title, QStringLiteral("Titulek"));
    QCOMPARE(seen[0].defaultAnswer, Answer::No);
    QCOMPARE(seen[1].kind, Message::Kind::Notice);
    // The second message was sent without a title, so this is the title inform fills in.
    QCOMPARE(seen[1].title, QStringLiteral("Sluchovka"));
    QCOMPARE(seen[1].icon, MessageIcon::None);
}

void TestMsgBox::noteFaultIsShownAsAnError()
{
    // Has to run before the note is questioned: it routes note faults into the handler installed
    // below.
    reportNoteFaultsAsMessages();
    std::vector<Message> seen;
    const MessageHandler previous = setMessageHandler([&seen](const Message &m) {
        seen.push_back(m);
        return Answer::Yes;
    });
    // A default-constructed note has no name, so asking its height gives -1 and exactly one
    // message.
    const clsNota unnamed;
    QCOMPARE(unnamed.AbsVyska(), -1);
    setMessageHandler(previous);
    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].text, QStringLiteral("Nebyl určen název noty."));
    QCOMPARE(seen[0].title, QStringLiteral("Chyba"));
    QCOMPARE(seen[0].icon, MessageIcon::Error);
}

void TestMsgBox::realBox_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("press"); // a standard button, 0 for Enter, -1 for Esc
    QTest::addColumn<int>("answer");
    const int yes = int(Answer::Yes), no = int(Answer::No);
    // In both button rows the default is the opposite answer, so returning the default would fail.
    QTest::newRow("Yes pressed") << true << no << int(QMessageBox::Yes) << yes;
    QTest::newRow("No pressed") << true << yes << int(QMessageBox::No) << no;
    QTest::newRow("Enter, Yes the default") << true << yes << 0 << yes;
    QTest::newRow("Enter, No the default") << true << no << 0 << no;
    QTest::newRow("Esc on a question is No") << true << yes << -1 << no;
    // The answer column is only a filler here; realBox compares answers for questions alone.
    QTest::newRow("notice, OK") << false << yes << int(QMessageBox::Ok) << no;
}

void TestMsgBox::realBox()
{
    QFETCH(bool, question);
    QFETCH(int, defaultAnswer);
    QFETCH(int, press);
    QFETCH(int, answer);
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    // Starts as something other than the expected NoIcon, so the last check fails if no box was
    // ever seen.
    QMessageBox::Icon icon = QMessageBox::Information;
    // Answer the modal box from inside its own event loop, as a person would.
    QTimer clicker;
    // The timer repeats: ticks that find no modal box do nothing, and the next one looks again.
    clicker.setInterval(5);
    connect(&clicker, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Copied before the box is answered, for the comparisons after the call.
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            icon = box->icon();
            if (press == 0)
                QTest::keyClick(box, Qt::Key_Return);
            else if (press == -1)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(press))->click();
        }
    });
    // Must start before showQtMessageBox, which returns only once the box is answered.
    clicker.start();
    Message m{question ? Message::Kind::Question : Message::Kind::Notice, QStringLiteral("Chcete?"),
              QStringLiteral("Sluchovka"), MessageIcon::None, Answer(defaultAnswer)};
    const Answer got = showQtMessageBox(m);
    if (question)
        QCOMPARE(int(got), answer);
    QCOMPARE(title, QStringLiteral("Sluchovka"));
    QCOMPARE(text, QStringLiteral("Chcete?"));
    QCOMPARE(buttons, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(icon, QMessageBox::NoIcon);
}

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
