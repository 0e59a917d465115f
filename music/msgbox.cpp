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
    switch (style & 0x0F) {
    case mb::AbortRetryIgnore: return id::Abort;
    case mb::YesNoCancel:
    case mb::YesNo: return id::Yes;
    case mb::RetryCancel: return id::Retry;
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
