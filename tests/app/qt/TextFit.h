#pragma once
// Whether the window's texts fit their controls with the window's font, whatever language they are in:
// a label, a button, a check box, a group's title, all six tabs in one row, and every item of a list in
// the open list (a closed list narrower than an item gives the item whole as its tooltip).
#include <QStringList>
#include <QWidget>

namespace k54::test {

// One line for each text that does not fit: the control, the text, its width and the room it has.
QStringList cutTexts(QWidget& window);

}  // namespace k54::test
