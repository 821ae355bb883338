#include "app/qt/WindowWidgets.h"

#include <QFont>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

#include "app/WindowLayout.h"
#include "app/qt/ControlFactory.h"
#include "app/qt/Translation.h"

namespace k54 {
namespace {

// The font the window's geometry was drawn for: a narrow sans of 11 pixels (8 points at 96 dots an inch).
// Arial where Windows has it; on Linux its metric twin, Liberation Sans (fonts-liberation2), which
// fontconfig also gives for Arial; every described text fits its control in either.
QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

WindowWidgets::WindowWidgets(QWidget& window) : window_(window) {
    window.setObjectName(qs(kWindowName));
    window.setWindowTitle(shownText(kWindowCaption));
    window.setFixedSize(kClientWidth, kClientHeight);
    window.setFont(windowFont());
    for (const ControlSpec& entry : windowLayout()) {
        QWidget* parent = entry.parent == kWindowName ? &window : qobject_cast<QWidget*>(control(entry.parent));
        QObject* object = createControl(entry, parent, &window);
        if (!object) throw std::logic_error("cannot build control " + entry.name);
        controls_.insert(qs(entry.name), object);
        if (entry.kind == ControlKind::StatusBar) buildStatusBar(static_cast<QStatusBar*>(object));
    }
    as<QTabWidget>("PageControl_Ker5400_2")->setCurrentWidget(as<QWidget>("TabSheet6"));
}

void WindowWidgets::buildStatusBar(QStatusBar* bar) {
    for (std::size_t i = 0; i < kStatusPanels.size(); ++i) {
        const StatusPanelSpec& entry = kStatusPanels.at(i);
        auto* panel = new QLabel(qs(entry.text), bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(entry.width);
        // The status line keeps its width, but a longer message takes the bar's free room rather than
        // being cut while there is room.
        if (i + 1 == kStatusPanels.size()) {
            panel->setMinimumWidth(entry.width);
            panel->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (entry.centred) panel->setAlignment(Qt::AlignCenter);
        bar->addWidget(panel);
        panels_.at(i) = panel;
    }
    busyNote_ = new QLabel(bar);
    busyNote_->setObjectName(QStringLiteral("BusyNote"));
    busyNote_->setFrameShape(QFrame::Panel);
    busyNote_->setFrameShadow(QFrame::Sunken);
    busyNote_->hide();
    bar->addPermanentWidget(busyNote_);
}

bool WindowWidgets::has(std::string_view name) const {
    return controls_.contains(qs(name));
}

QObject* WindowWidgets::control(std::string_view name) const {
    if (name == kWindowName) return &window_;
    QObject* object = controls_.value(qs(name), nullptr);
    if (!object) throw std::out_of_range("no control named " + std::string(name));
    return object;
}

QLabel* WindowWidgets::panel(int index) const {
    return panels_.at(static_cast<std::size_t>(std::clamp(index, 0, 3)));
}

}  // namespace k54
