/*
 * Expands path settings, reads compact times and code lists, sizes fields and runs two small
 * database jobs, as free functions that keep no state between calls. A path setting takes the
 * longest way: ExpandPathPlaceholders picks one placeholder, registryStep splits the key path and
 * ReadRegistryPathValue looks it up in the ini file. Some failures come back as -1, false or an
 * error text, others are thrown as ConvertError or DbError, so check which applies before relying
 * on a result.
 */
#include "UlmRoutines.h"

#include "Errors.h"
#include "ExtUtils.h"
#include "IniFile.h"
#include "SqliteDb.h"
#include "SysHelpers.h"
#include "TextFit.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include <array>

namespace Ulmora {

namespace {

const std::array<QString, 3> kRegistryRoots{QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("HKEY_CURRENT_USER"),
                                            QStringLiteral("HKEY_USERS")};

// The folder under which the programs are installed: the one that holds the program folder.
QString programFilesFolder()
{
    QDir folder(GetProgramFolder());
    folder.cdUp();
    return QDir::cleanPath(folder.absolutePath());
}

// The value with a path delimiter in its own style (a Windows-style value keeps its
// backslashes) and the file name.
QString joinFileName(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + fileName;
    // "C:\Data" is joined with a backslash; "/srv/data", and a folder that mixes both kinds, with
    // a slash.
    const QChar delimiter = folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/'))
                                ? QLatin1Char('\\')
                                : QLatin1Char('/');
    return folder + delimiter + fileName;
}

// Replaces the key path in s by the value it names.
// "HKEY_LOCAL_MACHINE\SOFTWARE\Tool\Path\data.db" splits into the file name "data.db", the value
// name "Path" and the key "HKEY_LOCAL_MACHINE\SOFTWARE\Tool\"; if the value is "C:\Data", s
// becomes "C:\Data\data.db".
void registryStep(QString &s, QString &errorText)
{
    QString keyPath = s;
    QString fileName;
    if (s.contains(QLatin1Char('.'))) {
        fileName = s.mid(s.lastIndexOf(QLatin1Char('\\')) + 1);
        if (!IsBlank(fileName)) {
            keyPath = s.left(s.size() - fileName.size());
            if (keyPath.endsWith(QLatin1Char('\\')))
                keyPath.chop(1);
        }
    }
    const int lastBackslash = keyPath.lastIndexOf(QLatin1Char('\\'));
    const QString valueName = keyPath.mid(lastBackslash + 1);
    const QString key = keyPath.left(lastBackslash + 1);
    s.clear();
    if (!ReadRegistryPathValue(key, valueName, s))
        errorText = QStringLiteral("Registernyckeln: ") + keyPath + QStringLiteral(" saknas!");
    // An empty value stays empty, so a missing key never yields a bare file name that looks like a
    // path.
    if (!IsBlank(fileName) && !IsBlank(s))
        s = joinFileName(s, fileName);
}

} // namespace

QString RegistryFileName()
{
    // No delimiter is added, so GetProgramFolder has to return the folder with one at its end.
    return GetProgramFolder() + QStringLiteral("registry.ini");
}

bool ReadRegistryPathValue(const QString &keyPath, const QString &valueName, QString &value)
{
    // Emptied first, so that each return of false leaves an empty value.
    value.clear();
    const int backslash = keyPath.indexOf(QLatin1Char('\\'));
    const QString root = backslash < 0 ? keyPath : keyPath.left(backslash);
    if (std::find(kRegistryRoots.begin(), kRegistryRoots.end(), root) == kRegistryRoots.end())
        return false;
    // registryStep hands over the key with its trailing backslash, while the sections are written
    // without one.
    QString section = keyPath;
    while (section.endsWith(QLatin1Char('\\')))
        section.chop(1);
    try {
        const IniFile store(RegistryFileName());
        if (!store.SectionExists(section))
            return false;
        // A section that lacks the value name gives an empty value and still true, so no error
        // text is set in that case.
        value = store.ReadString(section, valueName, QString());
        return true;
    } catch (const TavoError &) {
        return false; // a store that cannot be read holds no key
    }
}

void ExpandPathPlaceholders(const QString &setting, QString &errorText, QString &expanded)
{
    QString s = setting;
    errorText.clear();
    bool done = false;
    for (const QString &root : kRegistryRoots) {
        const QString placeholder = QLatin1Char('%') + root + QLatin1Char('%');
        if (s.contains(placeholder)) {
            // Only the percent signs go; the root name must stay as the first component of the key
            // path.
            ReplaceFirst(s, placeholder, root);
            registryStep(s, errorText);
            done = true;
            break;
        }
    }
    if (!done) {
        const QString programFiles = QStringLiteral("%PROGRAM_FILES%");
        const QString commonAppData = QStringLiteral("%COMMON_APPDATA%");
        if (s.contains(programFiles))
            ReplaceFirst(s, programFiles, programFilesFolder());
        else if (s.contains(commonAppData))
            ReplaceFirst(s, commonAppData, GetCommonAppDataFolder());
    }
    expanded = s;
}

bool IsAllChar(const QString &text, QChar ch)
{
    return std::all_of(text.begin(), text.end(), [ch](QChar c) { return c == ch; });
}

QTime CompactTextToTime(const QString &text)
{
    if (text.size() <= 4)
        return QTime();
    int hours = 0, minutes = 0, seconds = 0;
    bool okH = false, okM = false, okS = false;
    // "093015" is read as 09:30:15 and "93015" as 9:30:15.
    if (text.size() >= 6) {
        hours = text.mid(0, 2).toInt(&okH);
        minutes = text.mid(2, 2).toInt(&okM);
        seconds = text.mid(4, 2).toInt(&okS);
    } else {
        hours = text.mid(0, 1).toInt(&okH);
        minutes = text.mid(1, 2).toInt(&okM);
        seconds = text.mid(3, 2).toInt(&okS);
    }
    const QTime time(hours, minutes, seconds);
    // toInt gives 0 for unreadable text, so "ab3015" would pass as 00:30:15 if only the time
    // itself were tested.
    if (!okH || !okM || !okS || !time.isValid())
        throw ConvertError(QStringLiteral("'%1' är inte en giltig tid").arg(text));
    return time;
}

int ParseIntOrMinus1(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    int value = 0;
    return TryParseInt(trimmed, value) ? value : -1;
}

QString NormalizeIntText(const QString &text)
{
    // Blank text and "0" both come out empty, while text that is no integer comes out as "-1".
    const int value = ParseIntOrMinus1(text);
    return value == 0 ? QString() : QString::number(value);
}

int DigitsTextToInt(const QString &text)
{
    if (text.isEmpty())
        return -1;
    // A sign or a blank also gives -1, so "+5" and " 5" are refused.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    bool ok = false;
    const int value = text.toInt(&ok);
    // Only digits are left at this point, so a failure means overflow: "2147483647" passes and
    // "2147483648" throws.
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' är inte ett giltigt heltal").arg(text));
    return value;
}

QString TextAfterFirstSpace(const QString &text)
{
    // A leading blank counts as the first one, so " 3 Sold" gives "3 Sold" and not "Sold".
    const int blank = text.indexOf(QLatin1Char(' '));
    return (blank < 0 ? text : text.mid(blank + 1)).trimmed();
}

int ItemCodeAt(const QStringList &list, int index)
{
    if (index < 0 || index >= list.size())
        return -1;
    return LeadingInt(list.at(index));
}

int IndexOfItemCode(const QStringList &list, int code)
{
    for (int i = 0; i < list.size(); ++i)
        if (LeadingInt(list.at(i)) == code)
            return i;
    return -1;
}

QString FindCodeListText(const QStringList &list, int code)
{
    const int index = IndexOfItemCode(list, code);
    return index < 0 ? QString() : TextAfterFirstSpace(list.at(index));
}

void EnablePanelControls(QWidget *panel)
{
    if (!panel)
        return;
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(true);
}

void FitDropDownWidth(QComboBox *box)
{
    if (!box)
        return;
    QAbstractItemView *view = box->view();
    const QFontMetrics metrics = view->fontMetrics();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
    // With a widest text of 120 and a frame of 1 this gives 130; a scroll bar of 16 makes it 146,
    // and a box 150 wide raises the list to 150.
    int width = widest + 8 + 2 * view->frameWidth();
    if (box->count() > box->maxVisibleItems())
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(std::max(width, box->width()));
}

int FieldWidthForChars(const QWidget *field, int chars, bool digits)
{
    const QFontMetrics metrics = field->fontMetrics();
    // Letters take the wider of the average width and that of "n", so a low font average does not
    // make the field too narrow.
    const int charWidth = digits ? metrics.horizontalAdvance(QLatin1Char('0'))
                                 : std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('n')));
    return FieldWidthForTextWidth(field, charWidth * std::max(chars, 1));
}

void EnsureDirectory(const QString &folder)
{
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

QString FirstFieldAsText(const QSqlDatabase &connection, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(query.lastError().text());
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw DbError(query.lastError().text());
    // A NULL in the first field gives the same empty text as no row at all.
    const QString text = query.next() ? query.value(0).toString() : QString();
    // Ends the statement, so that rows left unread do not keep it active on the connection.
    query.finish();
    return text;
}

bool RemoveFromGroups(const QSqlDatabase &herd, const QString &idFor, int idBes, int idOnr, int idFaar,
                      int kdKoen, int kind)
{
    QString flag;
    if (kind == grkDeparture)
        flag = QStringLiteral("KDREMFRGRPUTG");
    else if (kind == grkTempOut)
        flag = QStringLiteral("KDREMFRGRPTFU");
    else
        return false;
    // A column name cannot be a bound parameter, so it is put into the text; it can only be one of
    // the two literals above. The bound values must keep the order of the question marks.
    const QString sql = QStringLiteral("DELETE FROM yr_grpdjur WHERE EXISTS (SELECT 1 FROM yr_grp a "
                                       "WHERE a.IDGRPNR = yr_grpdjur.IDGRPNR AND a.")
                        + flag
                        + QStringLiteral(" = 1) AND IDFOR = ? AND IDBES = ? AND IDONR = ? AND IDFAAR = ? AND KDKOEN = ?");
    const QVariantList values{idFor, idBes, idOnr, idFaar, kdKoen};
    // The copy is a handle to the same connection, so the transaction test sees the caller's
    // transaction.
    QSqlDatabase db = herd;
    try {
        // Inside the caller's transaction nothing is begun, committed or rolled back here; after a
        // false the caller decides what becomes of it. True means the statement ran, even if the
        // animal was in no such group.
        if (SqliteDb::inTransaction(db)) {
            SqliteDb::exec(db, sql, values);
            return true;
        }
        SqliteDb::beginImmediate(db);
        try {
            SqliteDb::exec(db, sql, values);
            SqliteDb::commit(db);
        } catch (...) {
            // An error of the rollback is swallowed, so that the throw below passes on the error
            // of the statement or the commit, which the outer catch turns into false.
            try {
                SqliteDb::rollback(db);
            } catch (const std::exception &) {
            }
            throw;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Ulmora
