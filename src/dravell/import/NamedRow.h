#pragma once
// A row of named values held by position. The rows of one read share a column index that
// resolves each name to its position once; code that walks a row (a read, a write, the
// comparison with the values a row had) goes by position, and code that names a column
// finds it through the index.
//
// The interface follows QVariantMap's where code builds or reads rows by name: value,
// insert, contains, keys, iteration in name order with key() and value(), and
// construction and assignment from a brace list of {name, value} pairs. A column that
// was never given a value is absent, as a key the map lacks; an empty QVariant given to
// a column is a value.
#include <QHash>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Dravell {

class TRowValues;

// Reads the values a row's read left out (see TRowValues::leaveToLoader).
class TRowLoader {
public:
    virtual ~TRowLoader() = default;
    // Puts each value left out of the row in its place (TRowValues::putLoaded), as a
    // read of the row when it was made would have given it; raises where that can no
    // longer be done.
    virtual void load(const TRowValues &values) = 0;
};

// The positions of a row's values that its read leaves to a loader, shared by the rows
// of the read.
struct TLoadedLater {
    // Made from the flags by position: whether each is left (1) or read (0).
    explicit TLoadedLater(std::vector<quint8> flags);
    std::vector<int> positions;
    std::vector<quint8> left;
    // The values read, in runs: count of them from the read's from-th on go to the
    // positions from to on.
    struct Run {
        size_t to, from, count;
    };
    std::vector<Run> runs;
};

// The values of a read by position, made in place. A read's row holds a hundred values
// or more, most of them numbers and NULLs, which need no destructor: letting go of the
// row calls QVariant's destructor only for the values that need one.
class TRowValues {
public:
    TRowValues() = default;
    explicit TRowValues(size_t capacity) { reserve(capacity); }
    explicit TRowValues(std::vector<QVariant> &&values);
    ~TRowValues() { release(); }
    TRowValues(TRowValues &&other) noexcept
        : m_values(std::exchange(other.m_values, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)), m_loader(std::move(other.m_loader)),
          m_later(std::move(other.m_later)), m_left(std::exchange(other.m_left, nullptr)), m_key(other.m_key)
    {
    }
    TRowValues &operator=(TRowValues &&other) noexcept;
    TRowValues(const TRowValues &) = delete;
    TRowValues &operator=(const TRowValues &) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // A value left to the loader is read, with the others left, when first asked for.
    Q_ALWAYS_INLINE const QVariant &operator[](size_t position) const
    {
        if (m_left && m_left[position]) [[unlikely]]
            loadLeft();
        return m_values[position];
    }
    // Leaves the values at the positions later gives (empty until then) to the loader:
    // it reads them, all at once, when one of them is first asked for. key tells it the
    // row.
    void leaveToLoader(std::shared_ptr<TRowLoader> loader, std::shared_ptr<const TLoadedLater> later, qint64 key);
    qint64 loaderKey() const { return m_key; }
    // Reads the values left to the loader now.
    void loadLeft() const;
    // For the loader: the value at a position left to it.
    void putLoaded(size_t position, QVariant &&value) const { m_values[position] = std::move(value); }
    // A row of later.left.size() values: those of read from its position first on go,
    // in their order, to the positions later does not leave; those it leaves are empty.
    // read's other values are let go of.
    static TRowValues Spread(TRowValues &&read, size_t first, const TLoadedLater &later);
    const QVariant *begin() const { return m_values; }
    const QVariant *end() const { return m_values + m_size; }
    void reserve(size_t capacity);
    // A new empty value at the end, for the caller to fill.
    QVariant &emplace_back()
    {
        if (m_size == m_capacity)
            reserve(std::max<size_t>(8, m_capacity * 2));
        return *new (m_values + m_size++) QVariant();
    }
    void push_back(const QVariant &value)
    {
        if (m_size == m_capacity)
            reserve(std::max<size_t>(8, m_capacity * 2));
        new (m_values + m_size++) QVariant(value);
    }
    // Empty values up to the size.
    void resize(size_t size);

private:
    void release();

    QVariant *m_values = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    mutable std::shared_ptr<TRowLoader> m_loader;
    mutable std::shared_ptr<const TLoadedLater> m_later;
    // m_later's flags while values are left to the loader.
    mutable const quint8 *m_left = nullptr;
    qint64 m_key = 0;
};

// The names of a row's columns and their positions. A name added later takes the next
// position; rows made before it read that column as absent.
class TColumnIndex {
public:
    TColumnIndex() = default;
    // A name given twice stands for its last position, as repeated inserts into a map
    // keep the last value.
    explicit TColumnIndex(const QStringList &names);
    // A copy is an index of its own: it may grow apart from the original.
    TColumnIndex(const TColumnIndex &other);
    TColumnIndex &operator=(const TColumnIndex &other);

    // The position of the name; -1 when the index lacks it.
    int position(const QString &name) const
    {
        const auto it = m_positions.constFind(name);
        return it == m_positions.cend() ? -1 : *it;
    }
    // The position of the name, added when new.
    int add(const QString &name);
    int size() const { return int(m_names.size()); }
    // The number of names the index was made with (the columns of a select).
    int initialSize() const { return m_initialSize; }
    // Whether the position is the one its name stands for (false for all but the last
    // of a name given twice).
    bool standsForName(int position) const { return !m_repeats || this->position(name(position)) == position; }
    // Whether a name stands for more than one position.
    bool hasRepeats() const { return m_repeats; }
    const QString &name(int position) const { return m_names.at(position); }
    // The positions a name stands for, in name order.
    const std::vector<int> &inNameOrder() const;
    // Tells the index from every other one made in the process (TColumn keeps positions
    // by it); never 0.
    quint32 id() const { return m_id; }

private:
    static quint32 nextId();

    quint32 m_id = nextId();
    QStringList m_names;
    QHash<QString, int> m_positions;
    int m_initialSize = 0;
    bool m_repeats = false;
    mutable std::vector<int> m_sorted;
    mutable bool m_sortedCurrent = false;
};

// A column named by code that names it for every row of a read: it keeps the positions
// its name has in the last two indexes it was found in (a pass looks at rows of two
// reads, as a staging row and the animal's row), so that a look-up in one of them hashes
// no name. Safe to share between threads. Written "NAME"_col where a constant is wanted.
class TColumn {
public:
    explicit TColumn(QString name) : m_name(std::move(name)) {}
    TColumn(const TColumn &) = delete;
    TColumn &operator=(const TColumn &) = delete;

    const QString &name() const { return m_name; }
    // The name's position in the index; -1 when the index lacks it.
    int position(const TColumnIndex &index) const
    {
        const quint64 id = quint64(index.id()) << 32;
        for (const std::atomic<quint64> &place : m_places) {
            const quint64 kept = place.load(std::memory_order_relaxed);
            if ((kept & ~quint64(0xffffffffu)) == id)
                return int(quint32(kept)) - 1;
        }
        return find(index);
    }

private:
    int find(const TColumnIndex &index) const;

    QString m_name;
    // Index id (high half) and position + 1 (low half); 0 for none. Only positions found
    // are kept: an index only grows, so a name keeps its position in it.
    mutable std::atomic<quint64> m_places[2] = {};
    mutable std::atomic<unsigned> m_nextPlace{0};
};

namespace Detail {
// The text of a "NAME"_col literal.
template <std::size_t N>
struct TColumnLiteral {
    constexpr TColumnLiteral(const char (&text)[N]) { std::copy_n(text, N, name); }
    char name[N];
};
} // namespace Detail

// The column of the name, one for each name in the program.
template <Detail::TColumnLiteral Name>
const TColumn &operator""_col()
{
    static const TColumn column(QString::fromLatin1(Name.name, qsizetype(sizeof(Name.name) - 1)));
    return column;
}

class TNamedRow {
public:
    // What a row gives for a column it lacks: an empty QVariant, made once at start-up,
    // so that a look-up inlines without a guard for a local static.
    static const QVariant AbsentValue;

    using Pair = std::pair<QString, QVariant>;

    TNamedRow() = default;
    // An empty row over the index: its columns all absent.
    explicit TNamedRow(std::shared_ptr<TColumnIndex> index);
    // A row over the index holding the values by position (a read's whole row).
    TNamedRow(std::shared_ptr<TColumnIndex> index, std::vector<QVariant> &&values);
    TNamedRow(std::shared_ptr<TColumnIndex> index, std::shared_ptr<const TRowValues> values);
    TNamedRow(std::initializer_list<Pair> pairs);
    TNamedRow(const QVariantMap &map);
    TNamedRow &operator=(std::initializer_list<Pair> pairs);

    // ---- By name, as a QVariantMap ---------------------------------------------------
    QVariant value(const QString &name, const QVariant &fallback = QVariant()) const
    {
        const int p = position(name);
        return has(p) ? d->valueAt(p) : fallback;
    }
    bool contains(const QString &name) const { return has(position(name)); }
    void insert(const QString &name, const QVariant &value);
    // The same by a column that keeps its positions.
    const QVariant &value(const TColumn &column) const { return at(position(column)); }
    void insert(const TColumn &column, const QVariant &value);
    void remove(const QString &name);
    QVariant take(const QString &name);
    void clear();
    // As a map's: the column's value, added empty when absent.
    QVariant &operator[](const QString &name);
    QVariant operator[](const QString &name) const { return value(name); }
    QStringList keys() const;
    // The values in name order.
    QVariantList values() const;
    int size() const { return d ? d->count : 0; }
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    QVariantMap toMap() const;
    operator QVariantMap() const { return toMap(); }
    // The same keys holding equal values.
    bool operator==(const TNamedRow &other) const;
    bool operator!=(const TNamedRow &other) const { return !(*this == other); }
    bool operator==(const QVariantMap &map) const { return toMap() == map; }
    bool operator!=(const QVariantMap &map) const { return !(*this == map); }
    friend bool operator==(const QVariantMap &map, const TNamedRow &row) { return row == map; }
    friend bool operator!=(const QVariantMap &map, const TNamedRow &row) { return !(row == map); }

    class const_iterator {
    public:
        const_iterator() = default;
        const_iterator(const TNamedRow *row, size_t at) : m_row(row), m_at(at) { skipAbsent(); }
        const QString &key() const { return m_row->m_index->name(current()); }
        const QVariant &value() const { return m_row->d->valueAt(current()); }
        const QVariant &operator*() const { return value(); }
        const QVariant *operator->() const { return &value(); }
        const_iterator &operator++()
        {
            ++m_at;
            skipAbsent();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator &other) const { return m_at != other.m_at; }

    private:
        int current() const { return m_row->m_index->inNameOrder()[m_at]; }
        void skipAbsent();
        const TNamedRow *m_row = nullptr;
        size_t m_at = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_index ? m_index->inNameOrder().size() : 0); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }
    // The column's place in the walk; end() when absent.
    const_iterator constFind(const QString &name) const;
    const_iterator find(const QString &name) const { return constFind(name); }

    // ---- By position ---------------------------------------------------------------
    const std::shared_ptr<TColumnIndex> &index() const { return m_index; }
    int position(const QString &name) const { return m_index ? m_index->position(name) : -1; }
    int position(const TColumn &column) const { return m_index ? column.position(*m_index) : -1; }
    Q_ALWAYS_INLINE bool has(int position) const
    {
        return d && position >= 0 && size_t(position) < d->cells.size() && Data::present(d->cells[size_t(position)]);
    }
    // The value at the position; an empty QVariant when absent.
    Q_ALWAYS_INLINE const QVariant &at(int position) const
    {
        return has(position) ? d->valueAt(position) : AbsentValue;
    }
    void setAt(int position, const QVariant &value);
    void setAt(int position, QVariant &&value);
    // Both rows hold the same values without a copy: nothing was set since one was made
    // from the other.
    bool isSharedWith(const TNamedRow &other) const { return d == other.d && m_index == other.m_index; }
    // Both rows descend from the same made or read row over the same index: a column
    // neither of them set since holds the same in both.
    bool sameOrigin(const TNamedRow &other) const
    {
        return d && other.d && m_index == other.m_index && d->origin == other.d->origin;
    }
    // Whether the column at the position was set or removed since the row's origin.
    bool wasSet(int position) const
    {
        return d && position >= 0 && size_t(position) < d->cells.size() && d->cells[size_t(position)] >= Data::FirstChange;
    }
    // Appends the positions set or removed since the row's origin, in the order they were
    // first set.
    void appendSetPositions(std::vector<int> &positions) const
    {
        if (d)
            for (const Data::Change &change : d->changes)
                positions.push_back(change.position);
    }

private:
    // The values a row was made with stay in one vector that its copies share and nobody
    // changes; what is set afterwards is kept beside them, so that the first set on a
    // copy of a read row copies the few values set, not the whole row.
    struct Data : QSharedData {
        Data();
        // A copy has room for a few more changes: it is made to be set.
        Data(const Data &other);
        struct Change {
            int position;
            QVariant value;
        };
        // A position's cell: Absent, InBase, or FirstChange + the place of its value among
        // the changes, with the Removed bit when the change took the value away.
        enum : quint32 { Absent = 0, InBase = 1, FirstChange = 2, Removed = 0x80000000u };
        static bool present(quint32 cell) { return cell != Absent && cell < Removed; }
        Q_ALWAYS_INLINE const QVariant &valueAt(int position) const
        {
            const quint32 cell = cells[size_t(position)];
            return cell == InBase ? (*base)[size_t(position)] : changes[cell - FirstChange].value;
        }
        std::shared_ptr<const TRowValues> base;
        std::vector<quint32> cells;
        std::vector<Change> changes;
        int count = 0;
        // The same for a row and the copies made of it; the changes tell where they part.
        quint64 origin = 0;
    };
    // The change that holds the position's value, made from the value it has when new.
    QVariant &changeAt(int position);
    void ensureIndex();
    void assign(std::initializer_list<Pair> pairs);

    std::shared_ptr<TColumnIndex> m_index;
    QSharedDataPointer<Data> d;
};

} // namespace Dravell
