#pragma once
// What the removal window shows of the chosen registration, read-only: the boxes of its
// category with their labels and values, from the journal row, the animal-register row,
// and for a birth the calving row and the birth weight.
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Ferbo {

struct TRemovalField {
    QString Label;
    QString Value;
};
struct TRemovalBox {
    QString Title;
    QList<TRemovalField> Fields;
    // The value of a label; empty when the box has no such label.
    QString value(const QString &label) const;
};

// Texts of the code lists (cause with sub-causes, calving course, calf use); each gives
// an empty text for an unknown code.
struct TRemovalCodeTexts {
    std::function<QString(int)> Cause, SubCause, CalvingCourse, CalfUse, Breed;
};

struct TRemovalView {
    int Category = -1;
    bool Stillborn = false;
    QString CategoryText; // "Händelse"
    QString SideNumber;   // "Nr": IDNRSIDA
    QString Transports;   // BETRANSP
    bool HasTransportsBox = false;
    bool EmbryoTransfer = false;
    QList<TRemovalBox> Boxes;
    const TRemovalBox *box(const QString &title) const;
};

// NAMN of the register entry of the production place; empty without one.
QString LevppnName(const QSqlDatabase &herd, const QVariant &ppn);

// The view of the registration with the journal number; Category -1 when there is none.
TRemovalView BuildRemovalView(const QSqlDatabase &herd, double journalNo, const TRemovalCodeTexts &texts);

} // namespace Ferbo
