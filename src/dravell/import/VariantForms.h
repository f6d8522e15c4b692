// Variants of the forms a read gives (a whole number, a real, a text, NULL as a null text)
// made, tested and let go inline. QVariant's constructors, copies, isNull and destructor
// are calls into QtCore through its type table; a read of a thousand animals makes and
// drops over a hundred thousand of them, and the update tests them per value. Each
// function here gives exactly what QVariant's own does (the tests compare them), and
// leaves any other type to QVariant.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstring>
#include <new>

namespace Dravell {

namespace VariantForms {

inline const QtPrivate::QMetaTypeInterface *typeOf(const QVariant &value)
{
    return value.data_ptr().typeInterface();
}

// The whole states of the forms a read makes, built once at start-up: a value is made by
// copying its form's state (and then setting the number or placing the text) instead of
// building the state field by field. A text's string is placed over zeros, which is also
// the state of QString(), the null text's string.
struct TForms {
    QVariant::Private whole{QMetaType::fromType<qlonglong>()};
    QVariant::Private real{QMetaType::fromType<double>()};
    QVariant::Private nullText{QMetaType::fromType<QString>()};
    QVariant::Private text{QMetaType::fromType<QString>()};

    TForms() { nullText.is_null = true; }
};
inline const TForms Forms;

// The slot in the form's state.
inline QVariant::Private &PutForm(QVariant &slot, const QVariant::Private &form)
{
    QVariant::Private &d = slot.data_ptr();
    std::memcpy(static_cast<void *>(&d), &form, sizeof d);
    return d;
}

} // namespace VariantForms

// As value.isNull(): no value, or a value made null (NULL read as a null text); a null
// pointer of a pointer type is left to Qt.
Q_ALWAYS_INLINE bool IsNullValue(const QVariant &value)
{
    const QVariant::Private &d = value.data_ptr();
    if (d.is_null)
        return true;
    const QtPrivate::QMetaTypeInterface *type = d.typeInterface();
    if (!type)
        return true;
    if (type->flags & QMetaType::IsPointer)
        return value.isNull();
    return false;
}

// As value.typeId(), without the call for the metatype.
Q_ALWAYS_INLINE int TypeIdOf(const QVariant &value)
{
    const QtPrivate::QMetaTypeInterface *type = value.data_ptr().typeInterface();
    if (!type)
        return QMetaType::UnknownType;
    if (const int id = type->typeId.loadRelaxed())
        return id;
    return value.typeId();
}

// The functions below fill a slot that holds an empty QVariant (as QVariant() makes it).

// As QVariant(qlonglong(whole)).
inline void PutWhole(QVariant &slot, qlonglong whole) { VariantForms::PutForm(slot, VariantForms::Forms.whole).set(whole); }

// As QVariant(real).
inline void PutReal(QVariant &slot, double real) { VariantForms::PutForm(slot, VariantForms::Forms.real).set(real); }

// As QVariant(text): the variant shares the text's string.
inline void PutText(QVariant &slot, const QString &text)
{
    new (&VariantForms::PutForm(slot, VariantForms::Forms.text).data.data) QString(text);
}

// As QVariant(text) of a text given up to the variant.
inline void PutText(QVariant &slot, QString &&text)
{
    new (&VariantForms::PutForm(slot, VariantForms::Forms.text).data.data) QString(std::move(text));
}

// As QVariant(QMetaType::fromType<QString>()): NULL as a read gives it, a null text that
// isNull() calls null.
inline void PutNullText(QVariant &slot) { VariantForms::PutForm(slot, VariantForms::Forms.nullText); }

// Whether letting go of the value needs QVariant's destructor: not for a value of a type
// without one (a number), nor for a text that owns no string data (a null text).
inline bool NeedsDestructor(const QVariant &value)
{
    const QVariant::Private &d = value.data_ptr();
    if (d.is_shared)
        return true;
    const QtPrivate::QMetaTypeInterface *type = d.typeInterface();
    if (!type || !type->dtor)
        return false;
    if (type == QMetaType::fromType<QString>().iface())
        return reinterpret_cast<const QString *>(&d.data.data)->data_ptr().isMutable();
    return true;
}

} // namespace Dravell
