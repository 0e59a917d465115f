/*
 * Passes notices and questions to one replaceable handler. inform and confirm build a Message;
 * deliver fills in an empty title and calls the handler held in currentHandler. Until one is set,
 * nothing is shown and the message's default answer comes back.
 */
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

} // namespace

void inform(const QString &text, const QString &title, MessageIcon icon)
{
    // Yes only fills the field: the answer to a notice is dropped.
    deliver({Message::Kind::Notice, text, title, icon, Answer::Yes});
}

Answer confirm(const QString &text, Answer defaultAnswer, const QString &title)
{
    return deliver({Message::Kind::Question, text, title, MessageIcon::None, defaultAnswer});
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    // Returns the previous handler, so a caller can put it back later.
    return std::exchange(currentHandler(), std::move(handler));
}

// Blocks in exec until the box closes; a notice ends with Ok, which maps to No.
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

void reportNoteFaultsAsMessages()
{
    // inform looks the handler up at each fault, so one set later still applies.
    setFaultReporter([](const QString &text) {
        inform(text, QStringLiteral("Chyba"), MessageIcon::Error);
    });
}

void useQtMessageBoxes()
{
    setMessageHandler(showQtMessageBox);
}

} // namespace sluchovka
