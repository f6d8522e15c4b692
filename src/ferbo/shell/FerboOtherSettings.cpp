/*
 * Reads two separate sections of the ini file on behalf of the main window. The settings come in
 * layers: the shared reader fills the base part, the flags of this program are added, and two
 * values are then overridden by what the caller knows of the herd. The journal filter is built as
 * condition text from up to four limits.
 */
#include "FerboOtherSettings.h"

#include "CodeListRoutines.h"
#include "ExtUtils.h"
#include "IniFile.h"

namespace Ferbo {

TOtherSettings ReadOtherSettings(const QString &iniFileName, const QString &dataFolder, bool recording,
                                 const std::function<QString(const QString &)> &lookupBreed)
{
    IniFile ini(iniFileName);
    ini.DeleteKey(Ovriga::Section, QStringLiteral("Foresla"));
    TOtherSettings settings;
    // The cast assigns the base part only; the five flags added by the derived struct are filled
    // below.
    static_cast<TOvrigaSettings &>(settings) = ReadOvrigaSettings(iniFileName, dataFolder);
    const auto flag = [&ini](const char *key, bool defaultValue) {
        return ini.ReadBoolNonZero(Ovriga::Section, QLatin1String(key), defaultValue);
    };
    settings.Faderval = flag("Faderval", true);
    settings.Moderval = flag("Moderval", true);
    settings.MjkOverMo = flag("MjkOverMo", true);
    settings.MjkOverDygn = flag("MjkOverDygn", false);
    settings.MjkOverHand = flag("MjkOverHand", false);
    // The override goes one way: outside a recording scheme the value already read stays.
    if (recording) settings.BnrGen = true;
    // Without a lookup the stored breed is dropped, not passed on unchecked.
    settings.HRas = lookupBreed ? lookupBreed(settings.HRas) : QString();
    return settings;
}

QString ReadJournalFilter(const QString &iniFileName)
{
    IniFile ini(iniFileName);
    const QString section = QStringLiteral("Filter");
    const auto read = [&](const char *key) { return ini.ReadString(section, QLatin1String(key), QString()); };
    // A date goes in as a quoted literal of the filter; a quote inside is doubled.
    const auto quoted = [](QString text) { return QLatin1Char('\'') + text.replace(u'\'', QStringLiteral("''")) + u'\''; };
    QString filter;
    const QString and_ = QStringLiteral("AND");
    // The limits are inclusive. A blank one adds no condition, so four blank ones return an empty
    // filter.
    if (const QString v = read("Datelow"); !IsBlank(v)) AppendWithSeparator(filter, QStringLiteral("DAHAND >= ") + quoted(v), and_);
    if (const QString v = read("Datehigh"); !IsBlank(v)) AppendWithSeparator(filter, QStringLiteral("DAHAND <= ") + quoted(v), and_);
    if (const QString v = read("Numlow"); !IsBlank(v)) AppendWithSeparator(filter, QStringLiteral("IDNRSIDA >= ") + NumberTextOf(v), and_);
    if (const QString v = read("Numhigh"); !IsBlank(v)) AppendWithSeparator(filter, QStringLiteral("IDNRSIDA <= ") + NumberTextOf(v), and_);
    return filter;
}

} // namespace Ferbo
