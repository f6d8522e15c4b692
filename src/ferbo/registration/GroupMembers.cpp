/*
 * Reads an animal group from the herd database, decides which members a journal category can take,
 * and shows them in an editable grid. Each member joins its group row with the status found in the
 * animal register, and MemberTaken judges that status both for the filtered list and for the red
 * text in the grid. The model keeps a copy of the rows from Open or Refresh; an accepted edit goes
 * to the database first and then into that copy. Database failures surface as exceptions from
 * loading, while setData turns them into a message and a refused edit.
 */
#include "GroupMembers.h"

#include "Errors.h"
#include "JournalTables.h"
#include "RegMott.h"

#include <QColor>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Ferbo {

namespace {

// A zero counts as filled; null, empty and blank text do not.
bool gmFilled(const QVariant &value) { return !value.isNull() && !value.toString().trimmed().isEmpty(); }

// Values are bound in the order of the question marks. The result stands before its first row, so
// callers must call next() before reading.
QSqlQuery gmQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) throw DbError(query.lastError().text());
    for (const QVariant &v : values) query.addBindValue(v);
    if (!query.exec()) throw DbError(query.lastError().text());
    return query;
}

} // namespace

QList<TGroupMember> LoadGroupMembers(const QSqlDatabase &herd, int group)
{
    QList<TGroupMember> members;
    // The status comes from a subquery rather than a join, so a member missing from the register
    // is still listed, with a null status that becomes empty text.
    QSqlQuery q = gmQuery(herd,
                          QStringLiteral("SELECT g.rowid, g.idgrpnr, g.idfor, g.idbes, g.idonr, g.idfaar, g.kdkoen, g.idkontsiff, "
                                         "g.idbonr, g.dafoed, g.kddjurtyp, g.kvkalv, g.kdrasd1, g.kdrasd2, "
                                         "(SELECT h.kdaktiv FROM yr_harst h WHERE h.idfor = g.idfor AND h.idbes = g.idbes "
                                         "AND h.idonr = g.idonr AND h.idfaar = g.idfaar AND h.kdkoen = g.kdkoen LIMIT 1) "
                                         "FROM yr_grpdjur g WHERE g.idgrpnr = ? "
                                         "ORDER BY g.idfor, g.idbes, g.idonr, g.idfaar, g.kdkoen"),
                          {group});
    while (q.next()) {
        TGroupMember m;
        m.RowId = q.value(0).toLongLong();
        // The order must match select columns 1 to 13; the row id (0) and the status (14) are read
        // separately. A column added to the select shifts these positions.
        QVariant *fields[] = {&m.IdGrpNr, &m.IdFor,     &m.IdBes,  &m.IdOnr,   &m.IdFaar,  &m.KdKoen, &m.IdKontSiff,
                              &m.IdBonr,  &m.DaFoed,    &m.KdDjurTyp, &m.KvKalv, &m.KdRasD1, &m.KdRasD2};
        for (int i = 0; i < int(std::size(fields)); ++i) *fields[i] = q.value(i + 1);
        m.KdAktiv = q.value(14).toString().trimmed();
        members << m;
    }
    return members;
}

QList<TGroupMember> GroupMembersFor(const QSqlDatabase &herd, int group, int category)
{
    QList<TGroupMember> members = LoadGroupMembers(herd, group);
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [category](const TGroupMember &m) { return !MemberTaken(m, category); }),
                  members.end());
    return members;
}

bool GroupDataComplete(const TGroupMember &m)
{
    return gmFilled(m.IdKontSiff) && gmFilled(m.DaFoed) && (gmFilled(m.KdRasD1) || gmFilled(m.KdRasD2));
}

// An empty status matches no case, so an animal missing from the register is taken by no category.
bool MemberTaken(const TGroupMember &m, int category)
{
    switch (category) {
    case jcUtg:
    case jcTu: return m.KdAktiv == QLatin1String("A") || m.KdAktiv == QLatin1String("T");
    case jcInk: return m.KdAktiv == QLatin1String("U") && GroupDataComplete(m);
    case jcRet: return m.KdAktiv == QLatin1String("T");
    default: return false;
    }
}

QString IdDjurText(const TGroupMember &m)
{
    return MottIdentityText({m.IdFor, m.IdBes, m.IdOnr, m.KdKoen, m.IdFaar});
}

QString BeDjurTypText(const TGroupMember &m)
{
    // A null type becomes -1 because toInt() would give 0, and a male with no type would then show
    // as "Tjur".
    const int type = m.KdDjurTyp.isNull() ? -1 : m.KdDjurTyp.toInt();
    if (type == 8) return QStringLiteral("Am-/diko");
    const int sex = m.KdKoen.toInt();
    // A missing calving number reads as 0 and gives "Kviga"; from 1 on the animal is a "Ko".
    if (sex == 2) return m.KvKalv.toInt() < 1 ? QStringLiteral("Kviga") : QStringLiteral("Ko");
    if (sex == 1) {
        switch (type) {
        case 0: return QStringLiteral("Tjur");
        case 4: return QStringLiteral("Stut");
        case 5: return QStringLiteral("Avelstjur");
        default: return QString();
        }
    }
    return QString();
}

// Unlike BeDjurTypText this never returns an empty text: type 8 has no name of its own here, a
// male of any type but 4 and 5 is "Tjur", and any sex other than 1 is named as a female.
QString PurchaseTypeText(const TGroupMember &m)
{
    if (m.KdKoen.toInt() == 1) {
        const int type = m.KdDjurTyp.isNull() ? -1 : m.KdDjurTyp.toInt();
        if (type == 4) return QStringLiteral("Stut");
        if (type == 5) return QStringLiteral("Avelstjur");
        return QStringLiteral("Tjur");
    }
    return m.KvKalv.toInt() < 1 ? QStringLiteral("Kviga") : QStringLiteral("Ko");
}

// ---- The grid's model ---------------------------------------------------------------------

TGrpDjurModel::TGrpDjurModel(QObject *parent) : QAbstractTableModel(parent) {}

void TGrpDjurModel::Open(const QSqlDatabase &herd, int group, int category)
{
    beginResetModel();
    m_herd = herd;
    m_group = group;
    m_category = category;
    try {
        m_members = LoadGroupMembers(herd, group);
    } catch (const TavoError &) {
        // The reset must be ended before the exception leaves, or attached views would stay in the
        // middle of it. The rows are emptied so that the previous group's members are not shown
        // under the new group number.
        m_members.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void TGrpDjurModel::Close()
{
    beginResetModel();
    // A negative group is what IsOpen tests, so a Refresh after this does nothing.
    m_group = -1;
    m_members.clear();
    endResetModel();
}

void TGrpDjurModel::Refresh()
{
    if (!IsOpen()) return;
    // Read into a local list first: if the read throws, the grid keeps its old rows.
    QList<TGroupMember> members = LoadGroupMembers(m_herd, m_group);
    if (members.size() == m_members.size()) {
        // The same rows: the grid keeps its current cell and scroll position.
        m_members = members;
        if (!m_members.isEmpty()) emit dataChanged(index(0, 0), index(int(m_members.size()) - 1, ColumnCount - 1));
        return;
    }
    // With another row count the views' indexes no longer fit, so they must start over.
    beginResetModel();
    m_members = members;
    endResetModel();
}

// A valid parent has no children, as Qt expects of a flat table.
int TGrpDjurModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_members.size()); }

int TGrpDjurModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TGrpDjurModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_members.size()) return QVariant();
    const TGroupMember &m = m_members.at(index.row());
    // An empty variant leaves the view's normal text colour in place.
    if (role == Qt::ForegroundRole) return MemberTaken(m, m_category) ? QVariant() : QVariant(QColor(Qt::red));
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    switch (index.column()) {
    case ColIdDjur: return IdDjurText(m);
    case ColKdAktiv: return m.KdAktiv;
    case ColIdBonr: return StoredNumberText(m.IdBonr);
    case ColBeDjurTyp: return BeDjurTypText(m);
    case ColKvKalv: return m.KdKoen.toInt() == 2 ? StoredNumberText(m.KvKalv) : QString();
    default: return QVariant();
    }
}

QVariant TGrpDjurModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColIdDjur: return QStringLiteral("Identitet");
    case ColKdAktiv: return QString();
    case ColIdBonr: return QStringLiteral("Löpnr");
    case ColBeDjurTyp: return QStringLiteral("Djurtyp");
    case ColKvKalv: return QStringLiteral("Kalvn nr");
    default: return QVariant();
    }
}

// setData relies on these flags as its only test of category, column and sex, so a column made
// editable here also needs its own branch there.
Qt::ItemFlags TGrpDjurModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || m_category != jcInk) return f;
    // A purchase gives its animals barn numbers, and its cows their calving numbers.
    if (index.column() == ColIdBonr) return f | Qt::ItemIsEditable;
    if (index.column() == ColKvKalv && m_members.at(index.row()).KdKoen.toInt() == 2) return f | Qt::ItemIsEditable;
    return f;
}

// A number is taken when a register animal that is not departed has it, a null status counting as
// not departed, or when another animal has it in any group. The same animal's rows in other groups
// do not count; IS is used because it also matches null identity parts, where = would not.
bool TGrpDjurModel::barnNumberTaken(const TGroupMember &m, int number) const
{
    QSqlQuery active = gmQuery(m_herd,
                               QStringLiteral("SELECT 1 FROM yr_harst WHERE idbonr = ? AND COALESCE(kdaktiv, '') <> 'U' LIMIT 1"),
                               {number});
    if (active.next()) return true;
    QSqlQuery member = gmQuery(m_herd,
                               QStringLiteral("SELECT 1 FROM yr_grpdjur WHERE idbonr = ? AND NOT (idfor IS ? AND idbes IS ? "
                                              "AND idonr IS ? AND kdkoen IS ? AND idfaar IS ?) LIMIT 1"),
                               {number, m.IdFor, m.IdBes, m.IdOnr, m.KdKoen, m.IdFaar});
    return member.next();
}

bool TGrpDjurModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
    TGroupMember &m = m_members[index.row()];
    const QString text = value.toString().trimmed();
    // Stays null when the cell is emptied, so the column is cleared rather than set to 0.
    QVariant stored;
    if (!text.isEmpty()) {
        bool ok = false;
        const int number = text.toInt(&ok);
        // Refused without a message: "12a", -1 and 10000, for example; 0 and 9999 pass.
        if (!ok || number < 0 || number > 9999) return false; // the cell keeps its number
        stored = number;
    }
    try {
        if (index.column() == ColIdBonr) {
            const QString old = StoredNumberText(m.IdBonr);
            // Emptying a number or typing the one the row has is not checked.
            if (!text.isEmpty() && QString::number(stored.toInt()) != old && barnNumberTaken(m, stored.toInt())) {
                if (Message) Message(QStringLiteral("Löpnummer ") + text + QStringLiteral(" är upptaget"));
                // Nothing has changed, but the signal makes the views read the old number again.
                emit dataChanged(index, index);
                return false;
            }
            // The copy in memory changes only after the update succeeded, so a failed write leaves
            // the grid showing the old number.
            gmQuery(m_herd, QStringLiteral("UPDATE yr_grpdjur SET idbonr = ? WHERE rowid = ?"), {stored, m.RowId});
            m.IdBonr = stored;
        } else {
            // Only the calving number is left here, since flags() makes no third column editable.
            gmQuery(m_herd, QStringLiteral("UPDATE yr_grpdjur SET kvkalv = ? WHERE rowid = ?"), {stored, m.RowId});
            m.KvKalv = stored;
        }
    } catch (const TavoError &e) {
        if (Message) Message(QStringLiteral("Numret kunde inte sparas: ") + e.message());
        return false;
    }
    // The animal type and the colour follow the calving number.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

} // namespace Ferbo
