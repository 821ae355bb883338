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

#include "app/WindowLayout.h"

namespace k54::test {

QStringList cutTexts(QWidget& window) {
    QStringList cut;
    const auto fits = [&cut](const ControlSpec& control, const QWidget* w, const QString& text, int room) {
        if (w->fontMetrics().horizontalAdvance(text) > room)
            cut << QStringLiteral("%1: «%2» %3 > %4")
                       .arg(QString::fromStdString(control.name), text)
                       .arg(w->fontMetrics().horizontalAdvance(text))
                       .arg(room);
    };
    for (const ControlSpec& control : windowLayout()) {
        auto* w = window.findChild<QWidget*>(QString::fromStdString(control.name));
        if (!w || (control.text.empty() && control.items.empty())) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            fits(control, w, label->text(), label->contentsRect().width());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            fits(control, w, button->text(), button->width() - 6);
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(box);
            fits(control, w, box->text(),
                 box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            fits(control, w, group->title(), group->width() - 10);  // the title starts 8 pixels in
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            // Every item whole in the open list; where the closed list cuts one, its tooltip has it.
            list->showPopup();
            const int open = list->view()->viewport()->width() - 8;
            list->hidePopup();
            for (int i = 0; i < list->count(); ++i) {
                fits(control, list->view(), list->itemText(i), open);
                list->setCurrentIndex(i);
                QStyleOptionComboBox option;
                option.initFrom(list);
                const int room = list->style()
                                     ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                                     .width();
                if (list->fontMetrics().horizontalAdvance(list->itemText(i)) > room &&
                    list->toolTip() != list->itemText(i))
                    cut << QString::fromStdString(control.name) + QStringLiteral(": no tooltip for ") +
                               list->itemText(i);
            }
            list->setCurrentIndex(control.itemIndex);
        }
    }
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl_Ker5400_2"));
    const QRect lastTab = pages->tabBar()->tabRect(pages->count() - 1);
    if (pages->tabBar()->mapTo(pages, lastTab.topRight()).x() >= pages->width()) cut << QStringLiteral("the last tab");
    return cut;
}

}  // namespace k54::test
