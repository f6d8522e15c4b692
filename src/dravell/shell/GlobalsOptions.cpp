// The herd's display flags and update options of BESVAR, and the count of body-condition
// rows that decides whether the body-condition update can be offered.
#include "Globals.h"
#include "GlobalsSql.h"

#include "DataSetRoutines.h"
#include "DataSetTable.h"
#include "SqlConnectionRoutines.h"

namespace Dravell {

namespace {

const QString kDrStatus = QStringLiteral("KDDVUPPD");
const QString kLevVikt = QStringLiteral("KDUPPDCMVI");
const QString kHull = QStringLiteral("KDUPPDHULL");
const QString kMejFettProt = QStringLiteral("KDUPPDMEJF");

} // namespace

// Const, yet callers can change the settings through the returned reference.
TTavoGlobals &TGlobals::TavoSettings() const
{
    return m_tavo;
}

// Writes flags[i] to ShowFlagColumns[i], the same pairing by position that LoadHerdFlags reads.
// Unlike SaveFeedFlags it lets exceptions reach the caller, and it leaves the ShowFlags member
// alone.
void TGlobals::SaveHerdFlags(const std::array<bool, 6> &flags)
{
    writeBesvar([&flags](TableDataSet &table) {
        for (int i = 0; i < 6; ++i)
            table.setValue(QString::fromLatin1(GlobalsSql::ShowFlagColumns[i]), flags[size_t(i)]);
    });
}

TGlobals::TUpdateOptions TGlobals::LoadUpdateOptions()
{
    std::unique_ptr<TableDataSet> table = openBesvar(true);
    TUpdateOptions options;
    // Without a settings row the options keep the values TUpdateOptions starts with.
    if (table->isEmpty())
        return options;
    options.DrStatus = table->fieldByName(kDrStatus).asBoolean();
    options.LevVikt = table->fieldByName(kLevVikt).asBoolean();
    options.Hull = table->fieldByName(kHull).asBoolean();
    options.MejFettProt = table->fieldByName(kMejFettProt).asBoolean();
    return options;
}

// The four values share one edit and post inside writeBesvar's transaction, so they are stored
// together or not at all.
void TGlobals::SaveUpdateOptions(const TUpdateOptions &options)
{
    writeBesvar([&options](TableDataSet &table) {
        table.setValue(kDrStatus, options.DrStatus);
        table.setValue(kLevVikt, options.LevVikt);
        table.setValue(kHull, options.Hull);
        table.setValue(kMejFettProt, options.MejFettProt);
    });
}

// Asks the common connection, not the herd's, for the rows of the current GetForBesKey value; the
// result stays 0 if SelectInteger sets nothing.
int TGlobals::CountBodyConditionRows()
{
    int count = 0;
    SelectInteger(common(), QStringLiteral("SELECT COUNT(*) FROM dv_b86021 WHERE idbforbes = ?"), count,
                  {GetForBesKey()});
    return count;
}

} // namespace Dravell
