#include "ui/messages.h"

#include "music/fault.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace sluchovka {

namespace {

MessageHandler &currentHandler()
{
    static MessageHandler handler;
    return handler;
}

Answer deliver(Message message)
{
    if (message.title.isEmpty())
        message.title = QStringLiteral("Sluchovka");
    const MessageHandler &handler = currentHandler();
    return handler ? handler(message) : message.defaultAnswer;
}

// A note without its letter is reported as the program's other failures are, in a box titled
// "Chyba", wherever the user interface is linked in; the note model knows no boxes.
[[maybe_unused]] const bool kNoteFaultsShown = [] {
    setFaultReporter([](const QString &text) {
        inform(text, QStringLiteral("Chyba"), MessageIcon::Error);
    });
    return true;
}();

} // namespace

void inform(const QString &text, const QString &title, MessageIcon icon)
{
    deliver({Message::Kind::Notice, text, title, icon, Answer::Yes});
}

Answer confirm(const QString &text, Answer defaultAnswer, const QString &title)
{
    return deliver({Message::Kind::Question, text, title, MessageIcon::None, defaultAnswer});
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

Answer showQtMessageBox(const Message &message)
{
    const bool question = message.kind == Message::Kind::Question;
    QMessageBox box(message.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    message.title, message.text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowIcon(QApplication::windowIcon());
    if (question)
        box.setDefaultButton(message.defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Esc on a question is No, which Qt makes the box's escape button.
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void useQtMessageBoxes()
{
    setMessageHandler(showQtMessageBox);
}

} // namespace sluchovka
