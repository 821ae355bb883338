// The window in English: every described text has its English in the catalog, the window built with the
// English catalog installed holds those texts and every one fits its control; Qt's own texts follow the
// language chosen.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/WindowLayout.h"
#include "app/qt/Translation.h"
#include "base/Catalog.h"
#include "tests/app/qt/TextFit.h"
#include "tests/app/qt/WindowRig.h"
#include "tests/support/ScratchDir.h"

using namespace k54;

namespace {

// The described texts are Russian: a text with no Cyrillic letter (a number, a name) is never translated.
bool isRussian(std::string_view text) {
    return std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0xD0 || byte == 0xD1;
    });
}

QString english(std::string_view text) {
    const std::string_view shown = translated(Language::English, text);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

// Every text the layout gives a control: caption or design text, list items, hint.
std::vector<std::string> describedTexts(const ControlSpec& control) {
    std::vector<std::string> texts{control.text, control.hint};
    if (control.name != "Com_B")
        texts.insert(texts.end(), control.items.begin(), control.items.end());  // ports, replaced
    std::erase_if(texts, [](const std::string& text) { return !isRussian(text); });
    return texts;
}

}  // namespace

class EnglishWindow : public QObject {
    Q_OBJECT
    test::ScratchDir portsDir_{"k54-qt-ports"};
    std::vector<std::unique_ptr<QTranslator>> catalogs_;
    std::unique_ptr<test::QtWindowRig> rig_;

    void speak(Language language) {
        for (const auto& catalog : catalogs_) QCoreApplication::removeTranslator(catalog.get());
        catalogs_ = installCatalogs(language);
    }

private slots:
    void init() {
        speak(Language::English);
        rig_ = std::make_unique<test::QtWindowRig>(portsDir_.path());
        QVERIFY(QTest::qWaitForWindowExposed(&rig_->window));
    }
    void cleanup() { rig_.reset(); }

    // Qt's reading of the catalog (the window's) gives what the Qt-free programs' reading gives.
    void everyDescribedTextHasItsEnglish() {
        QStringList missing;
        std::vector<std::string> texts{std::string(kWindowCaption)};
        for (const ControlSpec& control : windowLayout())
            for (const std::string& text : describedTexts(control)) texts.push_back(text);
        for (const std::string& text : texts) {
            const QString source = QString::fromStdString(text);
            if (!hasTranslation(Language::English, text))
                missing << QStringLiteral("no English for «%1»").arg(source);
            else if (shownText(text) != english(text))
                missing << QStringLiteral("Qt reads «%1» as «%2»").arg(source, shownText(text));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    void theWindowHoldsTheEnglishTextsWhole() {
        QCOMPARE(rig_->window.windowTitle(), english(kWindowCaption));
        QStringList wrong;
        for (const ControlSpec& control : windowLayout()) {
            QWidget* w = rig_->widget<QWidget>(control.name.c_str());
            if (w == nullptr || !isRussian(control.text)) continue;
            QString shown;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                shown = button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                shown = group->title();
            else if (auto* label = qobject_cast<QLabel*>(w); label && control.isLabel)
                shown = label->text();  // a parameter's caption (other labels show values from the start)
            else if (control.kind == ControlKind::Page) {
                auto* pages = rig_->widget<QTabWidget>("PageControl_Ker5400_2");
                shown = pages->tabText(pages->indexOf(w));
            } else
                continue;
            if (shown != english(control.text))
                wrong << QStringLiteral("%1: «%2», not «%3»")
                             .arg(QString::fromStdString(control.name), shown, english(control.text));
        }
        auto* types = rig_->widget<QComboBox>("Mod_B");
        QCOMPARE(types->itemText(22), english("Сопротивление 0...320 Ом (R)"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        const QStringList cut = test::cutTexts(rig_->window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // The question box's buttons speak the chosen language, from Qt's own catalogs.
    void qtsOwnTextsFollowTheLanguage() {
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Yes"));
        speak(Language::Russian);
        QMessageBox russian(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(russian.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
        QCOMPARE(shownText("Подключить"), QStringLiteral("Подключить"));  // the source, untranslated
    }
};

QTEST_MAIN(EnglishWindow)
#include "EnglishWindowTest.moc"
