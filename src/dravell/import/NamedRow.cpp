// Rows of named values held by position, over a shared column index.
#include "NamedRow.h"
#include "VariantForms.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Dravell {

// ---------------------------------------------------------------- TRowValues

TRowValues::TRowValues(std::vector<QVariant> &&values)
{
    // The storage must be there before the loop, which makes each variant in raw memory and checks
    // no capacity.
    reserve(values.size());
    for (QVariant &value : values)
        new (m_values + m_size++) QVariant(std::move(value));
}

// Lets go of its own values before taking over other's, hence the self check: release() would
// destroy the very values to be taken. release() leaves the loader fields alone, so they are all
// overwritten here.
TRowValues &TRowValues::operator=(TRowValues &&other) noexcept
{
    if (this != &other) {
        release();
        m_values = std::exchange(other.m_values, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_loader = std::move(other.m_loader);
        m_later = std::move(other.m_later);
        // The flags pointer stays good after the move: it points into the object m_later shares,
        // which keeps its address.
        m_left = std::exchange(other.m_left, nullptr);
        m_key = other.m_key;
    }
    return *this;
}

// Sorts the positions into those left and runs of those read. Flags {0, 0, 1, 0} give positions
// {2} and the runs {to 0, from 0, count 2} and {to 3, from 2, count 1}: from counts read values,
// to counts row positions.
TLoadedLater::TLoadedLater(std::vector<quint8> flags) : left(std::move(flags))
{
    size_t from = 0;
    for (size_t p = 0; p < left.size(); ++p) {
        if (left[p]) {
            positions.push_back(int(p));
        } else {
            if (!runs.empty() && runs.back().to + runs.back().count == p)
                ++runs.back().count;
            else
                runs.push_back({p, from, 1});
            ++from;
        }
    }
}

// Moves the values run by run instead of one by one. With flags {0, 0, 1, 0}, first 1 and a read
// of a, b, c, d, e, the row becomes b, c, empty, d; a and e are destroyed in read.
TRowValues TRowValues::Spread(TRowValues &&read, size_t first, const TLoadedLater &later)
{
    const size_t size = later.left.size();
    TRowValues out(size);
    for (const int p : later.positions)
        new (out.m_values + p) QVariant();
    size_t taken = first;
    for (const TLoadedLater::Run &run : later.runs) {
        const size_t from = first + run.from;
        // A read that ends early gives a run fewer values, or none; the loop below fills the rest
        // with empty ones.
        const size_t count = from < read.m_size ? std::min(run.count, read.m_size - from) : 0;
        // A variant may be moved to another address as its bytes (Qt relocates it so).
        std::memcpy(static_cast<void *>(out.m_values + run.to), static_cast<const void *>(read.m_values + from),
                    count * sizeof(QVariant));
        for (size_t i = count; i < run.count; ++i)
            new (out.m_values + run.to + i) QVariant();
        // The runs follow each other without gaps in read, so everything from first up to taken
        // has moved and must not be destroyed there.
        taken = std::max(taken, from + count);
    }
    out.m_size = size;
    // What was not taken over is let go of as usual; what was is now out's.
    for (size_t i = 0; i < std::min(first, read.m_size); ++i)
        if (NeedsDestructor(read.m_values[i]))
            read.m_values[i].~QVariant();
    for (size_t i = taken; i < read.m_size; ++i)
        if (NeedsDestructor(read.m_values[i]))
            read.m_values[i].~QVariant();
    // With the size at 0, release() frees the storage but runs no destructors: the moved bytes
    // belong to out, and destroying them here too would let go of their data twice.
    read.m_size = 0;
    read.release();
    return out;
}

void TRowValues::leaveToLoader(std::shared_ptr<TRowLoader> loader, std::shared_ptr<const TLoadedLater> later,
                               qint64 key)
{
    m_loader = std::move(loader);
    m_later = std::move(later);
    // Set ahead of the loadLeft() below, since the loader gets this row and can ask it for
    // loaderKey().
    m_key = key;
    // Only a row of the size the flags are for looks them up.
    m_left = m_later && m_later->left.size() >= m_size ? m_later->left.data() : nullptr;
    // Without flags to look up, operator[] could not tell which values are missing, so they are
    // read at once.
    if (m_loader && !m_left)
        loadLeft();
}

// Const because operator[] calls it; the loader fields are mutable for that. While load() runs the
// flags still stand, so a loader has to fill places with putLoaded(): reading a left one through
// operator[] would start the load again.
void TRowValues::loadLeft() const
{
    if (!m_loader)
        return;
    // A loader that raises leaves the values to a later try.
    m_loader->load(*this);
    // Cleared before m_later, whose flags it points into.
    m_left = nullptr;
    m_loader.reset();
    m_later.reset();
}

// Grows only. Values move to new storage, so references to them do not outlast a call that grows
// it.
void TRowValues::reserve(size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    auto *values = static_cast<QVariant *>(::operator new(capacity * sizeof(QVariant)));
    // A moved-from variant is empty and needs no destructor.
    for (size_t i = 0; i < m_size; ++i)
        new (values + i) QVariant(std::move(m_values[i]));
    ::operator delete(m_values);
    m_values = values;
    m_capacity = capacity;
}

void TRowValues::resize(size_t size)
{
    reserve(size);
    while (m_size < size)
        new (m_values + m_size++) QVariant();
    while (m_size > size) {
        QVariant &last = m_values[--m_size];
        if (NeedsDestructor(last))
            last.~QVariant();
    }
}

void TRowValues::release()
{
    for (size_t i = 0; i < m_size; ++i)
        if (NeedsDestructor(m_values[i]))
            m_values[i].~QVariant();
    ::operator delete(m_values);
    m_values = nullptr;
    m_size = m_capacity = 0;
}

// ---------------------------------------------------------------- TColumnIndex

TColumnIndex::TColumnIndex(const QStringList &names) : m_names(names), m_initialSize(int(names.size()))
{
    m_positions.reserve(names.size());
    // A later insert replaces the position of an equal name: A, B, A gives A at 2 and B at 1. Two
    // entries for three names then mark the index as having repeats.
    for (int p = 0; p < int(names.size()); ++p)
        m_positions.insert(names.at(p), p);
    m_repeats = m_positions.size() != names.size();
}

// The id is left out of the list on purpose: its default initializer draws a new one, so that a
// TColumn does not use positions of one index in the other once they differ.
TColumnIndex::TColumnIndex(const TColumnIndex &other)
    : m_names(other.m_names), m_positions(other.m_positions), m_initialSize(other.m_initialSize),
      m_repeats(other.m_repeats)
{
}

TColumnIndex &TColumnIndex::operator=(const TColumnIndex &other)
{
    if (this != &other) {
        // The positions TColumns kept under the old id belong to the names replaced here.
        m_id = nextId();
        m_names = other.m_names;
        m_positions = other.m_positions;
        m_initialSize = other.m_initialSize;
        m_repeats = other.m_repeats;
        m_sortedCurrent = false;
    }
    return *this;
}

// 0 is skipped because an unused place in a TColumn is 0 and would match it as a kept position of
// -1.
quint32 TColumnIndex::nextId()
{
    static std::atomic<quint32> last{0};
    quint32 id = ++last;
    while (id == 0) // after a wrap
        id = ++last;
    return id;
}

// New names go at the end and existing ones stay put; the positions in TColumn and in the cells of
// every row over this index depend on that.
int TColumnIndex::add(const QString &name)
{
    const int known = position(name);
    if (known >= 0)
        return known;
    const int p = int(m_names.size());
    m_names << name;
    m_positions.insert(name, p);
    m_sortedCurrent = false;
    return p;
}

// Sorted on first use and again after add(). Iterators hold a place in this vector, so a name
// added during a walk shifts them: at place 0 of B, C, adding A turns B into A.
const std::vector<int> &TColumnIndex::inNameOrder() const
{
    if (!m_sortedCurrent) {
        m_sorted.clear();
        m_sorted.reserve(size_t(m_positions.size()));
        for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it)
            m_sorted.push_back(it.value());
        std::sort(m_sorted.begin(), m_sorted.end(), [this](int a, int b) { return m_names.at(a) < m_names.at(b); });
        m_sortedCurrent = true;
    }
    return m_sorted;
}

// ---------------------------------------------------------------- TColumn

int TColumn::find(const TColumnIndex &index) const
{
    const int p = index.position(m_name);
    if (p >= 0) {
        // The two places are overwritten in turn: 0, 1, 0 and so on.
        const unsigned place = m_nextPlace.fetch_add(1, std::memory_order_relaxed) % 2;
        // Id and position share one word, so a reader on another thread cannot pair one index's id
        // with another's position. Id 5 and position 3 are kept as 5 in the high half and 4 in the
        // low.
        m_places[place].store(quint64(index.id()) << 32 | quint32(p + 1), std::memory_order_relaxed);
    }
    return p;
}

// ---------------------------------------------------------------- TNamedRow

const QVariant TNamedRow::AbsentValue;

TNamedRow::Data::Data()
{
    static std::atomic<quint64> rows{0};
    origin = ++rows;
}

TNamedRow::Data::Data(const Data &other)
    : QSharedData(other), base(other.base), cells(other.cells), count(other.count), origin(other.origin)
{
    // Reserved before the assignment, so that the copied changes and the next few sets fit in one
    // allocation.
    changes.reserve(other.changes.size() + 8);
    changes = other.changes;
}

TNamedRow::TNamedRow(std::shared_ptr<TColumnIndex> index) : m_index(std::move(index)) {}

TNamedRow::TNamedRow(std::shared_ptr<TColumnIndex> index, std::vector<QVariant> &&values)
    : TNamedRow(std::move(index), std::make_shared<const TRowValues>(std::move(values)))
{
}

TNamedRow::TNamedRow(std::shared_ptr<TColumnIndex> index, std::shared_ptr<const TRowValues> values)
    : m_index(std::move(index)), d(new Data)
{
    Data *data = d.data();
    const size_t given = values->size();
    const size_t named = std::min(given, size_t(m_index->size()));
    // Three values over five names give three InBase cells and two Absent ones. Values beyond the
    // names keep Absent cells, having no name to be found by.
    data->cells.assign(std::max(given, size_t(m_index->size())), quint32(Data::Absent));
    if (!m_index->hasRepeats()) {
        std::fill_n(data->cells.begin(), named, quint32(Data::InBase));
        data->count = int(named);
    } else {
        for (size_t p = 0; p < named; ++p)
            // A name given twice keeps the value of its last position.
            if (m_index->standsForName(int(p))) {
                data->cells[p] = Data::InBase;
                ++data->count;
            }
    }
    data->base = std::move(values);
}

TNamedRow::TNamedRow(std::initializer_list<Pair> pairs) { assign(pairs); }

TNamedRow::TNamedRow(const QVariantMap &map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        insert(it.key(), it.value());
}

TNamedRow &TNamedRow::operator=(std::initializer_list<Pair> pairs)
{
    assign(pairs);
    return *this;
}

void TNamedRow::assign(std::initializer_list<Pair> pairs)
{
    // A row built by hand gets an index of its own, so that its names grow no other row's.
    m_index = std::make_shared<TColumnIndex>();
    // Cells go by position in the old index, so they cannot stay under the new one.
    d.reset();
    for (const Pair &pair : pairs)
        insert(pair.first, pair.second);
}

void TNamedRow::ensureIndex()
{
    if (!m_index)
        m_index = std::make_shared<TColumnIndex>();
}

void TNamedRow::insert(const QString &name, const QVariant &value)
{
    ensureIndex();
    // The name may grow an index other rows share; their cells do not reach the new position,
    // which has() takes as absent.
    setAt(m_index->add(name), value);
}

void TNamedRow::insert(const TColumn &column, const QVariant &value)
{
    ensureIndex();
    const int p = column.position(*m_index);
    setAt(p >= 0 ? p : m_index->add(column.name()), value);
}

void TNamedRow::remove(const QString &name)
{
    const int p = position(name);
    if (!has(p))
        return;
    // The value is emptied but its change stays, so wasSet() and appendSetPositions() still report
    // the column. A cell of 3 becomes 0x80000003, which present() refuses.
    changeAt(p) = QVariant();
    Data *data = d.data();
    data->cells[size_t(p)] |= Data::Removed;
    --data->count;
}

QVariant TNamedRow::take(const QString &name)
{
    QVariant taken = value(name);
    remove(name);
    return taken;
}

void TNamedRow::clear()
{
    // The index stays shared; only this row lets go of its values.
    d.reset();
}

QVariant &TNamedRow::operator[](const QString &name)
{
    ensureIndex();
    const int p = m_index->add(name);
    // setAt() also makes the data and extends the cells, both of which changeAt() takes for
    // granted.
    if (!has(p))
        setAt(p, QVariant());
    Data *data = d.data();
    // The reference stays good while the row gains no column its index lacks, as a
    // vector of all the columns would keep it: each position has at most one change.
    const size_t room = std::max(data->cells.size(), size_t(m_index->size()));
    if (data->changes.capacity() < room)
        data->changes.reserve(room);
    // The caller may change the value through the reference: counted as set.
    return changeAt(p);
}

QVariantList TNamedRow::values() const
{
    QVariantList list;
    list.reserve(size());
    for (auto it = begin(); it != end(); ++it)
        list << it.value();
    return list;
}

TNamedRow::const_iterator TNamedRow::constFind(const QString &name) const
{
    const int p = position(name);
    if (!has(p))
        return end();
    const std::vector<int> &order = m_index->inNameOrder();
    const auto at = std::find(order.begin(), order.end(), p);
    return at == order.end() ? end() : const_iterator(this, size_t(at - order.begin()));
}

QStringList TNamedRow::keys() const
{
    QStringList names;
    names.reserve(size());
    for (auto it = begin(); it != end(); ++it)
        names << it.key();
    return names;
}

QVariantMap TNamedRow::toMap() const
{
    QVariantMap map;
    // The walk is in ascending name order, so the end is the right hint for each insert.
    for (auto it = begin(); it != end(); ++it)
        map.insert(map.cend(), it.key(), it.value());
    return map;
}

bool TNamedRow::operator==(const TNamedRow &other) const
{
    if (size() != other.size())
        return false;
    for (auto it = begin(); it != end(); ++it) {
        // Looked up by name because the two rows may have different indexes. With equal sizes,
        // finding each of these keys in other is enough.
        const int p = other.position(it.key());
        if (!other.has(p) || other.at(p) != it.value())
            return false;
    }
    return true;
}

// The copy is made first, so value may refer to one of this row's own changes, which the other
// overload can move.
void TNamedRow::setAt(int position, const QVariant &value) { setAt(position, QVariant(value)); }

void TNamedRow::setAt(int position, QVariant &&value)
{
    if (position < 0)
        return;
    if (!d)
        d = new Data;
    Data *data = d.data();
    // Extended to the whole index at once, so that setting its columns one after another resizes
    // once.
    if (size_t(position) >= data->cells.size())
        data->cells.resize(std::max(size_t(position) + 1, size_t(m_index ? m_index->size() : 0)), quint32(Data::Absent));
    quint32 &cell = data->cells[size_t(position)];
    if (!Data::present(cell))
        ++data->count;
    // A column set before reuses its change, even after a removal: 0x80000003 becomes 3 again, the
    // change at place 1. A first set adds one without reading the base value, so it does not call
    // the loader.
    if (cell >= Data::FirstChange) {
        cell &= ~quint32(Data::Removed);
        data->changes[cell - Data::FirstChange].value = std::move(value);
        return;
    }
    if (data->changes.empty())
        data->changes.reserve(8);
    data->changes.push_back({position, std::move(value)});
    cell = quint32(Data::FirstChange + data->changes.size() - 1);
}

// Needs the row's data and a cell for the position. A base value is copied into a new change,
// which loads it first if it was left to the loader.
QVariant &TNamedRow::changeAt(int position)
{
    Data *data = d.data();
    quint32 &cell = data->cells[size_t(position)];
    if (cell < Data::FirstChange) {
        data->changes.push_back({position, cell == Data::InBase ? (*data->base)[size_t(position)] : QVariant()});
        cell = quint32(Data::FirstChange + data->changes.size() - 1);
    }
    return data->changes[(cell & ~quint32(Data::Removed)) - Data::FirstChange].value;
}

// Stops at the first present column, or at the size of the order, which is where end() stands.
void TNamedRow::const_iterator::skipAbsent()
{
    if (!m_row || !m_row->m_index)
        return;
    const std::vector<int> &order = m_row->m_index->inNameOrder();
    while (m_at < order.size() && !m_row->has(order[m_at]))
        ++m_at;
}

} // namespace Dravell
