#pragma once
// The trend window the first time it opens: beside the main window where the screen has room, so that
// «Измерение», the value and the clock stay in sight (the rule is placeTrendWindow, TrendPlacement.h).
class QWidget;

namespace k54 {

void placeTrendWindowBeside(QWidget& mainWindow, QWidget& trendWindow);

}  // namespace k54
