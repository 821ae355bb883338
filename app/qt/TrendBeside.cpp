/*
 * Places the trend window beside the main window the first time it opens. It measures the main
 * window's frame borders, passes frame-sized rectangles to placeTrendWindow, and applies both
 * positions it returns.
 */
#include "app/qt/TrendBeside.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

#include "app/WindowLayout.h"
#include "app/qt/TrendPlacement.h"

namespace k54 {

// The trend's frame is taken to be as wide as the main window's.
void placeTrendWindowBeside(QWidget& mainWindow, QWidget& trendWindow) {
    const QScreen* screen = mainWindow.screen();
    if (!screen) return;
    const QRect frame = mainWindow.frameGeometry(), inner = mainWindow.geometry();
    // These are the border widths on each side; a frame left at 100 with the inner area at 108
    // gives a left margin of 8.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const auto outer = [&margins](QSize size) {
        return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    };
    trendWindow.layout()->activate();  // its least size follows from its layout
    const ControlSpec* measurement = findControlSpec("MeasureL");
    // The part of the main window that stays in sight ends at the right edge of MeasureL; left 10
    // and width 200 give 210. Without that control, the whole width is kept.
    const int keptWidth = measurement ? measurement->geometry.left + measurement->geometry.width : mainWindow.width();
    // The width kept in sight, measured from the frame's edge: the left border, plus keptWidth,
    // plus a 4-pixel gap.
    const TrendPlacement place = placeTrendWindow(frame, screen->availableGeometry(), outer(trendWindow.size()),
                                                  outer(trendWindow.minimumSize()), margins.left() + keptWidth + 4);
    mainWindow.move(place.mainWindow);
    // The placement is computed in frame coordinates, but setGeometry takes the inner area, so the
    // borders are taken off.
    trendWindow.setGeometry(place.trend.marginsRemoved(margins));
}

}  // namespace k54
