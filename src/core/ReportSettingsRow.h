#pragma once
// The print settings of the chosen report in a program's table of report settings
// (dv_rappins, yr_rappins, um_rappins: one row per IDGROUP and IDREPORT), as a print
// central keeps them: the report's row made current, added when the report was never
// printed, its fields changed as the user changes the option boxes and written when the
// user moves on, prints or closes.
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class TableDataSet;

class TReportSettingsRow {
public:
    using TValues = QList<std::pair<QString, QVariant>>;

    // The table must be open (ordered by IDGROUP;IDREPORT for a quick search) while the
    // row is used; it is not owned.
    explicit TReportSettingsRow(TableDataSet &table) : m_table(table) {}

    // Writes a pending change, then makes the row of (group, report) current, adding it
    // with its key and the values given when the table lacks it. Throws the table's error
    // (no row is current then, and a row that could not be added is given up).
    void Select(int group, int report, const TValues &newRowValues = {});
    // Forgets the current row (no report is chosen).
    void Clear() { m_selected = false; }
    bool HasRow() const;
    // A field of the current row; null without one.
    QVariant Value(const QString &field) const;
    // Changes a field of the current row (nothing without one); the change is pending
    // until Post.
    void SetValue(const QString &field, const QVariant &value);
    // Writes a pending change. One that cannot be written is undone and its error thrown.
    void Post();

private:
    TableDataSet &m_table;
    bool m_selected = false;
};
