// The real window at start: every named control of its kind, at its place and in its start state;
// the status line and the log; Enter in a parameter field.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "app/WindowLayout.h"
#include "app/qt/FittingLabel.h"
#include "form/Status.h"
#include "tests/app/qt/TextFit.h"
#include "tests/app/qt/WindowRig.h"
#include "tests/support/ScratchDir.h"

using namespace k54;

namespace {

// Whether a widget is what the layout's kind of control becomes in Qt (design: the Qt mapping).
bool isOfKind(QWidget* w, ControlKind kind) {
    switch (kind) {
        case ControlKind::StaticText:
            return qobject_cast<QLabel*>(w);
        case ControlKind::Edit:
        case ControlKind::MaskedEdit: {
            // The masked edit takes digits only, through its validator.
            const auto* edit = qobject_cast<QLineEdit*>(w);
            const bool digitsOnly = edit && qobject_cast<const QRegularExpressionValidator*>(edit->validator());
            return edit && edit->inputMask().isEmpty() && digitsOnly == (kind == ControlKind::MaskedEdit);
        }
        case ControlKind::Combo:
            return qobject_cast<QComboBox*>(w) && !static_cast<QComboBox*>(w)->isEditable();
        case ControlKind::CheckBox:
            return qobject_cast<QCheckBox*>(w);
        case ControlKind::Button:
            return qobject_cast<QPushButton*>(w) && !static_cast<QPushButton*>(w)->isCheckable();
        case ControlKind::LatchButton:
            return qobject_cast<QPushButton*>(w) && static_cast<QPushButton*>(w)->isCheckable();
        case ControlKind::Panel:
            return w->inherits("QFrame") && !qobject_cast<QLabel*>(w);
        case ControlKind::GroupBox:
            return qobject_cast<QGroupBox*>(w);
        case ControlKind::PageControl:
            return qobject_cast<QTabWidget*>(w);
        case ControlKind::Page:
            return w->parentWidget() && w->parentWidget()->parentWidget() &&
                   qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
        case ControlKind::Memo:
            return qobject_cast<QPlainTextEdit*>(w) && static_cast<QPlainTextEdit*>(w)->isReadOnly();
        case ControlKind::ProgressBar:
            return qobject_cast<QProgressBar*>(w);
        case ControlKind::StatusBar:
            return qobject_cast<QStatusBar*>(w);
        case ControlKind::Form:
        case ControlKind::Timer:
            break;
    }
    return false;
}

// The control a widget lies in, as the layout names it: a page's parent is its page control (Qt puts
// the page into the tab widget's stack), the window is kWindowName.
QString layoutParentOf(const QWidget* w, const QWidget* window) {
    const QWidget* parent = w->parentWidget();
    if (parent && !qobject_cast<const QTabWidget*>(parent) && parent->parentWidget() &&
        qobject_cast<const QTabWidget*>(parent->parentWidget()))
        parent = parent->parentWidget();
    if (parent == window) return QString::fromUtf8(kWindowName.data(), static_cast<qsizetype>(kWindowName.size()));
    return parent ? parent->objectName() : QString();
}

QStringList items(QComboBox* box) {
    QStringList all;
    for (int i = 0; i < box->count(); ++i) all << box->itemText(i);
    return all;
}

}  // namespace

class StartState : public QObject {
    Q_OBJECT
    test::ScratchDir portsDir_{"k54-qt-ports"};
    std::unique_ptr<test::QtWindowRig> rig_;

private slots:
    void init() {
        rig_ = std::make_unique<test::QtWindowRig>(portsDir_.path());
        QVERIFY(QTest::qWaitForWindowExposed(&rig_->window));
    }
    void cleanup() { rig_.reset(); }

    // The window is built from its layout table: every control of the table is there, of its kind, in
    // its parent, at its place and with its visibility and enabling; the timers with their intervals.
    void everyControlOfTheLayoutIsBuiltAsTheTableSays() {
        for (const ControlSpec& entry : windowLayout()) {
            const QByteArray name = QByteArray::fromStdString(entry.name);
            if (entry.kind == ControlKind::Timer) {
                auto* timer = rig_->widget<QTimer>(name.constData());
                QVERIFY2(timer, name.constData());
                QCOMPARE(timer->interval(), entry.interval);
                QCOMPARE(timer->isActive(), entry.enabled);
                continue;
            }
            auto* w = rig_->widget<QWidget>(name.constData());
            QVERIFY2(w, name.constData());
            QVERIFY2(isOfKind(w, entry.kind), name.constData());
            QCOMPARE(layoutParentOf(w, &rig_->window), QString::fromStdString(entry.parent));
            if (entry.kind == ControlKind::Page) continue;  // the tab widget places and shows its pages
            QVERIFY2(w->isHidden() != entry.visible, name.constData());
            const Geometry& g = entry.geometry;
            if (entry.kind != ControlKind::StatusBar)  // the status bar lies along the window's bottom
                QCOMPARE(w->geometry(), QRect(g.left, g.top, g.width, g.height));
        }
    }

    void theWindowHasItsCaptionSizeAndAreas() {
        QCOMPARE(rig_->window.windowTitle(), QStringLiteral("Конфигуратор КЭР-5400-02(03)"));
        QCOMPARE(rig_->window.size(), QSize(561, 509));
        const struct {
            const char* name;
            QRect place;
        } areas[] = {{"TitulControl", {140, 8, 132, 23}}, {"NameModeAll", {328, 8, 80, 23}},
                     {"MeasureL", {140, 28, 197, 53}},    {"GroupBox2", {140, 80, 196, 41}},
                     {"GroupBox20", {340, 28, 217, 93}},  {"PageControl_Ker5400_2", {4, 124, 465, 221}},
                     {"Config", {472, 124, 85, 133}},     {"Bar_S", {4, 348, 465, 9}},
                     {"InforF", {4, 360, 465, 117}},      {"GroupBox1", {472, 356, 85, 121}},
                     {"StatusProg", {1, 477, 559, 31}},   {"Mgr_Id", {28, 24, 13, 13}}};
        for (const auto& area : areas) QCOMPARE(rig_->widget<QWidget>(area.name)->geometry(), area.place);
    }

    // With the window's font every described text fits its control, on Linux as on Windows (TextFit.h).
    void everyDescribedTextFitsItsControl() {
        QCOMPARE(rig_->window.font().pixelSize(), 11);
        QVERIFY(rig_->window.font().families().startsWith(QStringLiteral("Arial")));
        const QStringList cut = test::cutTexts(rig_->window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // A message longer than the status line takes the bar's free room instead of being cut.
    void aLongStatusMessageTakesTheBarsFreeRoom() {
        auto* line = rig_->widget<QLabel>("StatusPanel3");
        const std::string message = "Файл не принят, в прибор ничего не записано";
        reportStatus(rig_->window.form(), message);
        QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance(line->text()));
        reportStatus(rig_->window.form(), "Ждите");
        QTRY_COMPARE(line->width(), 120);
    }

    void thePagesAreInOrderWithTheInterfacePageActive() {
        auto* pages = rig_->widget<QTabWidget>("PageControl_Ker5400_2");
        const QStringList captions{"Режим", "Уставки", "Индикация", "Линейный индикатор", "Токовый выход", "Интерфейс"};
        const QStringList names{"TabSheet2", "TabSheet3", "TabSheet4", "TabSheet7", "TabSheet5", "TabSheet6"};
        QCOMPARE(pages->count(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(pages->tabText(i), captions[i]);
            QCOMPARE(pages->widget(i)->objectName(), names[i]);
        }
        QCOMPARE(pages->currentIndex(), 5);
    }

    void theLinkGroupShowsTheStartValues() {
        QCOMPARE(rig_->widget<QLabel>("VerPC")->text(), QStringLiteral("v.1.06.0000"));
        QCOMPARE(rig_->widget<QLineEdit>("Adr_E")->text(), QStringLiteral("1"));
        QCOMPARE(rig_->widget<QComboBox>("Spd_B")->currentText(), QStringLiteral("19200"));
        QCOMPARE(items(rig_->widget<QComboBox>("Spd_B")),
                 (QStringList{"2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
        auto* connect = rig_->widget<QPushButton>("ConnectCom");
        QCOMPARE(connect->text(), QStringLiteral("Подключить"));
        QVERIFY(!connect->isChecked());
        for (const QString& port : items(rig_->widget<QComboBox>("Com_B"))) QVERIFY(port.startsWith("COM"));
        QCOMPARE(rig_->widget<QLineEdit>("Adr_E")->maxLength(), 6);
        QCOMPARE(rig_->widget<QLineEdit>("Psw_E")->text(), QStringLiteral("0000"));
        QCOMPARE(rig_->widget<QLineEdit>("Psw_E")->maxLength(), 4);
    }

    void theParameterControlsHaveTheirDesignValues() {
        QCOMPARE(rig_->widget<QLineEdit>("Dph_E")->text(), QStringLiteral("320.0"));
        QCOMPARE(rig_->widget<QLineEdit>("Gs1_E")->text(), QStringLiteral("0.1"));
        QCOMPARE(rig_->widget<QLineEdit>("rLn_E")->text(), QStringLiteral("0.00"));
        QCOMPARE(rig_->widget<QLineEdit>("Icd_E")->maxLength(), 6);
        QCOMPARE(rig_->widget<QComboBox>("Mod_B")->count(), 23);
        QCOMPARE(rig_->widget<QComboBox>("Mod_B")->currentIndex(), -1);
        QCOMPARE(rig_->widget<QComboBox>("Ndt_B")->count(), 30);
        QCOMPARE(rig_->widget<QComboBox>("La__B")->itemText(15), QStringLiteral("16"));
        QCOMPARE(rig_->widget<QComboBox>("Rng_B")->currentText(), QStringLiteral("Входной полный"));
        QCOMPARE(rig_->widget<QComboBox>("Lt__B")->currentText(), QStringLiteral("АНА"));
        QCOMPARE(rig_->widget<QComboBox>("Lp__B")->currentIndex(), -1);
        QCOMPARE(rig_->widget<QComboBox>("Mcj_B")->currentText(), QStringLiteral("Выключен"));
        QCOMPARE(rig_->widget<QComboBox>("Ptr_B")->currentText(), QStringLiteral("MODBUS"));
        QCOMPARE(rig_->widget<QGroupBox>("Panel_Tsp")->title(),
                 QStringLiteral("Параметры входа при измерении сопротивления"));
        // The clock shows the (test's fixed) current time from the start, not its design text.
        QCOMPARE(rig_->widget<QLabel>("RealTime")->text(), QStringLiteral("2009-11-18   08:05:29"));
        QVERIFY(!rig_->window.form().isEnabled("InforF"));  // the operator cannot type into the log
    }

    void onlyTheExitButtonShowsItsHint() {
        QCOMPARE(rig_->widget<QPushButton>("DemoExit")->toolTip(), QStringLiteral("Выход из программы"));
        QVERIFY(rig_->widget<QPushButton>("Source")->toolTip().isEmpty());
        QCOMPARE(rig_->widget<QPushButton>("Source")->property("hint").toString(),
                 QStringLiteral("Установка в памяти компьютера заводских установок"));
        QCOMPARE(rig_->widget<QPushButton>("Psw_Reset")->property("hint").toString(),
                 QStringLiteral("Аналогичен выключению и включению питания"));
    }

    void theStatusBarHasFourPanelsAndTheTimersTheirStartState() {
        const int widths[] = {70, 50, 50, 120};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rig_->widget<QLabel>(qPrintable(QStringLiteral("StatusPanel%1").arg(i)))->width(), widths[i]);
        QCOMPARE(rig_->window.form().panelText(0), std::string("v.1.00.0001"));
        auto* readMg = rig_->widget<QTimer>("Timer_ReadMg");
        auto* real = rig_->widget<QTimer>("TimerReal");
        auto* blink = rig_->widget<QTimer>("Timer_Mgr");
        QVERIFY(readMg && real && blink);
        QCOMPARE(readMg->interval(), 100);
        QVERIFY(!readMg->isActive());
        QCOMPARE(real->interval(), 1000);
        QVERIFY(real->isActive());
        QCOMPARE(blink->interval(), 1000);
        QVERIFY(!blink->isActive());
        // The clock ticks on its own.
        QTRY_COMPARE_WITH_TIMEOUT(rig_->widget<QLabel>("RealTime")->text(), QStringLiteral("2009-11-18   08:05:29"),
                                  3000);
    }

    void reportsGoToPanel3AndTheLog() {
        reportStatus(rig_->window.form(), "первая");
        reportStatus(rig_->window.form(), "вторая");
        QCOMPARE(rig_->window.form().panelText(3), std::string("вторая"));
        QCOMPARE(rig_->logLines().mid(rig_->logLines().size() - 2), (QStringList{"первая", "вторая"}));
        QTest::mouseClick(rig_->widget<QPushButton>("ClearMemo"), Qt::LeftButton);
        rig_->settle();
        QVERIFY(rig_->logLines().isEmpty());
        QCOMPARE(rig_->window.form().panelText(3), std::string("вторая"));
        reportStatus(rig_->window.form(), "одна");
        QCOMPARE(rig_->logLines(), QStringList{"одна"});
    }

    // The log is the record of what happened: past what it shows at once it scrolls by the wheel, the
    // scroll bar and the keys, and its lines can be selected and copied; typing changes nothing.
    void theLogScrollsSelectsAndCopiesButTakesNoTyping() {
        auto* log = rig_->widget<QPlainTextEdit>("InforF");
        for (int i = 1; i <= 40; ++i) reportStatus(rig_->window.form(), "строка " + std::to_string(i));
        QScrollBar* bar = log->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QVERIFY(bar->isEnabled());
        QCOMPARE(bar->value(), bar->maximum());  // the newest line in sight
        log->setFocus();
        QTest::keyClick(log, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
        QWheelEvent down(QPointF(20, 20), log->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(log->viewport(), &down);
        QVERIFY(bar->value() > 0);
        bar->setValue(bar->maximum());
        QCOMPARE(bar->value(), bar->maximum());

        const QString before = log->toPlainText();
        QTest::keyClicks(log, "x");
        QCOMPARE(log->toPlainText(), before);
        QTest::keyClick(log, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), before);
    }

    // The live value is shown whole at its widest (a scaled value of twelve characters) and as an
    // overflow: it is drawn smaller where it is wider than its place, never cut.
    void theLiveValueIsShownWhole() {
        auto* value = rig_->widget<FittingLabel>("sMgr");
        QVERIFY(value);
        for (const char* text : {"-2147483,648", "2147483.647", "Переполнение", "  123.456"}) {
            rig_->window.form().setText("sMgr", text);
            QCOMPARE(value->text(), QString::fromUtf8(text));
            QVERIFY2(QFontMetrics(value->shownFont()).horizontalAdvance(value->text()) <= value->contentsRect().width(),
                     text);
        }
        QCOMPARE(value->shownFont().pixelSize(), value->font().pixelSize());  // a usual value keeps its size
    }

    void textFromCodeRaisesChangeButListChoicesFromCodeDoNot() {
        rig_->window.form().setText("Adr_E", "9");
        QCOMPARE(rig_->state.slaveAddress, uint8_t{9});
        rig_->window.form().setItemIndex("Spd_B", 6);
        QCOMPARE(rig_->state.speedIndex, uint8_t{3});
        rig_->choose("Spd_B", "115200");
        QCOMPARE(rig_->state.speedIndex, uint8_t{6});
        rig_->window.form().setChecked("Mgr_En", true);
        QVERIFY(rig_->widget<QTimer>("Timer_ReadMg")->isActive());
        rig_->window.form().setChecked("Mgr_En", false);
        QVERIFY(!rig_->widget<QTimer>("Timer_ReadMg")->isActive());
    }

    void enterInAParameterFieldCommitsAsLeavingItDoes() {
        rig_->state.row(row::Dph).value = 3200;
        rig_->state.row(row::Us2).value = 2560;
        auto* field = rig_->widget<QLineEdit>("Us1_E");
        rig_->widget<QTabWidget>("PageControl_Ker5400_2")->setCurrentIndex(1);
        const int32_t held = rig_->state.row(row::Us1).value;
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        const QString shown = field->text();
        // Without an instrument each commit is reported, nothing is sent, and the field shows its value again.
        const QString notSent = QStringLiteral(
            "Ошибка записи параметра US_1: прибор не подключен, запрос не отправлен; в окне прежнее значение");
        field->setText("12.3");
        QTest::keyClick(field, Qt::Key_Return);
        rig_->settle();
        QCOMPARE(rig_->logLines().last(), notSent);
        QCOMPARE(field->text(), shown);
        QCOMPARE(rig_->state.row(row::Us1).value, held);
        const qsizetype lines = rig_->logLines().size();
        field->setText("14.5");
        rig_->widget<QLineEdit>("Gs1_E")->setFocus();
        QTRY_COMPARE(rig_->logLines().size(), lines + 1);
        QCOMPARE(rig_->logLines().last(), notSent);
        QCOMPARE(field->text(), shown);
    }

    void thePasswordFieldTakesDigitsOnly() {
        auto* field = rig_->widget<QLineEdit>("Psw_E");
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, "4a-2");
        rig_->settle();
        QCOMPARE(field->text().trimmed(), QStringLiteral("42"));
        field->selectAll();
        field->insert(QStringLiteral("-7x9"));  // pasted text keeps its digits only
        QVERIFY(!field->text().contains('-'));
        QVERIFY(!field->text().contains('x'));
        // Typed at the start of four digits, no key types over a digit there; into an empty field a key
        // that is no digit is refused and the digits after it follow the digits before.
        field->setText(QStringLiteral("0000"));
        field->setCursorPosition(0);
        QTest::keyClicks(field, "12a4");
        QCOMPARE(field->text(), QStringLiteral("0000"));
        field->clear();
        QTest::keyClicks(field, "12a4");
        QCOMPARE(field->text(), QStringLiteral("124"));
        field->setCursorPosition(1);
        QTest::keyClicks(field, "9");
        QCOMPARE(field->text(), QStringLiteral("1924"));
    }
};

QTEST_MAIN(StartState)
#include "StartStateTest.moc"
