#pragma once

#include "drill/setsummary.h"

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace sluchovka {

// The summary of the set so far: right and wrong answers per interval, quality and clef, and the
// missed tasks with their right answers, as read-only text with a caret that the arrows move, so
// that a screen reader reads it line by line.
class frmSouhrn : public QDialog {
    Q_OBJECT
public:
    explicit frmSouhrn(QWidget *owner);
    void showSummary(const SetSummary &summary);

    QTextEdit *txtSouhrn = nullptr;
    QPushButton *cmdOK = nullptr;
};

// The summary as the dialog shows it, in HTML.
QString summaryHtml(const SetSummary &summary);

} // namespace sluchovka
