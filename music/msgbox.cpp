/*
 * Turns each call into a request for one process-wide handler, whose answer goes back unchanged.
 */
#include "music/msgbox.h"

#include <utility>

namespace sluchovka {

namespace {
MsgBoxHandler &currentHandler()
{
    static MsgBoxHandler handler;
    return handler;
}
} // namespace

int defaultButton(int style)
{
    const bool second = style & mb::DefButton2;
    // The low four bits hold the button set, with icon and default bits above: 292 (YesNo,
    // IconQuestion, DefButton2) masks to 4 and gives No.
    switch (style & 0x0F) {
    case mb::OKCancel: return second ? id::Cancel : id::OK;
    case mb::AbortRetryIgnore: return second ? id::Retry : id::Abort;
    case mb::YesNoCancel:
    case mb::YesNo: return second ? id::No : id::Yes;
    case mb::RetryCancel: return second ? id::Cancel : id::Retry;
    // A lone OK button stays the default even with DefButton2.
    default: return id::OK;
    }
}

int MsgBox(const QString &text, int style, const QString &title)
{
    MsgBoxRequest request{text, title.isEmpty() ? QStringLiteral("Sluchovka") : title, style};
    const MsgBoxHandler &handler = currentHandler();
    return handler ? handler(request) : defaultButton(style);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

} // namespace sluchovka
