// The program settings of ferbo.ini [Ovriga] and [Filter] as the main window reads them,
// and the enabling rules of its menus.
#include "FerboMenuRules.h"
#include "FerboOtherSettings.h"
#include "IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, where no ini file exists until the test writes to it.
class OtherSettings : public ::testing::Test {
protected:
    // Must stay declared before ini, whose initial value is built from this folder; members are
    // initialised in the order of declaration.
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("ferbo.ini"));
    Ferbo::TOtherSettings read(bool recording = false)
    {
        // The settings are read anew on each call, so a test can change a key and see the effect
        // at once. The function passed last stands in for the breed lookup: it knows "srb" alone
        // and answers any other stored value with an empty text.
        return Ferbo::ReadOtherSettings(ini, QStringLiteral("/data"), recording,
                                        [](const QString &stored) { return stored == QLatin1String("srb") ? QStringLiteral("01 SRB") : QString(); });
    }
};

TEST_F(OtherSettings, DefaultsOfAnEmptyFile)
{
    const Ferbo::TOtherSettings s = read();
    EXPECT_TRUE(s.Visafel);
    EXPECT_TRUE(s.Fargabort);
    EXPECT_TRUE(s.Fargareg);
    EXPECT_FALSE(s.Konfirmera);
    EXPECT_EQ(s.Inkalvn, 600);
    EXPECT_TRUE(s.Faderval);
    EXPECT_TRUE(s.Moderval);
    EXPECT_TRUE(s.MjkOverMo);
    EXPECT_FALSE(s.MjkOverDygn);
    EXPECT_FALSE(s.MjkOverHand);
    EXPECT_TRUE(s.BnrGen);
    // The default paths are built from the folder passed to the reader. Sending and export get the
    // folder itself, import a file within it.
    EXPECT_EQ(s.SandSokvag, QStringLiteral("/data"));
    EXPECT_EQ(s.ImpSokvag, QStringLiteral("/data/utfil.dat"));
    EXPECT_EQ(s.ExpSokvag, QStringLiteral("/data"));
    EXPECT_EQ(s.Tjmnr, QStringLiteral("9999"));
    EXPECT_EQ(s.HRas, QString());
    EXPECT_EQ(s.TabKeyCode(), 0);
    // In these samples the flags for dates start on and those for other fields start off.
    for (const char *on : {"FoedDate", "UtgDate", "InkDate", "TuDate", "RetDate", "IbDate", "TiDate", "RtiDate"})
        EXPECT_TRUE(s.KeepFlag(QLatin1String(on))) << on;
    for (const char *off : {"FoedKoen", "UtgMott", "InkLev", "IbAnteckn", "TiBes", "RtiKoen"})
        EXPECT_FALSE(s.KeepFlag(QLatin1String(off))) << off;
}

TEST_F(OtherSettings, StoredValuesTabKeyAndRetiredKey)
{
    // This object stays open while read() goes to the same file by its path, so each write must be
    // visible to the reader without closing first, and a key removed by the reader must be gone
    // here as well.
    IniFile file(ini);
    file.WriteString(QStringLiteral("Ovriga"), QStringLiteral("Foresla"), QStringLiteral("1"));
    file.WriteString(QStringLiteral("Ovriga"), QStringLiteral("BnrGen"), QStringLiteral("0"));
    file.WriteString(QStringLiteral("Ovriga"), QStringLiteral("Moderval"), QStringLiteral("0"));
    file.WriteString(QStringLiteral("Ovriga"), QStringLiteral("HRas"), QStringLiteral("srb"));
    // Only 1 and 2 stand for a key; 0 and values outside the range, such as 3 and -1, give 0, the
    // same as when nothing is stored.
    const struct {
        int stored, code;
    } keys[] = {{0, 0}, {1, 107}, {2, 13}, {3, 0}, {-1, 0}};
    for (const auto &k : keys) {
        file.WriteInteger(QStringLiteral("Ovriga"), QStringLiteral("TabKey"), k.stored);
        EXPECT_EQ(read().TabKeyCode(), k.code) << k.stored;
    }
    // Foresla was written above, and it is the reads in the loop that have removed it: reading the
    // settings also changes the file.
    EXPECT_FALSE(file.ValueExists(QStringLiteral("Ovriga"), QStringLiteral("Foresla")));
    EXPECT_FALSE(read().BnrGen);
    EXPECT_TRUE(read(true).BnrGen); // a herd in a recording scheme always numbers
    EXPECT_FALSE(read().Moderval);
    EXPECT_EQ(read().HRas, QStringLiteral("01 SRB"));
    // A stored breed that the lookup doesn't know comes out empty; the stored text isn't passed
    // on.
    file.WriteString(QStringLiteral("Ovriga"), QStringLiteral("HRas"), QStringLiteral("okänd"));
    EXPECT_EQ(read().HRas, QString());
}

TEST_F(OtherSettings, JournalFilter)
{
    // With no limits stored the filter is empty, not a condition that is always true.
    EXPECT_EQ(Ferbo::ReadJournalFilter(ini), QString());
    IniFile file(ini);
    file.WriteString(QStringLiteral("Filter"), QStringLiteral("Datelow"), QStringLiteral("2024-01-01"));
    file.WriteString(QStringLiteral("Filter"), QStringLiteral("Numhigh"), QStringLiteral("040"));
    // A limit that isn't stored leaves no trace in the condition. Dates stand in quotes, while
    // numbers are converted first, so "040" becomes a bare 40.
    EXPECT_EQ(Ferbo::ReadJournalFilter(ini), QStringLiteral("DAHAND >= '2024-01-01' AND IDNRSIDA <= 40"));
    file.WriteString(QStringLiteral("Filter"), QStringLiteral("Datehigh"), QStringLiteral("2024-12-31"));
    file.WriteString(QStringLiteral("Filter"), QStringLiteral("Numlow"), QStringLiteral("x"));
    // The order is fixed, dates before numbers and low before high, although Numhigh was written
    // before Datehigh. An unreadable number isn't dropped: "x" becomes -1 and stays as a lower
    // limit.
    EXPECT_EQ(Ferbo::ReadJournalFilter(ini), QStringLiteral("DAHAND >= '2024-01-01' AND DAHAND <= '2024-12-31' AND "
                                                            "IDNRSIDA >= -1 AND IDNRSIDA <= 40"));
}

TEST(FerboMenus, EnablingByState)
{
    const QStringList herdItems{"FileBesUppItem", "FileBackupCurrentItem", "FilePrintItem", "RegRegJournalItem",
                                "RegGrpItem", "InstNummerserierItem", "ExportBtn"};
    const QStringList commonItems{"FileNyBesItem", "FileBackupCommonItem", "FileBackupAllItem", "FileRestoreCurrentItem"};
    const struct {
        const char *name;
        // The first three flags build on each other: the common items need the first, choosing a
        // herd the first two, and the herd items all three. With {true, true, false, ...} a herd
        // can thus be chosen but not worked with. The last three flags each steer one group,
        // windows, navigation and modules, whatever the others say.
        TFerboMenuState state;
        bool herd, common, choose, windows, navigation, modules;
    } cases[] = {
        {"no herd yet", {true, false, false, false, false, true}, false, true, false, false, false, true},
        {"herd open", {true, true, true, false, false, true}, true, true, true, false, false, true},
        {"herd set, database missing", {true, true, false, false, false, true}, false, true, true, false, false, true},
        {"common database outdated", {false, true, true, true, true, true}, false, false, false, true, true, true},
        {"messages off", {true, true, true, true, false, false}, true, true, true, true, false, false},
    };
    for (const auto &c : cases) {
        // A name absent from the map makes at() throw, so an item dropped from the rules fails the
        // test instead of counting as disabled.
        const std::map<QString, bool> on = FerboMenuEnabling(c.state);
        for (const QString &item : herdItems) EXPECT_EQ(on.at(item), c.herd) << c.name << " " << item.toStdString();
        for (const QString &item : commonItems) EXPECT_EQ(on.at(item), c.common) << c.name << " " << item.toStdString();
        EXPECT_EQ(on.at(QStringLiteral("FileBesValItem")), c.choose) << c.name;
        EXPECT_EQ(on.at(QStringLiteral("FileTabortBesItem")), c.choose) << c.name;
        EXPECT_EQ(on.at(QStringLiteral("FileCloseAllItem")), c.windows) << c.name;
        EXPECT_EQ(on.at(QStringLiteral("WindowCascadeItem")), c.windows) << c.name;
        // The background panel goes the other way: it is on just when the window items are off.
        EXPECT_EQ(on.at(QStringLiteral("PanelBackground")), !c.windows) << c.name;
        EXPECT_EQ(on.at(QStringLiteral("EditFindItem")), c.navigation) << c.name;
        EXPECT_EQ(on.at(QStringLiteral("EditLastItem")), c.navigation) << c.name;
        EXPECT_EQ(on.at(QStringLiteral("ModuleDravellItem")), c.modules) << c.name;
        // Restoring the common data is always possible, so a broken common database can be mended.
        EXPECT_EQ(on.count(QStringLiteral("FileRestoreCommonItem")), 0u) << c.name;
    }
}

} // namespace
