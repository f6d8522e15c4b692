#pragma once
// Printing a free report: its stored definition turned into a row select, and for every
// row one line with one cell per chosen column, from the row itself and the animal's
// register row, latest journal entry, calvings, services and weighings. The animal data
// are read once per table into maps by animal before the first row, so each row costs
// look-ups in memory only.
#include "FreeReportDef.h"
#include "FreeReportQuery.h"
#include "PReport.h"
#include "RappForm.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace Flinta {

// Rows read into memory, their fields found by upper-case name.
class TFreeTable {
public:
    void load(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
    int count() const { return int(m_rows.size()); }
    int field(const char *name) const { return m_fields.value(QString::fromLatin1(name), -1); }
    int field(const QString &name) const { return m_fields.value(name.toUpper(), -1); }
    QVariant value(int row, int field) const
    {
        return row < 0 || field < 0 ? QVariant() : m_rows[std::size_t(row)].at(field);
    }
    QVariant value(int row, const char *name) const { return value(row, field(name)); }

private:
    QHash<QString, int> m_fields;
    std::vector<QVariantList> m_rows;
};

// What the lines of a report read, for one definition.
class TFreeReportLines {
public:
    // Reads the definition's rows and the animal data. Throws TavoError for a condition
    // row the printing refuses, DbError when the data cannot be read.
    TFreeReportLines(const QSqlDatabase &herd, const TFreeReportDef &def, const std::vector<PReport::ReportColumn> &columns);
    ~TFreeReportLines();

    int rowCount() const;
    // Finds the row's animal and its related rows (the per-row state below).
    void selectRow(int row);
    // The animal's identity for the group test: IDFOR, IDBES, IDONR, KDKOEN, IDFAAR.
    QStringList animalKey() const;
    // The line of the current row: a tab and the cell of each column.
    QString line();
    QString cell(const PReport::ReportColumn &column);

    // The per-row state.
    bool FAnimalMissing = false;
    bool FNoCalving = true;
    bool FHasService = false;
    int FServiceStatus = 0;
    bool FStrikeOut = false;

    // Time spent in selectRow (the look-ups of each row), in nanoseconds.
    qint64 LookupNanoseconds = 0;

private:
    struct Data;
    QVariant reg(const char *name) const;
    QVariant jour(const char *name) const;
    QVariant calv(const char *name) const;
    QVariant serv(const char *name) const;
    QString computed(const PReport::ReportColumn &column);
    QString weightCell(const QString &occasion, bool withDate, int kind);
    QString growthCell(const QString &from, const QString &to);
    QString expectedCalving();
    QString calfCategory();
    QString groupNumbers();

    std::unique_ptr<Data> d;
    const TFreeReportDef &m_def;
    std::vector<PReport::ReportColumn> m_columns;
    int m_row = -1;
    int m_reg = -1;       // register row, -1 when missing
    int m_journal = -1;   // journal row
    int m_calving = -1;   // latest calving
    QList<int> m_calvings;  // the animal's calvings, oldest first
    QList<int> m_services;  // S: services since the latest calving without pregnancy checks
    int m_serviceAt = 0;    // current position in S
};

// The report form of the free reports (group 6).
class TFriRappForm : public TRappForm {
    Q_OBJECT
public:
    explicit TFriRappForm(const TPrintCentralSource &source, QWidget *parent = nullptr);
    ~TFriRappForm() override;

    bool HasColumns() const override;
    const TFreeReportDef &Definition() const { return m_def; }
    // Time the last print spent finding each row's animal and its related rows.
    qint64 LookupNanoseconds() const { return m_lines ? m_lines->LookupNanoseconds : 0; }

protected:
    QString Title() const override { return m_def.Name; }
    void OpenData() override;
    std::vector<PReport::ReportColumn> Columns() const override { return m_columns; }
    void PrintHeaderLines(ReportCanvas &canvas) override;
    void PrintBody(ReportCanvas &canvas) override;

private:
    void Readregdef();

    TFreeReportDef m_def;
    std::vector<PReport::ReportColumn> m_columns;
    std::unique_ptr<TFreeReportLines> m_lines;
};

// The chosen catalogue columns of a free report in slot order. Throws DbError.
std::vector<PReport::ReportColumn> FreeReportColumns(const QSqlDatabase &herd, int rapNr, int type);

} // namespace Flinta
