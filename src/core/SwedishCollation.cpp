#include "SwedishCollation.h"

#include <QChar>
#include <QString>

namespace Swedish {
namespace {

// The primary weight of one character: letters by the Swedish alphabet regardless of
// case, accented letters as their base letter (é as e, ü as y, æ as ä, ø as ö), and
// every other character by its code point, below the letters when it is below 'A' in
// ASCII and above them otherwise.
inline int primary(char16_t c)
{
    if (c < 0x80) {
        if (c >= 'a' && c <= 'z') return 1000 + (c - 'a');
        if (c >= 'A' && c <= 'Z') return 1000 + (c - 'A');
        if (c < 'A') return c;
        return 2000 + c; // [ \ ] ^ _ ` { | } ~ after the letters
    }
    switch (c) {
    case u'å': case u'Å': return 1026;
    case u'ä': case u'Ä': case u'æ': case u'Æ': return 1027;
    case u'ö': case u'Ö': case u'ø': case u'Ø': return 1028;
    case u'ü': case u'Ü': return 1000 + ('y' - 'a');
    default: break;
    }
    const QChar qc(c);
    if (qc.isLetter()) {
        const QString d = qc.decomposition();
        if (!d.isEmpty()) {
            const char16_t b = d.at(0).unicode();
            if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return primary(b);
        }
    }
    return 3000 + c;
}

inline bool isUpper(char16_t c)
{
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return QChar(c).isUpper();
}

} // namespace

int compare(QStringView a, QStringView b, bool caseInsensitive)
{
    const qsizetype n = qMin(a.size(), b.size());
    int caseOrder = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[i].unicode();
        if (ca == cb) continue;
        const int pa = primary(ca);
        const int pb = primary(cb);
        if (pa != pb) return pa < pb ? -1 : 1;
        // Same letter in another case or accent: remember the first such difference.
        if (caseOrder == 0 && !caseInsensitive) {
            const bool ua = isUpper(ca), ub = isUpper(cb);
            caseOrder = ua != ub ? (ua ? 1 : -1) : (ca < cb ? -1 : 1);
        }
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return caseOrder;
}

} // namespace Swedish
