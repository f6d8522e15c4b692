#pragma once
// Ulmora's own small routines beside the shared utilities: path settings with
// placeholders for installation values and special folders, the text and list routines of
// the exchange windows' code lists ("code text" items) and fixed-width values, compact
// time texts, folders, a one-value query and the removal of a departed animal from the
// herd's groups.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>

class QComboBox;
class QWidget;

class QWidget;

namespace Ulmora {

// ---- Path settings ------------------------------------------------------------------

// The installation's read-only value store that stands in for the system registry: an
// ini file "registry.ini" in the program folder whose sections are key paths as written
// ("HKEY_LOCAL_MACHINE\SOFTWARE\Tool") and whose keys are the value names.
QString RegistryFileName();

// Reads one text value: the key path must begin with one of the roots HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER or HKEY_USERS (upper case) and a backslash. False, with an empty
// value, for any other root or a key the store does not hold.
bool ReadRegistryPathValue(const QString &keyPath, const QString &valueName, QString &value);

// Expands the first placeholder found, in the order %HKEY_LOCAL_MACHINE%,
// %HKEY_CURRENT_USER%, %HKEY_USERS%, %PROGRAM_FILES%, %COMMON_APPDATA%; the rest of the
// text stays as it is. A registry placeholder makes the whole setting a key path whose
// last component is the value name; when the setting holds a full stop, its last
// component is a file name appended to the value read. A missing key gives an empty path
// and the error text "Registernyckeln: <key path> saknas!"; otherwise the error is empty.
void ExpandPathPlaceholders(const QString &setting, QString &errorText, QString &expanded);

// ---- Texts and code lists --------------------------------------------------------------

// Every character of the text is ch (true for an empty text).
bool IsAllChar(const QString &text, QChar ch);
// hhmmss (6 or more characters, the rest ignored) or hmmss (5 characters) as a time;
// an invalid time for texts of at most 4 characters. A text that is no valid time raises
// ConvertError.
QTime CompactTextToTime(const QString &text);
// The trimmed text as an integer: 0 for an empty text, -1 for a text that is no integer.
int ParseIntOrMinus1(const QString &text);
// ParseIntOrMinus1 written in digits, empty when that is 0 ("007" gives "7").
QString NormalizeIntText(const QString &text);
// The value of a text of the digits 0-9 only; -1 when blank or holding anything else.
// A number beyond the integer range raises ConvertError.
int DigitsTextToInt(const QString &text);
// The text after the first blank, trimmed; the whole text trimmed without a blank.
QString TextAfterFirstSpace(const QString &text);
// The leading code of the item at the index; -1 for an index outside the list or an item
// without a leading number.
int ItemCodeAt(const QStringList &list, int index);
// The index of the first item with the code; -1 when none.
int IndexOfItemCode(const QStringList &list, int code);
// The text of the first item with the code; empty when none.
QString FindCodeListText(const QStringList &list, int code);
// Enables every control placed directly on the panel.
void EnablePanelControls(QWidget *panel);
// Widens the box's drop-down list to its widest item text plus 8 pixels, and the width of
// a scroll bar when the list scrolls; never narrower than the box.
void FitDropDownWidth(QComboBox *box);
// The width at which an edit field or a combo box (with its button) shows the given
// number of characters whole: digits, or letters of the font's average width.
int FieldWidthForChars(const QWidget *field, int chars, bool digits = true);

// ---- Folders and the database ------------------------------------------------------

// Creates the folder with every missing parent; an existing folder stays as it is.
void EnsureDirectory(const QString &folder);
// The first field of the first row of the query as text; empty without a row. The query
// text is our own; its values go in as bound parameters.
QString FirstFieldAsText(const QSqlDatabase &connection, const QString &sql, const QVariantList &values = {});

// Group kinds that drop an animal: 1 departure, 2 temporarily out.
enum TGroupRemovalKind { grkDeparture = 1, grkTempOut = 2 };

// Removes the animal from every group of the herd that drops animals on that kind of
// departure (yr_grp.KDREMFRGRPUTG or KDREMFRGRPTFU). Runs inside the caller's transaction
// on the herd connection when there is one, else in one of its own. False when the
// statement failed; nothing is shown.
bool RemoveFromGroups(const QSqlDatabase &herd, const QString &idFor, int idBes, int idOnr, int idFaar,
                      int kdKoen, int kind);

} // namespace Ulmora
