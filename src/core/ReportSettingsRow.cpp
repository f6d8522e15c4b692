/*
 * Keeps the cursor of a table it does not own on one settings row, with m_selected telling whether
 * that row may be used. Select writes what is pending, then finds or appends the row; Value and
 * SetValue reach it only while HasRow holds.
 */
#include "ReportSettingsRow.h"

#include "DataSetTable.h"

namespace {
const QString KeyFields = QStringLiteral("IDGROUP;IDREPORT");

void cancelQuietly(TableDataSet &table)
{
    // A failing cancel must not replace the error the caller is about to rethrow.
    try {
        table.cancel();
    } catch (const std::exception &) {
    }
}
} // namespace

void TReportSettingsRow::Select(int group, int report, const TValues &newRowValues)
{
    // Cleared first, so that a throwing Post leaves no row selected.
    m_selected = false;
    Post();
    if (!m_table.isActive())
        return;
    const QVariantList key{group, report};
    if (!m_table.locate(KeyFields, key)) {
        try {
            m_table.append();
            m_table.setValue(QStringLiteral("IDGROUP"), group);
            m_table.setValue(QStringLiteral("IDREPORT"), report);
            for (const auto &[field, value] : newRowValues)
                m_table.setValue(field, value);
            m_table.post();
        } catch (...) {
            cancelQuietly(m_table);
            throw;
        }
        // The cursor is placed by key again after the post; without a match nothing is selected.
        if (!m_table.locate(KeyFields, key))
            return;
    }
    m_selected = true;
}

bool TReportSettingsRow::HasRow() const { return m_selected && m_table.isActive() && !m_table.isEmpty(); }

QVariant TReportSettingsRow::Value(const QString &field) const { return HasRow() ? m_table.value(field) : QVariant(); }

void TReportSettingsRow::SetValue(const QString &field, const QVariant &value)
{
    if (!HasRow())
        return;
    // Further changes join the edit already open.
    if (m_table.state() == DataSetState::Browse)
        m_table.edit();
    m_table.setValue(field, value);
}

void TReportSettingsRow::Post()
{
    if (!m_table.isActive())
        return;
    try {
        m_table.checkBrowseMode();
    } catch (...) {
        cancelQuietly(m_table);
        throw;
    }
}
