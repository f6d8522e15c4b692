#pragma once
// The line grammar of the exchange files with herd-management systems: definition groups,
// definition, value, request and selection lines, how each format kind is written and read,
// the layouts of the files this program writes, the order an answer file must keep, and the
// error lines. The record classes build their lines through it and the driver scans with it.
//
// Files are Windows-1252 with CR LF line ends. Two things are settled here that a partner's
// software might otherwise trip over:
// - a number whose scaled digits do not fit its field is written as unknown ("?" over the
//   whole field), so no later field moves and no wrong value travels;
// - answer files with LF-only line ends are read as well (the writer always writes CR LF).
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Ulmora::Adis {

constexpr int EntityColumn = 3;   // columns 3-8
constexpr int BodyColumn = 9;     // first column after the entity number
constexpr int GroupLength = 11;   // 8 + 2 + 1 digits

// Record statuses the line readers set.
constexpr int StatusRejected = 1;
constexpr int StatusAllUnknown = 6;

// One item position of a record, and where the item was found in the other system's
// definition line (column 0: not found).
struct TSlot {
    int item = 0;
    bool write = false;
    int column = 0;
    int length = 0;
    int decimals = 0;
};

// The value of one slot. Texts for kinds 0-2; everything else in number, -1 when unknown
// (255 for an unknown sex); dates as day numbers counted from 30 December 1899.
struct TValue {
    QString text;
    double number = -1;
};

// The bounds one selection group gave a slot; a bound is set only when its field was not blank.
struct TBounds {
    bool hasLower = false;
    bool hasUpper = false;
    QString lowerText;
    QString upperText;
    float lower = -1;
    float upper = -1;
};

double DateToNumber(int year, int month, int day);
QDate NumberToDate(double value);
double DateNumber(const QDate &date);

QString EntityText(int entity);

// ---- Writing --------------------------------------------------------------------------------

// Line type, entity and the definition groups of the written slotList in the named direction
// (1 import, 0 export); internal items add nothing.
QString BuildDefinitionLine(const QString &lineType, int entity, const QList<TSlot> &slotList,
                            int managementSystem, int importDirection);
// One value field encoded by the item's format kind, exactly as wide as its field; empty for
// an internal item.
QString EncodeValue(int item, const TValue &value);
QString BuildValueLine(const QString &lineType, int entity, const QList<TSlot> &slotList, const QList<TValue> &values);
// A selection group: the definition group followed by both bounds, each cut or padded to the
// item's field length.
QString SelectionGroup(int managementSystem, int item, const QString &lower, const QString &upper, int importDirection);
QString BuildSelectionLine(int entity, const QStringList &groups);
QString DateText(const QDate &date); // yyyymmdd

// File bodies: the header lines first, then the kinds' line pairs or blocks, then "ZN".
QStringList RequestFileLines(const QString &headerDefinition, const QString &headerValues, const QString &importPath,
                             const QList<QPair<QString, QString>> &selectionAndRequestLines);
QStringList ExportFileLines(const QString &headerDefinition, const QString &headerValues,
                            const QList<QStringList> &definitionAndValueLines);
QStringList ErrorFileLines(const QString &headerDefinition, const QString &headerValues, const QStringList &errorLines);

// ---- Reading --------------------------------------------------------------------------------

// True when everything after column 8 is "?" or "|" (also for lines of 8 characters or fewer).
bool IsAllUnknown(const QString &line);
// Finds every slot's item in a definition line (DH, DN) by an exact match with this program's
// own group in import numbering. False when a group's length is no number (the line is bad);
// the slotList are located all the same.
bool LocateItems(const QString &definitionLine, QList<TSlot> &slotList, int managementSystem);
// How long a value line under the definition line (DH, DN) is: the line type, the entity
// number and every group's field; 0 when a group's length is no number.
int ValueLineLength(const QString &definitionLine);
// Decodes one located slot from a value line as received.
TValue DecodeValue(const QString &line, const TSlot &slot);
// Reads a VH or VN line into values (one per slot). Answers 0, StatusAllUnknown for an
// all-unknown line (values cleared, no error line), or StatusRejected when the entity has no
// definition line yet.
int ReadValueLine(const QString &line, bool hasDefinition, const QList<TSlot> &slotList, QList<TValue> &values);
// Reads an SN line's groups into bounds (one per slot). The result is the selection-valid
// flag: false for an unknown group or a short non-blank rest. Groups are compared in export
// numbering unless the caller names the import direction.
bool ReadSelectionLine(const QString &line, const QList<TSlot> &slotList, int managementSystem, QList<TBounds> &bounds,
                       int importDirection = 0);

// ---- Answer files ---------------------------------------------------------------------------

// Where the lines that matter for the order rules stand (line indexes, from 0).
struct TAnswerScan {
    QList<int> headerDefinitions; // DH
    QList<int> headerValues;      // VH
    QList<int> eventDefinitions;  // DN
    bool hasErrorLine = false;    // a line beginning with "F"
    bool hasRequest = false;      // an RN line
    QMap<int, int> firstDefinitionOfType; // event type -> first DN
    QMap<int, int> firstValueOfType;      // event type -> first VN
};

TAnswerScan ScanAnswerLines(const QStringList &lines);
bool AnswerOrderAccepted(const TAnswerScan &scan);

// ---- Error lines ----------------------------------------------------------------------------

QString RejectedHeaderLine(const QString &line);     // FH / FN
QStringList RejectedValueLines(const QString &definitionLine, const QString &valueLine); // DF, VF

// ---- Files ----------------------------------------------------------------------------------

// Reads a whole file of Windows-1252 text; CR LF and LF line ends both end a line.
bool ReadFileLines(const QString &fileName, QStringList &lines);
QStringList DecodeLines(const QByteArray &bytes);
// Writes every line with CR LF in Windows-1252 (characters it lacks become "?").
bool WriteFileLines(const QString &fileName, const QStringList &lines);
QByteArray EncodeLines(const QStringList &lines);

} // namespace Ulmora::Adis
