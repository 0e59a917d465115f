#pragma once

#include <QString>
#include <functional>

namespace sluchovka {

// Windows message-box style bits; the program's boxes are described with these codes, and the
// one seam below turns them into whatever box the toolkit shows.
namespace mb {
inline constexpr int OK = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int IconError = 16;
inline constexpr int IconQuestion = 32;
inline constexpr int IconWarning = 48;
inline constexpr int IconInformation = 64;
// The second button is the default one, which Enter presses.
inline constexpr int DefButton2 = 256;
} // namespace mb

// The button a box was left with, as Windows numbers them.
namespace id {
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace id

struct MsgBoxRequest {
    QString text;
    QString title; // never empty: "Sluchovka" when the caller gives none
    int style = mb::OK;
};

using MsgBoxHandler = std::function<int(const MsgBoxRequest &)>;

// Every message box of the program goes through here. Without an installed handler the box is
// answered at once with its default button, so code under test never waits on a person.
int MsgBox(const QString &text, int style = mb::OK, const QString &title = QString());

// Installs the handler and returns the one it replaces.
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);

// The default button of a style (its first, or its second with DefButton2): what Enter presses and
// what an unattended box answers.
int defaultButton(int style);

} // namespace sluchovka
