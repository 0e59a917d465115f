#pragma once

class QAccessibleInterface;
class QWidget;

namespace sluchovka {

// Replaces whatever accessible interface Qt made (or would make) for the widget by `iface`.
void replaceAccessibleInterface(QWidget *widget, QAccessibleInterface *iface);

// Keeps a widget that only repeats what another one reads (a symbol beside its words, a caption
// whose words another label reads with its own) out of what a screen reader reads: Orca's flat
// review and its reading of a dialog's labels pass it over. It stays on screen as it was.
void hideFromScreenReaders(QWidget *widget);

// Tells a screen reader that the widget and everything inside it was shown or hidden. Qt tells
// the shown widget alone; a screen reader that keeps the state of the controls within (Orca does)
// would go on taking them for hidden ones and leave them out of its flat review.
void tellShownWithContents(QWidget *widget, bool shown);

} // namespace sluchovka
