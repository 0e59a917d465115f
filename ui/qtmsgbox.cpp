/*
 * Answers message box requests with modal Qt boxes, translating Windows codes on the way in and
 * out. Once useQtMessageBoxes has registered showQtMessageBox as the handler, a request's style is
 * split into icon and button bits, the box runs, and the button pressed comes back as a Windows
 * id.
 */
#include "ui/qtmsgbox.h"

#include <QApplication>
#include <QPushButton>

#include <array>

namespace sluchovka {

QMessageBox::Icon iconForStyle(int style)
{
    // Only the four single icon codes name an icon; combinations such as 80 (64 | 16) show none.
    switch (style & 0xF0) {
    case mb::IconError: return QMessageBox::Critical;
    case mb::IconQuestion: return QMessageBox::Question;
    case mb::IconWarning: return QMessageBox::Warning;
    case mb::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons buttonsForStyle(int style)
{
    // The low four bits pick the button set and the next four the icon: style 36 (32 | 4) gives a
    // question with Yes and No. An unlisted code falls back to a lone OK.
    switch (style & 0x0F) {
    case mb::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case mb::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case mb::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case mb::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case mb::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

int showQtMessageBox(const MsgBoxRequest &request)
{
    // With no active window the parent is null and the box stands alone.
    QMessageBox box(iconForStyle(request.style), request.title, request.text,
                    buttonsForStyle(request.style), QApplication::activeWindow());
    box.setWindowIcon(QApplication::windowIcon());
    // Read both ways: Windows id to Qt button for the default, Qt button to Windows id for the
    // result.
    static constexpr std::array<std::pair<int, int>, 7> kIds{{
        {QMessageBox::Ok, id::OK},       {QMessageBox::Cancel, id::Cancel},
        {QMessageBox::Abort, id::Abort}, {QMessageBox::Retry, id::Retry},
        {QMessageBox::Ignore, id::Ignore}, {QMessageBox::Yes, id::Yes},
        {QMessageBox::No, id::No},
    }};
    const int defaultId = defaultButton(request.style);
    for (const auto &[qt, win] : kIds)
        if (win == defaultId)
            box.setDefaultButton(static_cast<QMessageBox::StandardButton>(qt));
    const int pressed = box.exec();
    for (const auto &[qt, win] : kIds)
        if (pressed == qt)
            return win;
    // Closed without a button (Esc on a box with no cancel button): Windows answers Cancel, or
    // OK for a box that has only OK.
    return (request.style & 0x0F) == mb::OK ? id::OK : id::Cancel;
}

void useQtMessageBoxes()
{
    setMsgBoxHandler(showQtMessageBox);
}

} // namespace sluchovka
