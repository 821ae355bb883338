#pragma once
// A list that the mouse wheel changes only while it has the focus the operator gave it. Each choice of the window's
// lists goes to the instrument at once, so a wheel rolled over a list on its way down the page (over «Тип датчика» it
// would rewrite the input type) must not choose anything: the list takes the focus only by a click or the keyboard, and
// a wheel over it without the focus goes on to the page beneath. A page entered again gives the focus back to the list
// that had it: that does not give it the wheel. The closed list shows its item whole: where the item is wider than the
// list, in a smaller size of the list's font (and as its tooltip too).
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

namespace k54 {

class WheelSafeList : public QComboBox {
    Q_OBJECT
public:
    explicit WheelSafeList(QWidget* parent = nullptr) : QComboBox(parent) {
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QComboBox::currentTextChanged, this, &WheelSafeList::showWholeTextWhereCut);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QComboBox::resizeEvent(event);
        showWholeTextWhereCut(currentText());
    }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.setFont(shownFont(option.currentText));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

    void wheelEvent(QWheelEvent* event) override {
        if (hasFocus() && wheelTaken_)
            QComboBox::wheelEvent(event);
        else
            event->ignore();
    }

    // The wheel is the list's from the operator's click or Tab into it until the focus leaves it or its page
    // is left: the focus the page gives back when it is entered again does not give the wheel back.
    void focusInEvent(QFocusEvent* event) override {
        QComboBox::focusInEvent(event);
        switch (event->reason()) {
            case Qt::MouseFocusReason:
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                wheelTaken_ = true;
                break;
            case Qt::PopupFocusReason:  // back from its own list of items
            case Qt::ActiveWindowFocusReason:
                break;
            default:
                wheelTaken_ = false;
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
            wheelTaken_ = false;
    }
    void mousePressEvent(QMouseEvent* event) override {
        wheelTaken_ = true;
        QComboBox::mousePressEvent(event);
    }
    void hideEvent(QHideEvent* event) override {
        wheelTaken_ = false;
        QComboBox::hideEvent(event);
    }

public:
    // The font the closed list shows the text in: its own, or a smaller size of it where the text
    // needs one to show whole.
    QFont shownFont(const QString& text) const {
        QFont shown = font();
        shown.setPixelSize(QFontInfo(shown).pixelSize());  // in pixels, whether given in points or pixels
        const int room = textRoom();
        while (shown.pixelSize() > kSmallestPixels && QFontMetrics(shown).horizontalAdvance(text) > room)
            shown.setPixelSize(shown.pixelSize() - 1);
        return shown;
    }
    // The width the closed list has for its text.
    int textRoom() const {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
    }

private:
    static constexpr int kSmallestPixels = 7;

    // Some items are longer than the described list is wide (the open list is wider and shows them
    // whole): the closed list then gives its whole item as its tooltip.
    void showWholeTextWhereCut(const QString& text) {
        setToolTip(fontMetrics().horizontalAdvance(text) > textRoom() ? text : QString());
    }

    bool wheelTaken_ = false;  // the operator gave the list the focus (see focusInEvent)
};

}  // namespace k54
