#pragma once

class QAbstractButton;
class QShortcutEvent;

namespace sluchovka {

// Operates `control` at once when `shortcut` is its own access key and no other control shares
// it, instead of Qt's animated click, which lands 100 ms later on the control and whatever it
// then governs: an Enter or Esc typed right behind the key finds the choice made. Taking the key,
// the control takes the focus too, where it takes focus by Tab. True when the key was the
// control's (operated or, while the control is off, swallowed); an ambiguous key is left to Qt,
// which moves the focus between the controls that share it.
bool operateByAccessKey(QAbstractButton &control, const QShortcutEvent &shortcut);

} // namespace sluchovka
