// info, read, save, diff and load against the simulated instrument: what is printed, what is on the wire,
// what is on disk, and that a file's problem or --dry-run writes nothing.
#include <fstream>
#include <sstream>

#include "config/files/ConfigFile.h"
#include "tests/k54ctl/CtlRig.h"
#include "tests/support/ScratchDir.h"

namespace k54::ctl::test {
namespace {

const std::string kReadVersion = "11 03 00 29 00 02";
const std::string kReadConfiguration = "11 03 00 00 00 27";

// Reads the file whole and in binary mode, so that the JSON text can be edited by string
// replacement and written back with no change to its line endings.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The factory configuration with some rows changed, as registers 0 - 38.
RegisterImage factoryWith(std::initializer_list<std::pair<int, int32_t>> changes) {
    // Works on a copy of the template, so every image starts from the factory value of each row
    // whatever the template's own values are. A change names a row by its index, and at() throws
    // on an index outside the table instead of writing past it. For example, {row::Us1, 500} sets
    // that row to 500, which read prints as 50.0 Ом.
    ParamTable rows = kParamTemplate;
    for (ParamRow& row : rows) row.value = row.factoryValue;
    for (const auto& [r, value] : changes) rows.at(static_cast<std::size_t>(r)).value = value;
    return registerImage(rows, false);
}

class Configuration : public CtlTest {
protected:
    // Registers 0 - 38 of the instrument set to the image (before the next request it serves).
    void holdInInstrument(const RegisterImage& image) {
        // Sends one simulator control per register, for k from 0 through kConfigRegisterCount - 1,
        // so every configuration register is overwritten, not only the rows that differ from the
        // factory.
        for (int k = 0; k < kConfigRegisterCount; ++k)
            sim.control("set " + std::to_string(k) + " " + std::to_string(image.at(static_cast<std::size_t>(k))));
    }

    std::filesystem::path writeFile(const std::string& name, const RegisterImage& image) {
        const auto path = file(name);
        // The firmware and time are fixed, so every file written here claims firmware 1.90.0013.
        // The save gives back an optional error that is empty on success, and the path is returned
        // even when the save fails.
        EXPECT_FALSE(saveConfigurationFile(path, {"1.90.0013", "2026-03-14T09:30:00", image}).has_value());
        return path;
    }

    // Lies inside the scratch folder and does not exist until a load makes a backup, so the tests
    // below can check its absence to prove that nothing was backed up.
    std::filesystem::path backups() const { return file("backups"); }
};

TEST_F(Configuration, InfoChecksTheFirmwareAsTheWindowDoes) {
    // info asks for the firmware version alone, which is one read, as the trace check below shows.
    const Result accepted = onLine({"info"});
    EXPECT_EQ(accepted.status, 0);
    EXPECT_TRUE(
        holds(accepted.out, "model     КЭР-5400-02(03)\nfirmware  1.90.0013\naddress   17\nspeed     9600 baud\n"));
    EXPECT_TRUE(holds(accepted.out, "port      COM4 (" + sim.linkPath().string() + " -> "));
    EXPECT_EQ(sim.requestsFrom(), std::vector<std::string>{kReadVersion});

    // A firmware older than 1.90.0013 is refused with status 1 and prints nothing on standard
    // output.
    sim.control("firmware 1.90.0012");
    const Result old = onLine({"info"});
    EXPECT_EQ(old.status, 1);
    EXPECT_EQ(old.out, "");
    EXPECT_TRUE(holds(old.err, "has firmware 1.90.0012, older than 1.90.0013"));

    // A major part of 0 counts as no version at all, and read stops after the version request just
    // as info does.
    sim.control("firmware 0.90.0013");
    const Result none = onLine({"read"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(holds(none.err, "reports no firmware version (V1 = 0): it is no КЭР-5400-02(03)"));
    EXPECT_EQ(sim.requestsFrom().back(), kReadVersion);  // nothing read after a refused version
}

TEST_F(Configuration, ReadShowsEveryParameterButThePasswordWithItsUnitOrItem) {
    // Register values are tenths of the shown value. Us1 at 850 prints as 85.0 Ом, and the
    // password set here must not appear anywhere in the output.
    holdInInstrument(factoryWith({{row::Us1, 850}, {row::Psw, 1234}}));
    // Taken after holdInInstrument, so the requests counted from here are only those of the read
    // command.
    const std::size_t mark = traceMark();
    const Result result = onLine({"read"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(sim.requestsFrom(mark), (std::vector<std::string>{kReadVersion, kReadConfiguration}));
    EXPECT_TRUE(holds(result.out, "US_1             Уставка 1 (US_1)                        85.0   Ом\n"));
    EXPECT_TRUE(
        holds(result.out,
              "dAt              Тип датчика (dAt)                       22     «Сопротивление 0...320 Ом (R)»\n"));
    // read prints one line per parameter except the password, so there are kParamCount - 1
    // newlines.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), kParamCount - 1);
    EXPECT_EQ(result.out.find("password"), std::string::npos);
}

TEST_F(Configuration, ReadAsJsonIsTheConfigurationFileAndSaveWritesIt) {
    // The password is set to 77 but is left out of both the JSON and the saved file, so both are
    // compared with withoutPassword(held).
    const RegisterImage held = factoryWith({{row::Mod, 11}, {row::Dph, 12000}, {row::Us2, 10500}, {row::Psw, 77}});
    holdInInstrument(held);
    const Result json = onLine({"read", "--json"});
    EXPECT_EQ(json.status, 0);
    // The --json output is parsed by the same reader as a configuration file, so it has to be a
    // complete file in its own right.
    const LoadedConfiguration fromJson = readConfigurationText(json.out);
    ASSERT_TRUE(fromJson.configuration.has_value());
    EXPECT_EQ(fromJson.configuration->registers, withoutPassword(held));
    EXPECT_EQ(fromJson.configuration->firmware, "1.90.0013");

    const Result saved = onLine({"save", file("plant.json").string()});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out,
              "saved the configuration of address 17 (firmware 1.90.0013) to " + file("plant.json").string() + "\n");
    const LoadedConfiguration fromFile = loadConfigurationFile(file("plant.json"));
    ASSERT_TRUE(fromFile.configuration.has_value());
    EXPECT_EQ(fromFile.configuration->registers, withoutPassword(held));
}

TEST_F(Configuration, ASaveThatCannotBeWrittenIsAFileErrorAndLeavesNoFile) {
    // The parent folder is never created, so the write fails. That is a file error, status 2, and
    // no partial file may be left behind.
    const auto path = file("missing-folder") / "plant.json";
    const Result result = onLine({"save", path.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(holds(result.err, "cannot write " + path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// As load writes: the address, the speed and the protocol only with --with-address; without it, each
// that differs is a note, not a difference.
TEST_F(Configuration, DiffListsWhatDiffersWithTheUnitsOfEachSide) {
    // The file is at address 12 while the instrument is at the factory address 1. Without
    // --with-address that difference goes to standard error as a note and does not count as a
    // difference.
    const auto path =
        writeFile("plant.json", factoryWith({{row::Rng, 2}, {row::Us1, 500}, {row::Us2, 900}, {row::Adr, 12}}));
    holdInInstrument(factoryWith({}));
    const Result result = onLine({"diff", path.string()});
    EXPECT_EQ(result.status, 1) << result.err;  // as diff(1): 1 for a difference
    // The units follow each side's own C_HS. The file's range is 2, so its setpoints print bare,
    // while the instrument's range is 0, so they print in Ом. Us1 500 in the file reads as 50.0.
    EXPECT_EQ(result.out,
              "C_HS  Диапазон преобразования (C_HS)  file 2 «Условный полный»  instrument 0 «Входной полный»\n"
              "US_1  Уставка 1 (US_1)                file 50.0                 instrument 64.0 Ом\n"
              "US_2  Уставка 2 (US_2)                file 90.0                 instrument 256.0 Ом\n");
    EXPECT_EQ(result.err,
              "k54ctl: note: address differs (file 12, instrument 1); not compared without --with-address\n");
    // With --with-address the address becomes a listed difference, and the note disappears.
    const Result withAddress = onLine({"diff", path.string(), "--with-address"});
    EXPECT_EQ(withAddress.status, 1);
    EXPECT_TRUE(
        holds(withAddress.out, "address  Адрес                           file 12                   instrument 1\n"));
    EXPECT_EQ(withAddress.err, "");

    // The instrument now holds the file's values, address included, but a different password. diff
    // never compares the password, so the result is status 0.
    holdInInstrument(factoryWith({{row::Rng, 2}, {row::Us1, 500}, {row::Us2, 900}, {row::Adr, 12}, {row::Psw, 99}}));
    const Result same = onLine({"diff", path.string()});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "no differences: the instrument holds the configuration of " + path.string() + "\n");
}

// A clone: one instrument's file loaded into another at its own address, then proved by diff's status.
TEST_F(Configuration, ACloneLoadedWithoutItsAddressIsProvedByDiff) {
    // The load keeps the instrument's own address 1 and ignores the file's address 3 and speed 1.
    // So diff agrees without --with-address and disagrees with it.
    const auto path = writeFile("master.json", factoryWith({{row::Us1, 500}, {row::Adr, 3}, {row::Spd, 1}}));
    holdInInstrument(factoryWith({}));
    ASSERT_EQ(onLine({"load", path.string(), "--backup-dir", backups().string()}).status, 0);
    EXPECT_EQ(onLine({"diff", path.string()}).status, 0);
    EXPECT_EQ(onLine({"diff", path.string(), "--with-address"}).status, 1);
}

// Two files, without an instrument: nothing is sent, and the status is diff(1)'s.
TEST_F(Configuration, TwoFilesAreComparedWithoutTheInstrument) {
    // Every file shares base's Us1 of 500. Each case then changes one thing: nothing, the address,
    // the value of US_1, or the kind of file.
    const auto base = writeFile("a.json", factoryWith({{row::Us1, 500}}));
    writeFile("same.json", factoryWith({{row::Us1, 500}}));
    writeFile("other-address.json", factoryWith({{row::Us1, 500}, {row::Adr, 9}}));
    writeFile("differs.json", factoryWith({{row::Us1, 600}}));
    std::ofstream(file("notes.txt")) << "not a configuration\n";
    struct Case {
        std::string second;
        std::vector<std::string> options;
        int status;
        std::string out;
    };
    // An empty expected output always passes holds, so for those cases only the status is checked.
    // With two files, each side is labelled by its path instead of "file" and "instrument".
    const std::vector<Case> cases{
        {"same.json",
         {},
         0,
         "no differences: " + base.string() + " and " + file("same.json").string() + " hold the same configuration\n"},
        {"other-address.json", {}, 0, ""},
        {"other-address.json", {"--with-address"}, 1, "address  Адрес  " + base.string() + " 1  "},
        {"differs.json", {}, 1, "US_1  Уставка 1 (US_1)  " + base.string() + " 50.0 Ом  "},
        {"notes.txt", {}, 2, ""},
        {"absent.json", {}, 2, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"diff", base.string(), file(c.second).string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // Uses run, not onLine, so no port options are given and the command must not touch the
        // line at all.
        const Result result = run(args);
        EXPECT_EQ(result.status, c.status) << c.second << "\n" << result.err;
        EXPECT_TRUE(holds(result.out, c.out)) << c.second;
    }
    // Both sides cannot come from standard input, so this is trouble, status 2.
    EXPECT_EQ(run({"diff", "-", "-"}).status, 2);
    EXPECT_TRUE(sim.requestsFrom().empty());
}

// A file that would not load still says what it holds, and is compared entry by entry; a file that is
// no configuration file, or an instrument that does not answer, is trouble (2), not a difference.
TEST_F(Configuration, DiffComparesAFileThatWouldNotLoadAndTellsTroubleFromADifference) {
    std::string text = fileText(writeFile("good.json", factoryWith({})));
    const std::string dpHi = "\"DpHi\": {\"value\": 320.0";
    // Sets DpHi outside -50.0 ... 2500.0 in the text only. The file still reads, but it would not
    // load.
    text.replace(text.find(dpHi), dpHi.size(), "\"DpHi\": {\"value\": 5000.0");
    std::ofstream(file("bad.json")) << text;
    holdInInstrument(factoryWith({}));
    const Result outside = onLine({"diff", file("bad.json").string()});
    EXPECT_EQ(outside.status, 1) << outside.err;
    EXPECT_EQ(outside.out, "DpHi  Максимум диапазона (DpHi)  file 5000.0 Ом  instrument 320.0 Ом\n");
    EXPECT_EQ(outside.err, "k54ctl: " + file("bad.json").string() +
                               ": DpHi: 5000.0 is outside -50.0 ... 2500.0 (the file would not load)\n");
    // A register value of 50000 reads as 5000.0, which matches the file. An out-of-range file that
    // matches the instrument gives status 0.
    holdInInstrument(factoryWith({{row::Dph, 50000}}));
    EXPECT_EQ(onLine({"diff", file("bad.json").string()}).status, 0);

    std::ofstream(file("notes.txt")) << "plant 7: DpHi 320\n";
    std::ofstream(file("other.json")) << "{\"format\": \"something else\", \"version\": 1}\n";
    // A file that is not a configuration, whether unreadable or of a different format, is refused
    // before any request is sent. This mark proves that.
    const std::size_t mark = traceMark();
    for (const std::string name : {"notes.txt", "other.json", "absent.json"}) {
        const Result trouble = onLine({"diff", file(name).string()});
        EXPECT_EQ(trouble.status, 2) << name;
        EXPECT_EQ(trouble.out, "") << name;
        EXPECT_TRUE(holds(trouble.err, "k54ctl: " + file(name).string() + ": ")) << name;
    }
    EXPECT_TRUE(sim.requestsFrom(mark).empty());

    // A silent instrument is trouble, status 2, and is not reported as a difference.
    sim.control("fault silent");
    const Result silent = onLine({"diff", file("good.json").string()});
    EXPECT_EQ(silent.status, 2);
    EXPECT_TRUE(holds(silent.err, "no reply (time-out)"));
}

// As the window leaves it: setpoint 2 entered as 1000.5 just above setpoint 1 of 1000.0 ends equal to it.
TEST_F(Configuration, AFileJustSavedFromTheInstrumentIsTheSame) {
    holdInInstrument(
        factoryWith({{row::Mod, 14}, {row::Rng, 1}, {row::Dph, 20000}, {row::Us1, 10000}, {row::Us2, 15000}}));
    // Whole units from 1000 upward, so 1000.5 is stored as 1000.0, equal to US_1. The saved file
    // has to accept that value without a note saying it would not load.
    ASSERT_EQ(onLine({"set", "US_2=1000.5"}).out, "US_2 = 1000.0 °C (from 1000 on in whole units)\n");
    for (const std::string name : {"factory.json", "plant.json"}) {
        // Only the first pass puts the factory image back before saving. Each saved file must then
        // diff clean with an empty standard error.
        if (name == "factory.json") holdInInstrument(factoryWith({}));
        const auto path = file(name);
        const Result saved = onLine({"save", path.string()});
        ASSERT_EQ(saved.status, 0) << saved.err;
        EXPECT_EQ(saved.err, "");  // no note that it would not load
        const Result result = onLine({"diff", path.string()});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "no differences: the instrument holds the configuration of " + path.string() + "\n");
        EXPECT_EQ(result.err, "");
    }
}

// "-": the file on standard output alone (the rest on standard error), or from standard input.
TEST_F(Configuration, AFileThroughStandardOutputAndInput) {
    const RegisterImage held = factoryWith({{row::Us1, 500}, {row::Psw, 77}});
    holdInInstrument(held);
    // With "-" the JSON alone goes to standard output and the "saved" message moves to standard
    // error, so the output parses as a file. No file named "-" is created.
    const Result saved = onLine({"save", "-"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, "saved the configuration of address 17 (firmware 1.90.0013) to standard output\n");
    const LoadedConfiguration fromOutput = readConfigurationText(saved.out);
    ASSERT_TRUE(fromOutput.configuration) << saved.out;
    EXPECT_EQ(fromOutput.configuration->registers, withoutPassword(held));
    EXPECT_TRUE(saved.out.starts_with("{\n") && saved.out.ends_with("}\n")) << saved.out;
    EXPECT_FALSE(std::filesystem::exists(file("-")));

    // Feeds the saved JSON to the console's readLine, one line per answer. readLine uses up the
    // answers, so they are cleared and refilled before each command that reads standard input.
    const auto asInput = [&] {
        answers.clear();
        std::istringstream lines(saved.out);
        for (std::string line; std::getline(lines, line);) answers.push_back(line);
    };
    holdInInstrument(factoryWith({}));
    asInput();
    const Result differs = onLine({"diff", "-"});
    EXPECT_EQ(differs.status, 1);
    EXPECT_TRUE(holds(differs.out, "US_1  Уставка 1 (US_1)  file 50.0 Ом  instrument 64.0 Ом\n"));
    // The load writes only US_1, the one value that differs from the factory image now held.
    asInput();
    const Result loaded = onLine({"load", "-", "--backup-dir", backups().string()});
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_TRUE(holds(loaded.out, "written and read back: US_1\n"));
    asInput();
    EXPECT_EQ(onLine({"diff", "-"}).out, "no differences: the instrument holds the configuration of standard input\n");

    answers = {"{\"format\": \"k54-configuration\","};
    const std::size_t mark = traceMark();
    const Result cut = onLine({"load", "-", "--backup-dir", backups().string()});
    EXPECT_EQ(cut.status, 2);
    EXPECT_TRUE(holds(cut.err, "k54ctl: standard input: line 2, column 1: not JSON: "));
    EXPECT_TRUE(holds(cut.err, "k54ctl: standard input is refused: nothing written\n"));
    EXPECT_TRUE(sim.requestsFrom(mark).empty());
}

TEST_F(Configuration, ADryRunShowsTheChangesAndWritesNothingAnywhere) {
    const auto path = writeFile("plant.json", factoryWith({{row::Us1, 500}, {row::Adr, 12}}));
    holdInInstrument(factoryWith({}));
    const std::size_t mark = traceMark();
    // A dry run lists both changes. The address is shown as kept, because --with-address was not
    // given, and it is not counted among the parameters that would be written.
    const Result result = onLine({"load", path.string(), "--dry-run", "--backup-dir", backups().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "US_1  Уставка 1 (US_1)  64.0 Ом  ->  50.0 Ом\n"
              "address  Адрес  1  ->  12  (kept: only with --with-address)\n"
              "1 parameter would be written; nothing written (--dry-run)\n");
    // Neither a write nor a backup folder may result from a dry run.
    EXPECT_TRUE(writesFrom(mark).empty());
    EXPECT_FALSE(std::filesystem::exists(backups()));
}

TEST_F(Configuration, LoadBacksUpWritesOnlyWhatDiffersAndReadsItBack) {
    // The two differing rows are written in two forms: function 6 for a single register, and
    // function 16 for US_1's pair of registers. 0x1F4 is 500. The address 12 is not written.
    const auto path = writeFile("plant.json", factoryWith({{row::Brn, 0}, {row::Us1, 500}, {row::Adr, 12}}));
    holdInInstrument(factoryWith({}));
    const std::size_t mark = traceMark();
    const Result result = onLine({"load", path.string(), "--backup-dir", backups().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto backupFiles = k54::test::filesIn(backups());
    ASSERT_EQ(backupFiles.size(), 1u);
    EXPECT_EQ(result.out, "backup: " + backupFiles.front().string() + "\nwritten and read back: CutE, US_1\n");
    EXPECT_EQ(writesFrom(mark), (std::vector<std::string>{"11 06 00 03 00 00", "11 10 00 1F 00 02 04 00 00 01 F4"}));
    // After writing, the whole configuration is read back, and that read is the last request.
    EXPECT_EQ(sim.requestsFrom(mark).back(), kReadConfiguration);
    // The backup holds the instrument as it was before the load, which is the factory image.
    EXPECT_EQ(loadConfigurationFile(backupFiles.front()).configuration->registers, factoryWith({}));
    // A second load finds nothing that differs, so it writes nothing.
    EXPECT_EQ(onLine({"load", path.string(), "--backup-dir", backups().string()}).out,
              "the instrument already holds this configuration: nothing written\n");
}

TEST_F(Configuration, LoadWithTheAddressWritesAddressAndSpeedLastInOneRequest) {
    const auto path = writeFile("plant.json", factoryWith({{row::Us1, 500}, {row::Adr, 12}, {row::Spd, 2}}));
    holdInInstrument(factoryWith({}));
    const std::size_t mark = traceMark();
    const Result result = onLine({"load", path.string(), "--with-address", "--backup-dir", backups().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // The address 12 (0x0C) and speed 2 go together in one function 16 request, and that request
    // comes after every other write. Neither is read back, because the instrument may already
    // answer at its new settings.
    EXPECT_EQ(writesFrom(mark).back(), "11 10 00 15 00 02 04 00 0C 00 02");
    EXPECT_TRUE(holds(result.out, "written and read back: US_1\nwritten last, not read back: address, speed\n"));
    EXPECT_TRUE(holds(result.out, "the instrument answers at address 12, 9600 baud once it takes the new settings\n"));
}

TEST_F(Configuration, AFileWithAProblemIsRefusedBeforeTheLineIsTouched) {
    std::string text = fileText(writeFile("good.json", factoryWith({})));
    const std::string dpHi = "\"DpHi\": {\"value\": 320.0";
    text.replace(text.find(dpHi), dpHi.size(), "\"DpHi\": {\"value\": 5000.0");
    std::ofstream(file("bad.json")) << text;
    // DpHi out of range refuses the whole file. Neither refused load sends a single request or
    // makes the backup folder.
    const Result result = onLine({"load", file("bad.json").string(), "--backup-dir", backups().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(holds(result.err, "bad.json: DpHi: 5000.0 is outside -50.0 ... 2500.0\n"));
    EXPECT_TRUE(holds(result.err, "is refused: nothing written"));
    const Result missing = onLine({"load", file("absent.json").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(holds(missing.err, "absent.json: cannot be read: "));
    EXPECT_TRUE(sim.requestsFrom().empty());
    EXPECT_FALSE(std::filesystem::exists(backups()));
}

// What a factory-fresh instrument holds after a new range mode (the setpoints recomputed in the window
// but not sent): US_2 = 256.0 beyond the scaled range. An instrument holds it, so it loads back, but
// only when asked for with --as-is; diff only notes it.
TEST_F(Configuration, ValuesThatBreakARelationTheWindowKeepsLoadOnlyAsIs) {
    // With range 2 and the factory US_2 of 256.0, the value breaks the 64.1 ... 100.0 bound of the
    // scaled range.
    const auto path = writeFile("plant.json", factoryWith({{row::Rng, 2}}));
    holdInInstrument(factoryWith({}));
    const std::string breach = "plant.json: US_2: 256.0 is outside 64.1 ... 100.0 (a relation the window keeps";
    const Result refused = onLine({"load", path.string(), "--backup-dir", backups().string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(holds(refused.err, breach)) << refused.err;
    EXPECT_TRUE(holds(refused.err, "is refused: nothing written. To write these values as they are, give --as-is."));
    EXPECT_TRUE(sim.requestsFrom().empty());

    // A breach alone is no trouble: the file is compared as any other, its breach a note.
    const Result diff = onLine({"diff", path.string()});
    EXPECT_EQ(diff.status, 1) << diff.err;
    EXPECT_EQ(diff.out,
              "C_HS  Диапазон преобразования (C_HS)  file 2 «Условный полный»  instrument 0 «Входной полный»\n");
    EXPECT_TRUE(holds(diff.err, "k54ctl: note: " + path.string() + ": US_2: 256.0 is outside")) << diff.err;
    // Calls operator bool() explicitly to turn the AssertionResult from holds into a plain bool
    // for EXPECT_FALSE.
    EXPECT_FALSE(holds(diff.err, "would not load").operator bool()) << diff.err;

    const std::size_t mark = traceMark();
    // --as-is accepts the breach. Only register 5, C_HS, differs from the instrument, so a single
    // function 6 write is sent.
    const Result taken = onLine({"load", path.string(), "--as-is", "--backup-dir", backups().string()});
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(writesFrom(mark), (std::vector<std::string>{"11 06 00 05 00 02"}));
    const Result same = onLine({"diff", path.string()});
    EXPECT_EQ(same.status, 0) << same.err;
    // Once the instrument holds the file, diff gives status 0 but still notes the breach.
    EXPECT_TRUE(holds(same.err, "k54ctl: note: " + path.string() + ": US_2: 256.0 is outside")) << same.err;
}

TEST_F(Configuration, ALoadThatTheInstrumentRefusesSaysWhatWasAndWasNotWritten) {
    const auto path = writeFile("plant.json", factoryWith({{row::Brn, 0}, {row::Us1, 500}}));
    holdInInstrument(factoryWith({}));
    // The fourth request goes unanswered, so CutE is sent but gets no reply. The backup was
    // already made, and US_1 is never sent.
    sim.control("fault drop-every=4");  // version, configuration, firmware (backup), then the first write
    const Result result = onLine({"load", path.string(), "--backup-dir", backups().string()});
    // A write with no answer is status 1. It is reported as a failure of the instrument, not as
    // trouble with the file.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(holds(result.out, "backup: "));
    EXPECT_TRUE(holds(result.err, "writing CutE: no reply (time-out) from address 17 at 9600 baud on COM4"));
    EXPECT_TRUE(
        holds(result.err, "written: none; sent, no reply: CutE (may or may not be applied); not written: US_1"));
}

}  // namespace
}  // namespace k54::ctl::test

namespace k54::ctl::test {
namespace {

// load --strict: nothing written when a value of the file would be ignored: its address without
// --with-address, or a parameter whose register image the reader set aside.
TEST_F(Configuration, AStrictLoadRefusesAFileWhoseValuesWouldBeIgnored) {
    holdInInstrument(factoryWith({}));
    // The file's address of 12 would be ignored without --with-address.
    const auto other = writeFile("other.json", factoryWith({{row::Us1, 500}, {row::Adr, 12}}));
    std::string text = fileText(writeFile("edited.json", factoryWith({})));
    const std::string us1 = "\"US_1\": {\"value\": 64.0";
    // Only the JSON value of US_1 is edited, and the file's register image is left at the factory
    // value. The reader then sets that register image aside, which --strict refuses.
    text.replace(text.find(us1), us1.size(), "\"US_1\": {\"value\": 50.0");
    std::ofstream(file("edited.json")) << text;
    // Differs from the instrument only in US_1, so a strict load succeeds and writes.
    const auto same = writeFile("same.json", factoryWith({{row::Us1, 500}}));
    struct Case {
        std::string file;
        int status;
        std::string said;
    };
    const std::vector<Case> cases{
        {other.string(), 2,
         "k54ctl: --strict: address is 12 in the file, 1 in the instrument, and is not written "
         "without --with-address\nk54ctl: nothing written\n"},
        {file("edited.json").string(), 2, "k54ctl: --strict: " + file("edited.json").string() + ": US_1: "},
        {same.string(), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t mark = traceMark();
        const Result result = onLine({"load", c.file, "--strict", "--backup-dir", backups().string()});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_TRUE(holds(result.err, c.said));
        // A refused case sends no write, and the accepted case writes US_1.
        EXPECT_EQ(writesFrom(mark).empty(), c.status != 0);
    }
    // Without --strict the edited file loads, its parameter's value taken.
    holdInInstrument(factoryWith({}));
    EXPECT_EQ(onLine({"load", file("edited.json").string(), "--backup-dir", backups().string()}).status, 0);
}

}  // namespace
}  // namespace k54::ctl::test
