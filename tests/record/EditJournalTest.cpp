// The journal's own file: what is pending is gathered from the pages and the grid rows, and read
// back as written.
#include "record/EditJournal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Of five fields, three grid rows and two action lines, only the changed price on the page with a
// statement and the grid row with a statement should survive: Observations is unchanged, Couleur's
// page has no statement, MBrute is refused by the callback and PrixReprise carries READONLY.
TEST(EditJournal, PendingFieldsAndRowsAreWrittenAndReadBackOthersAreNot) {
    record::RecordState s;
    QWidget* const control = reinterpret_cast<QWidget*>(1); // only tested for presence
    const auto field = [&](int page, const char* name, const char* loaded, const char* current) {
        record::TsDesc d;
        d.FieldName = name;
        d.OrigValue = loaded;
        d.CurValue = current;
        d.ValueControl = control;
        s.Pages[page].Descs.push_back(d);
    };
    field(1, "PrixVente", "1000.00", "1250.50");
    field(1, "Observations", "Bon état", "Bon état"); // unchanged
    field(2, "Couleur", "BLANC", "NOIR");             // its page has no statement
    field(1, "MBrute", "100.00", "350.50");           // computed from the price
    field(1, "PrixReprise", "0.00", "900.00");        // read-only: never written
    // Only the last field pushed, PrixReprise, gets the read-only tag; Descs[0] is PrixVente,
    // whose caption comes back without its trailing colon.
    s.Pages[1].Descs.back().RightsTag = ";SVO;READONLY;";
    s.Pages[1].Descs[0].txtInfo = "Prix de vente :";
    s.Pages[1].PendingSql = "Update tVehicles set PrixVente=1250.50 where (idTVO=12)";
    s.FrevoRows.resize(3);
    s.FrevoRows[2].Col(8).OrigValue = "10.00";
    s.FrevoRows[2].Col(8).CurValue = "99.90 « € »";
    s.FrevoRows[2].PendingSql = "Update [tVO - Frevo] set MontantHT=99.90 where (idFrevo=7)";
    s.ActionLines.resize(2); // no statement: not kept

    // The arguments come back as idTVO "12", idTypeVO 1 and Sheet 4. The callback returns what was
    // typed into a field; returning nullopt for MBrute marks it as computed, so it is not kept.
    const record::EditJournal pending =
        record::CollectPending(s, "12", "", 1, 4, [](const record::TsDesc& d) -> std::optional<QString> {
            if (d.FieldName == u"MBrute") return std::nullopt;
            return d.CurValue + QStringLiteral(" tapé");
        });
    QTemporaryDir dir;
    const QString file = dir.filePath("TAXGarvex.journal");
    ASSERT_TRUE(record::WriteJournal(file, pending));
    const auto read = record::ReadJournal(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->idTVO, "12");
    EXPECT_EQ(read->idTypeVO, 1);
    EXPECT_EQ(read->Sheet, 4);
    ASSERT_EQ(read->Fields.size(), 1u);
    EXPECT_EQ(read->Fields[0].FieldName, "PrixVente");
    EXPECT_EQ(read->Fields[0].Loaded, "1000.00");
    EXPECT_EQ(read->Fields[0].Typed, "1250.50 tapé");
    // Value keeps the field's current value, while Typed keeps the callback's text, so "1250.50"
    // and "1250.50 tapé" are stored side by side.
    EXPECT_EQ(read->Fields[0].Value, "1250.50");
    EXPECT_EQ(read->Fields[0].Caption, "Prix de vente");
    EXPECT_EQ(record::JournalLines(*read), (QStringList{"Prix de vente : 1250.50 tapé", "Frais, ligne 2"}));
    ASSERT_EQ(read->Rows.size(), 1u);
    EXPECT_EQ(read->Rows[0].Grid, "ngFrevo");
    EXPECT_EQ(read->Rows[0].Line, 2);
    EXPECT_EQ(read->Rows[0].PendingSql, s.FrevoRows[2].PendingSql);
    // The value set through Col(8) comes back at index 7 of Loaded and Current, and the text with
    // « € » survives the round trip unchanged.
    EXPECT_EQ(read->Rows[0].Loaded[7], "10.00");
    EXPECT_EQ(read->Rows[0].Current[7], "99.90 « € »");

    // A shorter journal written over a longer one reads as itself; nothing pending removes it.
    s.FrevoRows[2].PendingSql.clear();
    // With only the page statement left, the file is rewritten without rows and still reads back.
    ASSERT_TRUE(record::WriteJournal(
        file, record::CollectPending(s, "12", "", 1, 0, [](const record::TsDesc& d) { return d.CurValue; })));
    ASSERT_TRUE(record::ReadJournal(file));
    EXPECT_TRUE(record::ReadJournal(file)->Rows.empty());
    s.Pages[1].PendingSql.clear();
    // Once no page or row has a statement, writing deletes the file instead of leaving an empty
    // journal.
    ASSERT_TRUE(record::WriteJournal(
        file, record::CollectPending(s, "12", "", 1, 0, [](const record::TsDesc& d) { return d.CurValue; })));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(EditJournal, QueuedWritesAloneMakeAJournalAndComeBackInOrderWithTheirKeys) {
    record::EditJournal journal;
    // Each entry gives the insert flag, statement, key, idTVO and idClient, in the order the loop
    // below checks them.
    journal.Queue = {{false, "Update tVehicles set PrixVente=777 where (idTVO=12)", "a1", "12", ""},
                     {true, "Insert into [tVO - Frevo] (idVO) values (12)", "b2", "12", ""},
                     {false, "Update tClients set CliNom='DURAND' where (idClient=30)", "c3", "", "30"}};
    QTemporaryDir dir;
    const QString file = dir.filePath("TAXGarvex.journal");
    ASSERT_TRUE(record::WriteJournal(file, journal));
    const auto read = record::ReadJournal(file);
    ASSERT_TRUE(read);
    // Queued writes alone are enough for the file to be written, yet the journal still counts as
    // having nothing typed.
    EXPECT_TRUE(read->NothingTyped());
    ASSERT_EQ(read->Queue.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->Queue[i].Insert, journal.Queue[i].Insert);
        EXPECT_EQ(read->Queue[i].Statement, journal.Queue[i].Statement);
        EXPECT_EQ(read->Queue[i].Key, journal.Queue[i].Key);
        EXPECT_EQ(read->Queue[i].idTVO, journal.Queue[i].idTVO);
        EXPECT_EQ(read->Queue[i].idClient, journal.Queue[i].idClient);
    }

    // A write whose key is lost cannot be told apart from a new one: it is not sent again.
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The raw file is edited so that the second entry's key is blank.
    QByteArray edited = text.readAll().replace("\"key\":\"b2\"", "\"key\":\"\"");
    text.close();
    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write(edited);
    text.close();
    const auto kept = record::ReadJournal(file);
    ASSERT_TRUE(kept);
    // Only the keyless entry is dropped; the third moves up to index 1, and the order is kept.
    ASSERT_EQ(kept->Queue.size(), 2u);
    EXPECT_EQ(kept->Queue[1].Key, "c3");
}

} // namespace
