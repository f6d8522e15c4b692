#pragma once
// The current animal inventory ("Alla djur", report 0 of report group 1): every animal that
// had arrived in the herd on the inventory date and had not left it, one line each, with
// the three fixed columns and the animal columns chosen for the report, filtered by kind,
// birth date, barn number, birth herd and groups, sorted four ways and closed by counts.
//
// The print central starts it: it makes the status window TAKRappForm, says whether the
// report goes to the report file (preview, PDF) or to the printer, and shows it modally;
// the window runs the report at once and closes itself. What the report reads of the
// print central comes through TAKRappSource, so any print central (or a test) can start it.
#include "PRepDef.h"
#include "ReportStatusForm.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class DataSet;
class QueryDataSet;
class ReportCanvas;

namespace Flinta {

// The print central's fields the report reads, as the user left them.
struct TAKRappChoices {
    QString Edit1;                     // inventory date; empty: today
    QString EditLow1, EditHigh1;       // birth dates
    QString EditLow2 = QStringLiteral("0"), EditHigh2 = QStringLiteral("9999"); // barn numbers
    QString Edit11;                    // the herd of "Födda i SE"
    bool chbKor = true, chbKvigor = true, chbTjurar = true, chbStutar = true, chbAvelstjurar = true;
    bool chbGrupper = false;
    QStringList uteGrp;                // BEGRP of the groups chosen for printing
    int lbxSort = 0;                   // "Löpnummer", "Födelsedatum", "Djurtyp", "Identitet"
    bool DBCheckSkugg = false;         // "Skugg&ning varannan rad"
    QString HerdName;
    QString HerdCountry = QStringLiteral("SE");
    QString HerdNumber;
};

// What the report needs of the print central that starts it.
class TAKRappSource : public PrintCentralInterface {
public:
    // The font size of the print settings (yr_rappins.KDTYPSN).
    virtual int GetSelFontSize() const = 0;
    // Whether the animal is a member of one of the groups chosen for printing.
    virtual bool InGruppdjurTable(const QString &idfor, const QString &idbes, const QString &idonr,
                                  const QString &idfaar, const QString &kdkoen) const = 0;
    virtual TAKRappChoices Choices() const = 0;
};

// The inventory query: every animal of yr_harst with its latest arrival (DAING), the
// departure that ended that stay (DAUTG) and a check digit from its journal (IDKONTSIFF),
// present on :aktdatum, in barn-number order.
QString InventorySql();
// Opens the inventory of a day on the herd connection, with KDKALV calculated.
void OpenInventory(QueryDataSet &query, const QSqlDatabase &herd, const QDate &aktdatum);

// The texts of the page head.
QString AKRappCriteriaText(const TAKRappChoices &choices);
QString AKRappGroupSortText(const TAKRappChoices &choices);
// The label of the male total ("tjurar ", "stutar+ avelstjurar", ...).
QString AKRappMaleLabel(const TAKRappChoices &choices);
// The group column: the numbers joined with "," as long as the text stays within 8
// characters, ".." in place of the first that does not fit.
QString AKRappGroupText(const QList<int> &groups);

// What the run knows besides the query's row: the inventory date and whether one was
// given, the father names of the bull register and the group numbers of the animals.
struct TAKRappContext {
    QDate Date;
    bool DateGiven = false;
    QHash<QString, QString> BullNames;       // "IDTJC-IDKODNR" -> name
    QHash<QString, QList<int>> AnimalGroups; // identity key -> group numbers
};
// The key of an animal in AnimalGroups.
QString AKRappAnimalKey(const QString &idfor, const QString &idbes, const QString &idonr, const QString &kdkoen,
                        const QString &idfaar);
// Reads the bull names and group numbers of the herd once for a run.
void LoadAKRappContext(TAKRappContext &context, const QSqlDatabase &herd);

// A cell of the current row of the inventory: fixed column 0-2, animal column 0-17.
QString AKRappFixedCell(const DataSet &row, int column, const TAKRappContext &context);
QString AKRappAnimalCell(const DataSet &row, int column, const TAKRappContext &context);
// The animal-type text of the fixed column, and whether the animal counts as a cow.
QString AKRappAnimalType(const DataSet &row, const TAKRappContext &context);

// One run of the report onto a canvas.
struct TAKRappInput {
    const TAKRappSource *Source = nullptr;
    QSqlDatabase Herd;
    QDate Today;                         // the date in the page head
    std::function<void()> OnRow;         // after each printed line (status, "Avbryt")
};

// Reads the choices, opens the inventory and connects the report's events to the canvas.
// A date or number the user typed that does not read raises TavoError with a Swedish text.
class TAKRappRun;
std::shared_ptr<TAKRappRun> PrepareAKRapp(ReportCanvas &canvas, const TAKRappInput &input);
// The counts of the last run: males, heifers, cows.
struct TAKRappCounts {
    int Males = 0, Heifers = 0, Cows = 0;
};
TAKRappCounts AKRappCounts(const TAKRappRun &run);

class TAKRappForm : public TReportStatusForm {
    Q_OBJECT
public:
    static constexpr int HelpContext = 75;
    TAKRappForm(const TAKRappSource &source, const QSqlDatabase &herd, QWidget *parent = nullptr);
    ~TAKRappForm() override;

    // Set by the print central: true for preview and PDF (the report file), false for
    // the printer.
    bool UseFiler = false;
    QString ReportFileName;
    // The printer's output file when set (tests print to PDF).
    QString PrinterFileName;

    // The page count and counts of the finished run.
    int Pages() const { return m_pages; }
    TAKRappCounts Counts() const { return m_counts; }

protected:
    void runReport(ReportCanvas &canvas) override;

private:
    const TAKRappSource &m_source;
    QSqlDatabase m_herd;
    int m_pages = 0;
    TAKRappCounts m_counts;
};

} // namespace Flinta
