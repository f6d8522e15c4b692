#include "ReportDocument.h"

#include "Errors.h"

#include <QDataStream>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

#include <cstring>
#include <iterator>
#include <optional>

namespace {
constexpr char Magic[8] = {'T', 'A', 'V', 'O', 'R', 'P', 'T', '\x01'};
constexpr quint32 FormatVersion = 1;
constexpr quint32 MaxPages = 100000;
constexpr quint32 MaxOpsPerPage = 1000000;

// A page's steps as QDataStream lays them out (big-endian; doubles in 64 bits; a string as
// its byte count, or 0xFFFFFFFF when null, and UTF-16; a bool as one byte), put together
// in memory and written in one go: a stream call per field, each a device write, costs
// far more than the fields of a long report themselves.
class StepWriter {
public:
    explicit StepWriter(int version) : m_version(version) {}
    void clear() { m_bytes.resize(0); }
    const QByteArray &bytes() const { return m_bytes; }

    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u32(quint32 v)
    {
        char b[sizeof v];
        qToBigEndian(v, b);
        m_bytes.append(b, sizeof b);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[sizeof bits];
        qToBigEndian(bits, b);
        m_bytes.append(b, sizeof b);
    }
    void text(const QString &t)
    {
        if (t.isNull()) {
            u32(0xffffffffu);
            return;
        }
        u32(quint32(t.size() * 2));
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + t.size() * 2);
        // constData, not utf16(): that copies a string that does not own its characters.
        qToBigEndian<char16_t>(t.constData(), t.size(), m_bytes.data() + at);
    }
    // A colour is left to QDataStream, whose layout holds its internal values; a report
    // uses a few plain colours, so their bytes are kept and reused.
    void color(const QColor &c)
    {
        const bool plain = c.spec() == QColor::Rgb || c.spec() == QColor::Invalid;
        if (plain)
            for (const KnownColor &k : m_known)
                if (k.used && k.color.spec() == c.spec() && k.color == c) {
                    m_bytes.append(k.bytes);
                    return;
                }
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        s.setVersion(m_version);
        s << c;
        m_bytes.append(b);
        if (plain) {
            KnownColor &k = m_known[m_nextKnown];
            m_nextKnown = (m_nextKnown + 1) % std::size(m_known);
            k = {true, c, b};
        }
    }

private:
    struct KnownColor {
        bool used = false;
        QColor color;
        QByteArray bytes;
    };
    int m_version;
    QByteArray m_bytes;
    KnownColor m_known[8];
    std::size_t m_nextKnown = 0;
};

// Reads what StepWriter (and QDataStream, for the header) wrote, from the bytes of the
// whole file: a field is a few bytes copied, where a stream over the file reads each one
// through the device. Running past the end sets failed and gives zeros.
class StepReader {
public:
    StepReader(const QByteArray &bytes, qsizetype from, int version)
        : m_at(bytes.constData() + from), m_end(bytes.constData() + bytes.size()), m_version(version)
    {
    }
    bool failed() const { return m_failed; }

    quint8 u8()
    {
        if (!need(1)) return 0;
        return quint8(*m_at++);
    }
    quint32 u32()
    {
        if (!need(4)) return 0;
        const quint32 v = qFromBigEndian<quint32>(m_at);
        m_at += 4;
        return v;
    }
    double f64()
    {
        if (!need(8)) return 0;
        const quint64 bits = qFromBigEndian<quint64>(m_at);
        m_at += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString text()
    {
        const quint32 bytes = u32();
        if (bytes == 0xffffffffu || m_failed) return QString();
        if ((bytes & 1) || !need(bytes)) return QString();
        QString t(qsizetype(bytes / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(m_at, t.size(), t.data());
        m_at += bytes;
        return t;
    }
    // A colour as QDataStream lays it out: its colour model and five 16-bit values. A report holds a
    // few colours, so the bytes of the last ones are kept with their colour.
    QColor color()
    {
        constexpr qsizetype Size = 11;
        if (!need(Size)) return QColor();
        for (const KnownColor &k : m_known)
            if (k.used && std::memcmp(k.bytes, m_at, Size) == 0) {
                m_at += Size;
                return k.color;
            }
        QColor c;
        QDataStream s(QByteArray::fromRawData(m_at, Size));
        s.setVersion(m_version);
        s >> c;
        if (s.status() != QDataStream::Ok) {
            m_failed = true;
            return QColor();
        }
        KnownColor &k = m_known[m_nextKnown];
        m_nextKnown = (m_nextKnown + 1) % std::size(m_known);
        k.used = true;
        k.color = c;
        std::memcpy(k.bytes, m_at, Size);
        m_at += Size;
        return c;
    }

private:
    bool need(qsizetype n)
    {
        if (m_failed || m_end - m_at < n) {
            m_failed = true;
            return false;
        }
        return true;
    }
    struct KnownColor {
        bool used = false;
        QColor color;
        char bytes[11] = {};
    };
    const char *m_at;
    const char *m_end;
    int m_version;
    bool m_failed = false;
    KnownColor m_known[8];
    std::size_t m_nextKnown = 0;
};

QString mm(double v) { return QString::number(v, 'f', 2); }

QString styleText(quint8 style)
{
    QStringList parts;
    if (style & ReportFontSpec::Bold) parts << QStringLiteral("bold");
    if (style & ReportFontSpec::Italic) parts << QStringLiteral("italic");
    if (style & ReportFontSpec::Underline) parts << QStringLiteral("underline");
    if (style & ReportFontSpec::StrikeOut) parts << QStringLiteral("strikeout");
    return parts.isEmpty() ? QStringLiteral("plain") : parts.join(QLatin1Char('+'));
}

QString alignText(ReportAlign a)
{
    switch (a) {
    case ReportAlign::Center: return QStringLiteral("center");
    case ReportAlign::Right: return QStringLiteral("right");
    default: return QStringLiteral("left");
    }
}
} // namespace

QFont ReportFontSpec::toQFont() const
{
    QFont f(name);
    f.setPointSizeF(size > 0 ? size : 1.0);
    f.setBold(style & Bold);
    f.setItalic(style & Italic);
    f.setUnderline(style & Underline);
    f.setStrikeOut(style & StrikeOut);
    // Hinting would make widths depend on the resolution; reports must measure the same
    // on the screen, in a PDF and in the tests.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString ReportDocument::pageCountToken() { return QStringLiteral("\uE000#pages\uE000"); }

void ReportDocument::renderPage(QPainter &p, int index, double dpiX, double dpiY,
                                QPointF origin) const
{
    if (index < 0 || index >= pages.size()) return;
    const double sx = dpiX / 25.4, sy = dpiY / 25.4;
    auto pt = [&](double x, double y) { return QPointF(origin.x() + x * sx, origin.y() + y * sy); };
    // Fonts are sized in points of the device; a page drawn at another resolution than the
    // device's own (the preview at a zoom) scales them with it.
    const int deviceDpi = p.device() ? p.device()->logicalDpiY() : 0;
    const double fontScale = deviceDpi > 0 ? dpiY / deviceDpi : 1.0;
    // A page draws thousands of texts in a few fonts: the painter's font (and its metrics,
    // for texts not anchored at their left) is built again only when the font changes.
    const ReportFontSpec *fontOf = nullptr;
    QFont font;
    std::optional<QFontMetricsF> metrics;
    p.save();
    for (const ReportOp &op : pages[index].ops) {
        switch (op.kind) {
        case ReportOp::Text: {
            if (!fontOf || fontOf->name != op.font.name || fontOf->size != op.font.size
                || fontOf->style != op.font.style) {
                font = op.font.toQFont();
                font.setPointSizeF(font.pointSizeF() * fontScale);
                p.setFont(font);
                metrics.reset();
                fontOf = &op.font;
            }
            p.setPen(op.font.color);
            QPointF at = pt(op.x1, op.y1);
            if (op.align != ReportAlign::Left) {
                if (!metrics) metrics.emplace(font, p.device());
                const double w = metrics->horizontalAdvance(op.text);
                at.rx() -= op.align == ReportAlign::Right ? w : w / 2;
            }
            p.drawText(at, op.text);
            break;
        }
        case ReportOp::Line: {
            QPen pen(op.penColor);
            pen.setWidthF(op.penWidth * sx);
            pen.setCosmetic(op.penWidth <= 0);
            p.setPen(pen);
            p.drawLine(pt(op.x1, op.y1), pt(op.x2, op.y2));
            break;
        }
        case ReportOp::Rect:
        case ReportOp::Ellipse: {
            const QRectF r(pt(op.x1, op.y1), pt(op.x2, op.y2));
            if (op.pen) {
                QPen pen(op.penColor);
                pen.setWidthF(op.penWidth * sx);
                pen.setCosmetic(op.penWidth <= 0);
                p.setPen(pen);
            } else {
                p.setPen(Qt::NoPen);
            }
            p.setBrush(op.brush.isValid() ? QBrush(op.brush) : QBrush(Qt::NoBrush));
            if (op.kind == ReportOp::Rect) p.drawRect(r);
            else p.drawEllipse(r);
            break;
        }
        }
    }
    p.restore();
}

QString ReportDocument::dump(DumpUnits units) const
{
    const auto mm = [units](double v) {
        return units == DumpUnits::Inches ? QString::number(v / 25.4, 'f', 3) : ::mm(v);
    };
    QString out;
    QTextStream s(&out);
    for (int i = 0; i < pages.size(); ++i) {
        const ReportPage &page = pages[i];
        s << "page " << (i + 1) << ' ' << mm(page.size.width()) << 'x' << mm(page.size.height()) << '\n';
        for (const ReportOp &op : page.ops) {
            switch (op.kind) {
            case ReportOp::Text:
                s << "  text " << mm(op.x1) << ' ' << mm(op.y1) << ' ' << alignText(op.align) << ' '
                  << op.font.name << ' ' << op.font.size << ' ' << styleText(op.font.style) << " |"
                  << op.text << "|\n";
                break;
            case ReportOp::Line:
                s << "  line " << mm(op.x1) << ' ' << mm(op.y1) << ' ' << mm(op.x2) << ' ' << mm(op.y2) << '\n';
                break;
            case ReportOp::Rect:
            case ReportOp::Ellipse:
                s << (op.kind == ReportOp::Rect ? "  rect " : "  ellipse ") << mm(op.x1) << ' ' << mm(op.y1)
                  << ' ' << mm(op.x2) << ' ' << mm(op.y2) << (op.pen ? " outline" : "")
                  << (op.brush.isValid() ? QStringLiteral(" fill ") + op.brush.name() : QString()) << '\n';
                break;
            }
        }
    }
    return out;
}

void ReportDocument::write(QIODevice &device) const
{
    device.write(Magic, sizeof Magic);
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_4);
    s << FormatVersion << title << quint32(pages.size());
    StepWriter steps(s.version());
    for (const ReportPage &page : pages) {
        steps.clear();
        steps.f64(page.size.width());
        steps.f64(page.size.height());
        steps.u32(quint32(page.ops.size()));
        for (const ReportOp &op : page.ops) {
            steps.u8(op.kind);
            steps.f64(op.x1);
            steps.f64(op.y1);
            steps.f64(op.x2);
            steps.f64(op.y2);
            steps.text(op.text);
            steps.text(op.font.name);
            steps.f64(op.font.size);
            steps.u8(op.font.style);
            steps.color(op.font.color);
            steps.u8(quint8(op.align));
            steps.f64(op.penWidth);
            steps.color(op.penColor);
            steps.u8(op.pen ? 1 : 0);
            steps.color(op.brush);
        }
        device.write(steps.bytes());
    }
}

ReportDocument ReportDocument::read(QIODevice &device)
{
    const TavoError damaged(QStringLiteral("Utskriftsfilen är skadad eller har fel format."));
    const QByteArray bytes = device.readAll();
    if (!bytes.startsWith(QByteArray::fromRawData(Magic, sizeof Magic))) throw damaged;
    StepReader r(bytes, sizeof Magic, QDataStream::Qt_6_4);
    ReportDocument doc;
    const quint32 version = r.u32();
    doc.title = r.text();
    const quint32 pageCount = r.u32();
    if (r.failed() || version != FormatVersion || pageCount > MaxPages) throw damaged;
    doc.pages.reserve(pageCount);
    for (quint32 i = 0; i < pageCount; ++i) {
        ReportPage page;
        const double w = r.f64();
        const double h = r.f64();
        const quint32 opCount = r.u32();
        if (r.failed() || opCount > MaxOpsPerPage) throw damaged;
        page.size = QSizeF(w, h);
        page.ops.reserve(opCount);
        for (quint32 k = 0; k < opCount; ++k) {
            ReportOp op;
            const quint8 kind = r.u8();
            op.x1 = r.f64();
            op.y1 = r.f64();
            op.x2 = r.f64();
            op.y2 = r.f64();
            op.text = r.text();
            op.font.name = r.text();
            op.font.size = r.f64();
            op.font.style = r.u8();
            op.font.color = r.color();
            const quint8 align = r.u8();
            op.penWidth = r.f64();
            op.penColor = r.color();
            op.pen = r.u8() != 0;
            op.brush = r.color();
            if (r.failed() || kind > ReportOp::Ellipse || align > quint8(ReportAlign::Right)) throw damaged;
            op.kind = ReportOp::Kind(kind);
            op.align = ReportAlign(align);
            page.ops.push_back(std::move(op));
        }
        doc.pages.push_back(std::move(page));
    }
    return doc;
}

bool ReportDocument::writeFile(const QString &fileName) const
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    write(f);
    return f.commit();
}

ReportDocument ReportDocument::readFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TavoError(QStringLiteral("Kan inte öppna utskriftsfilen %1.").arg(fileName));
    return read(f);
}
