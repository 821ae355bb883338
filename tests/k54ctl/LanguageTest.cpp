// k54ctl --lang ru: the text for people in Russian, the prose of set and diff and the errors alike; what
// programs read (the keys, the values, --json) as it is in English.
#include <nlohmann/json.hpp>

#include "config/files/ConfigFile.h"
#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

using Language = CtlTest;

// The save case writes saved.json, which the diff case then compares with the instrument, so the
// first two cases must stay in this order.
TEST_F(Language, TheTextForPeopleIsRussianWithLangRu) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;  // a part of each ("" nothing asked of it)
    };
    const std::string saved = file("saved.json").string();
    const std::vector<Case> cases{
        {{"save", saved}, 0, "конфигурация адреса 17 (микропрограмма 1.90.0013) сохранена в " + saved, ""},
        {{"diff", saved}, 0, "различий нет: прибор хранит конфигурацию из " + saved + "\n", ""},
        {{"set", "UF=3"}, 0, "UF = 3 «3» (без изменений: ничего не записано)\n", ""},
        {{"set", "--dry-run", "US_2=5000", "address=20"}, 0, "address = 20 (записывается последним)\n", ""},
        {{"read"}, 0, "US_1 ", ""},  // the keys and labels as they are
        {{"set", "US_2=5000"},
         0,
         "US_2 = 320.0 Ом (5000 — вне 64.1 ... 320.0: взято ближайшее предельное значение)\n",
         ""},
        {{"set", "US_1=x"}, 2, "", "k54ctl: US_1=x: не число\n"},
        {{"set", "FOO=1"}, 2, "", "k54ctl: неизвестный ключ «FOO» (ключи перечисляет k54ctl read)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = c.args;
        // --lang ru goes after the command's own arguments, so the option parses in any position
        // after the command.
        args.insert(args.end(), {"--lang", "ru"});
        const Result result = onLine(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_TRUE(holds(result.out, c.out));
        EXPECT_TRUE(holds(result.err, c.err));
    }
    // The silent fault is set after the table so that the table's commands still get replies; the
    // Russian error carries the address, speed and port, and the English wording must not show up.
    sim.control("fault silent");
    const Result silent = onLine({"set", "UF=2", "--lang", "ru"});
    EXPECT_EQ(silent.status, 1);
    EXPECT_TRUE(holds(silent.err,
                      "k54ctl: чтение версии микропрограммы: нет ответа (истекло время ожидания) от адреса "
                      "17 на скорости 9600 бод на COM4. Проверьте, что у прибора этот адрес"));
    EXPECT_FALSE(holds(silent.err, "no reply"));
}

TEST_F(Language, JsonStaysAsItIsInEveryLanguage) {
    // With the instrument silent, info fails, so its JSON carries an error to compare across the
    // two languages.
    sim.control("fault silent");
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        const Result result = onLine({"info", "--json", "--lang", language});
        EXPECT_EQ(result.status, 1);
        // The whole standard output is parsed as one document; the error text there stays in
        // English whichever language is asked for.
        const auto parsed = nlohmann::json::parse(result.out);
        EXPECT_TRUE(
            holds(parsed["errors"][0]["text"].get<std::string>(), "reading the firmware version: no reply (time-out)"));
        EXPECT_EQ(parsed["errors"][0]["code"], "line");
        // Only the text for people on standard error follows --lang.
        EXPECT_EQ(holds(result.err, "нет ответа"), std::string(language) == "ru");
    }
}

TEST_F(Language, AnUnknownLanguageIsAUsageErrorBeforeAnythingIsSent) {
    // An unknown language, a missing value and the --lang=RU spelling must each fail as usage
    // errors.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "--lang", "de"}, {"info", "--lang"}, {"info", "--lang=RU"}}) {
        const std::size_t mark = traceMark();
        const Result result = onLine(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(holds(result.err, "k54ctl: --lang: "));
        // The simulated instrument must see no request after the mark, so the language is checked
        // before the port is used.
        EXPECT_TRUE(sim.requestsFrom(mark).empty());
    }
}

}  // namespace
}  // namespace k54::ctl::test
