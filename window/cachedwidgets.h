#pragma once

#include "window/cachedlook.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace sluchovka {

// A push button drawn from the pictures of its recent looks: the answer buttons, and the command
// buttons whose enabled state follows every task.
class CachedButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // For a button that stands on the window's own background (the command buttons): its
    // pictures carry that background, so that nothing beneath it repaints when it changes.
    void setOnWindowBackground();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    LookCache m_looks;
    bool m_opaque = false;
};

// A frame of answer buttons, drawn likewise: every button that changes repaints the frame's
// border and title beneath it. The frame paints the window's background under itself, so a
// button that changes repaints nothing further down.
class CachedFrame : public QGroupBox {
    Q_OBJECT
public:
    CachedFrame(const QString &title, QWidget *parent);

    // Work for the first time the frame is shown, such as reading its buttons' pictures: a frame
    // the first frame of the window does not show costs nothing at start.
    void setBeforeFirstShow(std::function<void()> work) { m_beforeFirstShow = std::move(work); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    LookCache m_looks;
    std::function<void()> m_beforeFirstShow;
};

// A label of one plain line drawn from the pictures of its recent texts, over the window's
// background: the counters and the task's number. Their next number is new at every verdict, and
// laying it out at the verdict costs more than all the rest the counter paints; prepare() draws it
// ahead, while the student listens.
class CachedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CachedLabel(QWidget *parent);

    void prepare(const QString &text);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    LookCache m_looks;
};

} // namespace sluchovka
