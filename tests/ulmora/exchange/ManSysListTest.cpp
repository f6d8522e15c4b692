// The management-system list copied from mansysin.xml into the common database.
#include "DmXmlManSys.h"
#include "UlmoraTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Ulmora;

namespace {

// Checks how the management-system list travels from an XML file into um_mansys and um_specddnr of
// the common database. One test uses TDMXMLInst directly, where LoadXmlFile must fill the rows
// before CopyToDatabase can write them; others go through ImportManSysList, which does both and
// reports the outcome in a message box. The helpers read and write the common database, so a test
// can prepare old rows and compare them after the copy.
class ManSysList : public UlmoraHerdFixture {
protected:
    QVariant common(const QString &sql, const QVariantList &values = {})
    {
        return SqliteDb::selectValue(suite.db->CommonConnection(), sql, values);
    }
    void commonExec(const QString &sql, const QVariantList &values = {})
    {
        SqliteDb::exec(suite.db->CommonConnection(), sql, values);
    }
};

TEST_F(ManSysList, InsertsNewSystemsAndUpdatesKnownOnesKeepingWhatTheListLacks)
{
    commonExec(QStringLiteral("DELETE FROM um_mansys"));
    commonExec(QStringLiteral("DELETE FROM um_specddnr"));
    // An older version of a system that is also in the list, with values that differ from it, so
    // kept and replaced columns can be told apart.
    commonExec(QStringLiteral("INSERT INTO um_mansys (ID, BENAMN, SENDVEREX1, KDFLTBESNR, KDIMPHULL, KDEXPSJUK) "
                              "VALUES (7, 'Gammal', '3.4', 1, 1, 1)"));
    // The first pair is in the list and gets new numbers; the second is not and has to survive.
    commonExec(QStringLiteral("INSERT INTO um_specddnr (ID, DDNR, EXPNR, IMPNR) VALUES (7, 50046, 1, 2), (7, 99, 5, 6)"));

    TDMXMLInst list(suite.db->CommonConnection());
    ASSERT_TRUE(list.LoadXmlFile(TestSupport::fixture(QStringLiteral("ulmora/mansysin.xml"))));
    ASSERT_EQ(list.ManSysRows().size(), 2);
    ASSERT_EQ(list.SpecDDNrRows().size(), 2);
    EXPECT_TRUE(list.CopyToDatabase());

    // The new system, its name cut to the column.
    EXPECT_EQ(common(QStringLiteral("SELECT BENAMN FROM um_mansys WHERE ID = 3")).toString(),
              QStringLiteral("Mjölkrobot Nord med ett a"));
    // Four switches read as one text: KDIMPKALV and KDEXPSJUK on, KDIMPSJUK and KDVISAPGM off.
    EXPECT_EQ(common(QStringLiteral("SELECT KDIMPKALV || KDIMPSJUK || KDEXPSJUK || KDVISAPGM FROM um_mansys WHERE ID = 3"))
                  .toString(),
              QStringLiteral("1010"));
    // The known one keeps what the list does not carry.
    EXPECT_EQ(common(QStringLiteral("SELECT BENAMN || '|' || SENDVEREX1 || '|' || KDFLTBESNR || '|' || KDIMPHULL || '|' "
                                    "|| KDEXPSJUK || '|' || KDVISAPGM FROM um_mansys WHERE ID = 7"))
                  .toString(),
              QStringLiteral("Stallvakt|3.4|1|1|0|1"));
    // System 7 was updated in place and system 3 added, so there are two rows and not three.
    EXPECT_EQ(common(QStringLiteral("SELECT COUNT(*) FROM um_mansys")).toInt(), 2);
    // The numbers of a known pair are replaced; pairs the list lacks stay.
    EXPECT_EQ(common(QStringLiteral("SELECT EXPNR || '/' || IMPNR FROM um_specddnr WHERE ID = 7 AND DDNR = 50046")).toString(),
              QStringLiteral("50047/50048"));
    EXPECT_EQ(common(QStringLiteral("SELECT COUNT(*) FROM um_specddnr WHERE ID = 7 AND DDNR = 99")).toInt(), 1);
    EXPECT_EQ(common(QStringLiteral("SELECT EXPNR FROM um_specddnr WHERE ID = 3 AND DDNR = 50011")).toInt(), 60011);

    // A second copy changes nothing.
    EXPECT_TRUE(list.CopyToDatabase());
    // Pairs 7/50046, 7/99 and 3/50011. Had the second copy inserted its two pairs again, there
    // would be five.
    EXPECT_EQ(common(QStringLiteral("SELECT COUNT(*) FROM um_specddnr")).toInt(), 3);
}

TEST_F(ManSysList, TheCallerReportsHowItWentAndAMissingFileIsNamed)
{
    EXPECT_TRUE(ImportManSysList(suite.db->CommonConnection(), TestSupport::fixture(QStringLiteral("ulmora/mansysin.xml"))));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Uppdateringen gjord utan problem")});

    boxes.clear();
    QTemporaryDir dir;
    // The folder is new and empty, so the file does not exist yet; the later steps write to this
    // same path.
    const QString missing = dir.filePath(QStringLiteral("mansysin.xml"));
    EXPECT_FALSE(ImportManSysList(suite.db->CommonConnection(), missing));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Hämtfilen : ") + missing
                                         + QStringLiteral(" saknas eller har ej rätt namn ")});

    // An empty list: nothing copied, nothing said.
    QFile empty(missing);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // Well-formed XML without a system row, which differs from a missing file: the result is false
    // as well, but no box appears.
    empty.write("<mansysin/>");
    empty.close();
    boxes.clear();
    EXPECT_FALSE(ImportManSysList(suite.db->CommonConnection(), missing));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A system row that cannot be stored makes the copy partial.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // Opening with WriteOnly has emptied the file. The first row has an ID that is no number, the
    // second is good.
    empty.write("<l><ManSys><ID>x</ID></ManSys><ManSys><ID>9</ID><BENAMN>Nio</BENAMN></ManSys></l>");
    empty.close();
    boxes.clear();
    EXPECT_FALSE(ImportManSysList(suite.db->CommonConnection(), missing));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Uppdateringen misslyckades ! (eller misslyckades delvis)")});
    // The bad row does not undo the good one: system 9 is stored although the import returned
    // false.
    EXPECT_EQ(common(QStringLiteral("SELECT BENAMN FROM um_mansys WHERE ID = 9")).toString(), QStringLiteral("Nio"));
}

TEST_F(ManSysList, AFieldWithElementsOrBrokenXmlIsNamedWithItsLineAndNothingIsStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mansysin.xml"));
    // 60000 nested elements inside one field, deep enough to exhaust the stack of a reader that
    // calls itself once per level.
    const QByteArray deep = QByteArray("<x>").repeated(60000) + QByteArray("</x>").repeated(60000);
    const struct {
        QByteArray content;
        const char *says;
    } cases[] = {
        {"<l>\n<ManSys><ID>9</ID>\n<BENAMN>" + deep + "</BENAMN></ManSys></l>",
         "fältet BENAMN på rad 3 innehåller andra element"},
        {"<l>\n<ManSys><ID>9</ID><BENAMN>Nio</BENAMN>\n<</ManSys></l>", "felaktig XML på rad 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        TestSupport::writeFile(path, c.content);
        boxes.clear();
        EXPECT_FALSE(ImportManSysList(suite.db->CommonConnection(), path));
        // Must stop the test on failure, because the next lines index the first text.
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].contains(QString::fromUtf8(c.says))) << boxes.texts()[0].toStdString();
        EXPECT_TRUE(boxes.texts()[0].endsWith(QStringLiteral("Ingenting har sparats.")));
        EXPECT_EQ(common(QStringLiteral("SELECT COUNT(*) FROM um_mansys WHERE ID = 9")).toInt(), 0);
    }
}

TEST_F(ManSysList, SwitchTexts)
{
    // Case does not matter, and a word, a letter or a digit will do.
    for (const char *on : {"True", "true", "Y", "yes", "1"})
        EXPECT_TRUE(TDMXMLInst::SwitchValue(QString::fromLatin1(on))) << on;
    // The shortened "Fals" and an empty text both count as off.
    for (const char *off : {"Fals", "False", "N", "0", ""})
        EXPECT_FALSE(TDMXMLInst::SwitchValue(QString::fromLatin1(off))) << off;
}

} // namespace
