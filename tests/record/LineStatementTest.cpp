// The statement of one grid row, for the costs grid and the follow-up actions grid.
#include "record/LineStatement.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace record;

namespace {

// A loaded cost row: identifier 7, dated, labelled, typed and priced.
TsLine costRow() {
    TsLine line;
    const struct {
        const char* field;
        int tInfo;
        const char* value;
    } columns[] = {
        {"idFrevo", 4, "7"},         {"DateFrevo", 1, "02/03/2009"},   {"LibelleFrevo", 2, "Pare-brise"},
        {"NComptable", 2, ""},       {"NomFournisseur", 2, "O'Glass"}, {"NFacture", 2, ""},
        {"TypeFrevo", 2, "interne"}, {"MontantHT", 5, "100.00"}};
    for (int c = 1; c <= 8; ++c) {
        TsDesc& d = line.Col(c);
        d.FieldName = columns[c - 1].field;
        d.tInfo = columns[c - 1].tInfo;
        d.OrigValue = d.CurValue = columns[c - 1].value;
    }
    return line;
}

const LineStatementContext kCosts{"[tVO - Frevo]", "idVO", "1001", "idFrevo"};

} // namespace

TEST(LineStatement, CostRowUpdatesDeletesAndInserts) {
    TsLine line = costRow();
    EXPECT_EQ(BuildLineStatement(line, kCosts).Sql, "");

    line.Col(8).CurValue = "120.50";
    EXPECT_EQ(BuildLineStatement(line, kCosts).Sql,
              "Update [tVO - Frevo] set MontantHT=120.50 where (idFrevo=7)");
    line.Col(5).CurValue = "";
    line.Col(2).CurValue = "31/03/2009";
    EXPECT_EQ(BuildLineStatement(line, kCosts).Sql,
              "Update [tVO - Frevo] set DateFrevo=#03/31/2009#,NomFournisseur=NULL,MontantHT=120.50 where "
              "(idFrevo=7)");

    LineStatementContext remove = kCosts;
    remove.Delete = true;
    line.Col(8).CurValue = "0";
    EXPECT_EQ(BuildLineStatement(line, remove).Sql, "Delete * from [tVO - Frevo] where (idFrevo=7)");

    // The new-row line: every value not empty is inserted with the vehicle and the server's number.
    TsLine added = costRow();
    for (TsDesc& d : added.Desc)
        d.OrigValue.clear(), d.CurValue.clear();
    added.Col(2).CurValue = "12/12/2026";
    added.Col(7).CurValue = "interne";
    LineStatementContext insert = kCosts;
    insert.Insert = true;
    const LineStatement s = BuildLineStatement(added, insert);
    EXPECT_EQ(
        s.Sql,
        "Insert into [tVO - Frevo] (DateFrevo,TypeFrevo, idVO, idFrevo ) Values (#12/12/2026#,'interne', "
        "1001, :NewID)");
    EXPECT_EQ(s.MissingCol, 3);
}

TEST(LineStatement, AKeyIsAlwaysThere) {
    // The first unchanged cell keys the row, an empty one through isNull.
    TsLine line = costRow();
    line.Col(1).OrigValue = line.Col(1).CurValue = "";
    line.Col(1).tInfo = 2;
    line.Col(3).CurValue = "Vitre";
    EXPECT_EQ(BuildLineStatement(line, kCosts).Sql,
              "Update [tVO - Frevo] set LibelleFrevo='Vitre' where (isNull(idFrevo))");

    // Every cell changed: no key, so nothing that would reach every row.
    for (TsDesc& d : line.Desc)
        d.CurValue = d.FieldName.isEmpty() ? "" : "x";
    EXPECT_EQ(BuildLineStatement(line, kCosts).Sql, "");
    LineStatementContext remove = kCosts;
    remove.Delete = true;
    EXPECT_EQ(BuildLineStatement(line, remove).Sql, "");
}

TEST(LineStatement, AnAction) {
    TsLine line;
    line.Col(1) = {.tInfo = 4, .FieldName = "idAction", .OrigValue = "57", .CurValue = "57"};
    line.Col(6) = {.tInfo = 2, .FieldName = "CommentaireAction", .OrigValue = "", .CurValue = "Rappel"};
    const LineStatementContext actions{"tActions", "idClient", "80", "idAction"};
    EXPECT_EQ(BuildLineStatement(line, actions).Sql,
              "Update tActions set CommentaireAction='Rappel' where (idAction=57)");
}
