#pragma once
// A label whose text is always shown whole: where the text is wider than the label, it is drawn in a
// smaller size of the label's font instead of being cut. The live value (sMgr) needs it: a scaled value
// has up to twelve characters ("-2147483,648"), and a cut one loses its leading digits.
#include <QLabel>
#include <QPainter>

namespace k54 {

class FittingLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The font the text is drawn in: the label's own, or a smaller size of it where the text needs it.
    QFont shownFont() const {
        QFont shown = font();
        const int room = contentsRect().width();
        while (shown.pixelSize() > 6 && QFontMetrics(shown).horizontalAdvance(text()) > room)
            shown.setPixelSize(shown.pixelSize() - 1);
        return shown;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(shownFont());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
    }
};

}  // namespace k54
