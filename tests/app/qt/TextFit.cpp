/*
 * Walks the window's layout table, finds each named control in the live window, and measures its
 * text with that control's font metrics against the width the control gives its text; each
 * overflow becomes one line of the result. Combo boxes are checked per item twice, against the
 * open popup's viewport and as the closed box would show the item, and the layout's own item index
 * is then put back. Two status panels are tried with sample texts, and last the final tab must end
 * inside the tab widget.
 */
#include "tests/app/qt/TextFit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <utility>

#include "app/WindowLayout.h"
#include "app/qt/WheelSafeList.h"

namespace k54::test {

QStringList cutTexts(QWidget& window) {
    QStringList cut;
    // An entry is recorded only when the advance is strictly wider than the room, so equal widths
    // fit: a 121-pixel text in 120 pixels of room gives «text» 121 > 120, while 120 passes.
    const auto fits = [&cut](const ControlSpec& control, const QWidget* w, const QString& text, int room) {
        if (w->fontMetrics().horizontalAdvance(text) > room)
            cut << QStringLiteral("%1: «%2» %3 > %4")
                       .arg(QString::fromStdString(control.name), text)
                       .arg(w->fontMetrics().horizontalAdvance(text))
                       .arg(room);
    };
    for (const ControlSpec& control : windowLayout()) {
        auto* w = window.findChild<QWidget*>(QString::fromStdString(control.name));
        // Controls absent from the window, or described with neither text nor items, have nothing
        // to measure and are skipped.
        if (!w || (control.text.empty() && control.items.empty())) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            fits(control, w, label->text(), label->contentsRect().width());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            fits(control, w, button->text(), button->width() - 6);
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            // The style's contents rectangle is the part beside the indicator, so the check box's
            // own square is not counted as room for the text.
            QStyleOptionButton option;
            option.initFrom(box);
            fits(control, w, box->text(),
                 box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            fits(control, w, group->title(), group->width() - 10);  // the title starts 8 pixels in
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            // Every item whole in the open list.
            list->showPopup();
            // The popup is shown only so its viewport has its real width; 8 pixels are kept off
            // that width, and the popup is closed again before any item is measured.
            const int open = list->view()->viewport()->width() - 8;
            list->hidePopup();
            for (int i = 0; i < list->count(); ++i) {
                // Items are measured with the popup view's font, the one that draws them in the
                // open list.
                fits(control, list->view(), list->itemText(i), open);
                // The closed list shows its item whole too, in a smaller size of its font where it must.
                list->setCurrentIndex(i);
                // A list that is not a WheelSafeList has no shownFont or textRoom, so each of its
                // items is listed as cut in its closed form.
                auto* closed = qobject_cast<WheelSafeList*>(list);
                const QString item = list->itemText(i);
                if (!closed || QFontMetrics(closed->shownFont(item)).horizontalAdvance(item) > closed->textRoom())
                    cut << QString::fromStdString(control.name) + QStringLiteral(": closed, cut: ") + item;
            }
            // Each item was made current in turn to be measured, so the layout's own index is
            // restored; otherwise the window would be left showing the last item.
            list->setCurrentIndex(control.itemIndex);
        }
    }
    // The status panels hold what is written into them: the instrument's version, a long write's progress.
    const std::pair<int, const char*> panelTexts[] = {{0, "v.1.90.0013"}, {2, "31 из 31"}};
    for (const auto& [panel, text] : panelTexts) {
        auto* label = window.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
        // A missing panel is listed just as a panel too narrow would be.
        if (!label || label->fontMetrics().horizontalAdvance(QString::fromUtf8(text)) > label->contentsRect().width())
            cut << QStringLiteral("status panel %1: %2").arg(panel).arg(QString::fromUtf8(text));
    }
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl_Ker5400_2"));
    // The last tab's top-right corner is mapped from tab-bar into tab-widget coordinates; an x at
    // or past the widget's width means the row of tabs runs beyond its edge.
    const QRect lastTab = pages->tabBar()->tabRect(pages->count() - 1);
    if (pages->tabBar()->mapTo(pages, lastTab.topRight()).x() >= pages->width()) cut << QStringLiteral("the last tab");
    return cut;
}

}  // namespace k54::test
