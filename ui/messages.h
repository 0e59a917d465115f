#pragma once

#include <QString>

#include <functional>

namespace sluchovka {

// The student's answer to a question.
enum class Answer { Yes, No };

enum class MessageIcon { None, Error };

// One message the program shows: a notice with only an OK button, or a Yes/No question.
struct Message {
    enum class Kind { Notice, Question };
    Kind kind = Kind::Notice;
    QString text;
    QString title; // never empty: "Sluchovka" when the caller gives none
    MessageIcon icon = MessageIcon::None;
    Answer defaultAnswer = Answer::Yes; // a question's button under Enter
};

// What shows the messages; it returns the answer to a question (ignored for a notice).
using MessageHandler = std::function<Answer(const Message &)>;

// Every message of the program goes through these two. Without an installed handler a notice is
// dropped and a question answered with its default, so code under test never waits on a person.
void inform(const QString &text, const QString &title = QString(), MessageIcon icon = MessageIcon::None);
Answer confirm(const QString &text, Answer defaultAnswer, const QString &title = QString());

// Installs the handler and returns the one it replaces.
MessageHandler setMessageHandler(MessageHandler handler);

// From now on a fault of the note model (a note without its letter) is reported as the program's
// other failures are, in a box titled "Chyba"; the note model knows no boxes.
void reportNoteFaultsAsMessages();

// Shows the program's messages as real modal Qt boxes from now on.
void useQtMessageBoxes();

// Shows one message as a modal Qt box and returns the answer.
Answer showQtMessageBox(const Message &message);

} // namespace sluchovka
