#pragma once
// The members of an animal group as the registration window's group registration sees
// them: each row of yr_grpdjur with the animal's status in the animal register (empty
// when the animal is not there), which members a journal category can take, and the grid
// model that shows them (red where the category cannot take the member) and lets a
// purchase give its animals barn and calving numbers.
#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

namespace Ferbo {

struct TGroupMember {
    qlonglong RowId = 0; // of the member's yr_grpdjur row
    QVariant IdGrpNr, IdFor, IdBes, IdOnr, IdFaar, KdKoen, IdKontSiff, IdBonr, DaFoed, KdDjurTyp, KvKalv, KdRasD1, KdRasD2;
    QString KdAktiv; // "A", "T", "U", or empty when the animal is not in the register
};

// The members of the group in identity order (association, herd, ear number, birth year,
// sex). Failures throw DbError.
QList<TGroupMember> LoadGroupMembers(const QSqlDatabase &herd, int group);
// Only the members the category (a journal category index) takes.
QList<TGroupMember> GroupMembersFor(const QSqlDatabase &herd, int group, int category);

// A purchased member has a check digit, a birth date and at least one breed.
bool GroupDataComplete(const TGroupMember &member);
// Departure and temporarily out take active and temporarily-out animals, a purchase
// departed ones with complete data, a return from temporarily out the temporarily-out ones.
bool MemberTaken(const TGroupMember &member, int category);

// "SE-12345-101-4": association, herd and ear number, with the check digit for SE.
QString IdDjurText(const TGroupMember &member);
// "Am-/diko", "Kviga", "Ko", "Tjur", "Stut", "Avelstjur" or empty.
QString BeDjurTypText(const TGroupMember &member);
// The animal type a purchase gives the member: "Stut", "Avelstjur", "Tjur", "Kviga" or "Ko".
QString PurchaseTypeText(const TGroupMember &member);

// The grid's model (GrpDjurGrid over uqyGrpDjurData).
class TGrpDjurModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColIdDjur, ColKdAktiv, ColIdBonr, ColBeDjurTyp, ColKvKalv, ColumnCount };

    explicit TGrpDjurModel(QObject *parent = nullptr);

    // A taken barn number and other refusals of an edit.
    std::function<void(const QString &)> Message;

    // Reads the group's members for the category; Close empties the grid.
    void Open(const QSqlDatabase &herd, int group, int category);
    void Close();
    // Reads the members again (after a registration), the grid keeping its place.
    void Refresh();
    bool IsOpen() const { return m_group >= 0; }
    int Group() const { return m_group; }
    const QList<TGroupMember> &Members() const { return m_members; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A barn or calving number typed in the grid of a purchase, stored in yr_grpdjur at once.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool barnNumberTaken(const TGroupMember &member, int number) const;

    QSqlDatabase m_herd;
    int m_group = -1;
    int m_category = -1;
    QList<TGroupMember> m_members;
};

} // namespace Ferbo
