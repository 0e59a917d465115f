#pragma once

#include "drill/setsummary.h"

#include <QDialog>

class QPushButton;
class QTextBrowser;

namespace sluchovka {

// The summary of the set so far: right and wrong answers per interval, quality and clef, and the
// missed tasks with their right answers, as text a screen reader reads line by line.
class frmSouhrn : public QDialog {
    Q_OBJECT
public:
    explicit frmSouhrn(QWidget *owner);
    void showSummary(const SetSummary &summary);

    QTextBrowser *txtSouhrn = nullptr;
    QPushButton *cmdOK = nullptr;
};

// The summary as the dialog shows it, in HTML.
QString summaryHtml(const SetSummary &summary);

} // namespace sluchovka
