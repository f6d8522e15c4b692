#pragma once
// The builder of one sending: reads the queue rows of the sending from yr_sandcdb, turns
// each into the records of its kind (SendRecords.h) and assembles the families in their
// order. It reads the herd database and changes nothing: storing the text, writing the
// file and closing the sending belong to the export (SendingExport.h).
//
// Every lookup is a statement prepared once per build and bound by position; the animal
// of consecutive queue rows (the queue is read animal by animal) is read once.
#include "SendRecords.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace Ferbo {

// What one build produced.
struct TBuildResult {
    // Rows of the sending that the filter admitted; 0 for the current material is the
    // "nothing to send" case.
    int RowCount = 0;
    // The output lines, without the file's first line.
    QStringList Lines;
    // The ID of every queue row that was read into the build: the rows the export stamps.
    QList<qint64> QueueIds;
    // The yr_hull rows written as body-condition records (their rowid).
    QList<qint64> ConditionRows;
    // The lines joined by CR LF, with one after the last; empty without lines.
    QString Text() const;
};

class TSendingBuilder {
public:
    // The connection is the herd's, with the common database attached as Common.
    TSendingBuilder(const QSqlDatabase &herd, const TSendContext &context);
    ~TSendingBuilder();
    TSendingBuilder(const TSendingBuilder &) = delete;
    TSendingBuilder &operator=(const TSendingBuilder &) = delete;

    // The herd takes part in a recording scheme: its member row has KONTROLL, SEMIN or
    // KOTTKON, or its journal header has HKONTR. Throws DbError.
    bool RecordingFlag();

    // Builds sending n: its unsent rows (currentMaterial) or all of them; rows that were
    // undone (KDBORT) never. Throws DbError when a statement fails.
    TBuildResult Build(int sendingNo, bool currentMaterial);

    // Told the number of rows before the first and called after each row, so that a
    // window can move its progress bar and repaint.
    std::function<void(int total)> OnStart;
    std::function<void(int done)> OnRow;

    // ---- The record lists and writers (one queue row each) -------------------------------
    void ClearRecordLists();
    void WriteInRecords(const TRow &queue, bool recording);
    void WriteOutRecords(const TRow &queue, bool recording);
    void WriteCalvingRecords(const TRow &queue, bool recording);
    void WriteTestMilkingRecords(const TRow &queue);
    void WriteDryingOffRecords(const TRow &queue);
    void WriteDiseaseRecords(const TRow &queue);
    void WriteConditionRecords(const TRow &queue);
    void WriteServiceRecords(const TRow &queue);
    void WriteDivRecords(const TRow &queue);
    void WriteNameRecords(const TRow &queue);
    void WriteHornRecords(const TRow &queue);
    void WriteWeighingRecords(const TRow &queue);

    QStringList A883Rows, A811Groups, A811Rows, A814Rows, A815Rows, A818Rows, ServiceRows, OutputRows;
    // IDINRAPP of the journal entry found last.
    QString Reporter;

private:
    class Statement;
    Statement &statement(int which);
    TRow journalOf(const TRow &queue);
    TRow animalOf(const TRow &queue);
    TRow findAnimal(const QVariant &idFor, const QVariant &idBes, const QVariant &idOnr, const QVariant &kdKoen,
                    const QVariant &idFaar);
    void writeOut(const TRow &queue, const TRow &journal, const TRow &animal, bool recording);
    bool maleBreed(const SendRecord::TMaleIdentity &male, int &part1, int &part2);
    void assemble();

    QSqlDatabase m_herd;
    TSendContext m_context;
    std::map<int, std::unique_ptr<Statement>> m_statements;
    // The animal read last, by its key.
    QVariantList m_animalKey;
    TRow m_animal;
    bool m_testMilkingWritten = false;
    // Drying off, disease and body condition are written once per kind, animal and date.
    std::set<QStringList> m_writtenOnce;
    QList<qint64> m_conditionRows;
};

} // namespace Ferbo
