// The client's Access-style SQL and the SQLite text it becomes.
#include "webserver/SqlDialect.h"

#include <gtest/gtest.h>

namespace webserver::sql {
namespace {

// The expected text is compared as a whole string, so the translation's spacing counts: every
// token comes back separated by one space.
struct Case {
    const char* access;
    const char* sqlite; // or the PostgreSQL text
};

// Brackets become double quotes, and "Delete *" loses its star. #m/d/yyyy# dates become
// 'yyyy-mm-dd' with the month read first: #1/2/2010# gives '2010-01-02'. isNull(x) becomes ( ( x )
// IS NULL ), false becomes 0, & becomes ||, and a trailing semicolon is dropped. Quoted text,
// including doubled quotes, is kept as written.
TEST(Dialect, TranslatesEachConstructOfTheClientDialect) {
    const Case cases[] = {
        {"Delete * From [tVO - Frevo] where idVO=12", "Delete From \"tVO - Frevo\" where idVO = 12"},
        {"select * from TVehicles where DateOrdre>#12/31/2009#", "select * from TVehicles where DateOrdre > '2009-12-31'"},
        {"select idClient from tClients where isNull(CliNom)", "select idClient from tClients where ( ( CliNom ) IS NULL )"},
        {"select 1 from T where (not isnull(StatutVD)) and (isnull(Acheteur))",
         "select 1 from T where ( not ( ( StatutVD ) IS NULL ) ) and ( ( ( Acheteur ) IS NULL ) )"},
        {"select 1 from T where (false)", "select 1 from T where ( 0 )"},
        {"select 1 from T where ((Acheteur) Is Null);", "select 1 from T where ( ( Acheteur ) Is Null )"},
        {"select CliNom & ' ' & CliPrenom from tClients where CliNom like '%DUP%'",
         "select CliNom || ' ' || CliPrenom from tClients where CliNom like '%DUP%'"},
        {"Update T set a='l''AUTO \"x\"' where (b=1)", "Update T set a = 'l''AUTO \"x\"' where ( b = 1 )"},
        {"Insert into [tVO - Frevo] (DateFrevo, idVO, idFrevo ) Values (#1/2/2010#, 5, :NewID)",
         "Insert into \"tVO - Frevo\" ( DateFrevo , idVO , idFrevo ) Values ( '2010-01-02' , 5 , :NewID )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.access);
        // With false, the client's percent escapes inside quoted text are left as they are; the
        // test below compares the two settings.
        EXPECT_EQ(translate(c.access, false).sql, c.sqlite);
    }
}

// When HAVING holds only equalities on grouped columns, the same condition is copied into a WHERE
// placed before GROUP BY, and the HAVING is kept too. In the first case, CliNom = 'O''NEIL'
// appears in both clauses.
TEST(Dialect, AGroupKeptByEqualitiesOfItsColumnsIsLookedUpBeforeTheGrouping) {
    const Case cases[] = {
        {"select count(idClient) as cpt from tClients group by CliNom having (CliNom='O''NEIL')",
         "select count ( idClient ) as cpt from tClients WHERE ( CliNom = 'O''NEIL' ) "
         "group by CliNom having ( CliNom = 'O''NEIL' )"},
        {"select count(idClient) as cpt from tClients group by CliNom, CliPrenom "
         "having (CliNom='DUPONT') and (CliPreNom='JEAN')",
         "select count ( idClient ) as cpt from tClients WHERE ( CliNom = 'DUPONT' ) and ( CliPreNom = 'JEAN' ) "
         "group by CliNom , CliPrenom having ( CliNom = 'DUPONT' ) and ( CliPreNom = 'JEAN' )"},
        // Left as written: a WHERE of its own, an aggregate, a column not grouped, another comparison.
        {"select count(*) from T where a=1 group by b having (b='x')",
         "select count ( * ) from T where a = 1 group by b having ( b = 'x' )"},
        {"select b from T group by b having (count(*)=2)", "select b from T group by b having ( count ( * ) = 2 )"},
        {"select b from T group by b having (c='x')", "select b from T group by b having ( c = 'x' )"},
        {"select b from T group by b having (b>'x')", "select b from T group by b having ( b > 'x' )"},
        {"select b from T group by b having (b='x') or (b='y')",
         "select b from T group by b having ( b = 'x' ) or ( b = 'y' )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.access);
        EXPECT_EQ(translate(c.access, false).sql, c.sqlite);
    }
}

// The bracketed name is lowercased, while unbracketed ones like tClients keep their case. "order
// by nom" takes the alias's written form, "Nom". :NewIDbis and :NewID become $1 and $2 in the
// order they appear.
TEST(Dialect, TranslatesForPostgresql) {
    // Names in lower case as the schema's, the select list's aliases as written, ILIKE for like,
    // booleans, numbered parameters, the bounded replace.
    const Case cases[] = {
        {"Delete * From [tVO - Frevo] where idVO=12", "Delete From \"tvo - frevo\" where idVO = 12"},
        {"select 1 from T where (false) or (true)", "select 1 from T where ( false ) or ( true )"},
        {"select CliNom & ' ' & CliPrenom as Nom from tClients where CliNom like '%DUP%' order by nom",
         "select CliNom || ' ' || CliPrenom as \"Nom\" from tClients where CliNom ILIKE '%DUP%' order by \"Nom\""},
        {"select idClient AS VO_ID, cast(x as integer) from T where isNull(a)",
         "select idClient AS \"VO_ID\" , cast ( x as integer ) from T where ( ( a ) IS NULL )"},
        {"Insert into tActions (idAction, idClient, NumImage) Values (:NewIDbis, 5, :NewID)",
         "Insert into tActions ( idAction , idClient , NumImage ) Values ( $1 , 5 , $2 )"},
        {"select replace(CliNom,'A','B') as R from T",
         "select garvex_replace ( CliNom , 'A' , 'B' ) as \"R\" from T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.access);
        EXPECT_EQ(translate(c.access, false, Dialect::Postgres).sql, c.sqlite);
    }
    // newIds records each placeholder's parameter number in order of appearance, matching the $1
    // and $2 in the text.
    const Statement st = translate("Insert into T (a, b) Values (:NewIDbis, :NewID)", false, Dialect::Postgres);
    ASSERT_EQ(st.newIds.size(), 2u);
    EXPECT_EQ(st.newIds[0].parameter, 1);
    EXPECT_EQ(st.newIds[1].parameter, 2);
}

TEST(Dialect, MapsNewIdPlaceholdersToTheirColumns) {
    // Each placeholder is paired with the column at its own position in the column list. :NewID is
    // the second value, so it goes with idTVO; :NewIDbis is the fourth, so it goes with idVO.
    const Statement st = translate("Insert into tVehicles (NVO, idTVO, TypeVO, idVO, idOwner, Concession) "
                                   "Values (12, :NewID, 1, :NewIDbis, 1000001, 'MER')",
                                   false);
    ASSERT_EQ(st.newIds.size(), 2u);
    EXPECT_EQ(st.newIds[0].placeholder, "NewID");
    EXPECT_EQ(st.newIds[0].column, "idTVO");
    EXPECT_EQ(st.newIds[1].placeholder, "NewIDbis");
    EXPECT_EQ(st.newIds[1].column, "idVO");
    EXPECT_EQ(st.table, "tVehicles");
}

TEST(Dialect, DecodesTheClientEscapesOnlyWhereTheQueryStringDidNot) {
    // "%22", "%26", "%3C", "%3E" and "%0D%0A" are what QuoteSqlText writes for " & < > and CR LF.
    const char* sql = "Update T set a='%22A%22 %26 %3Cb%3E%0D%0Ac' where (b=1)";
    // With true, these five escapes inside quoted text become their characters; with false, the
    // same input keeps them verbatim.
    EXPECT_EQ(translate(sql, true).sql, "Update T set a = '\"A\" & <b>\r\nc' where ( b = 1 )");
    EXPECT_EQ(translate(sql, false).sql, "Update T set a = '%22A%22 %26 %3Cb%3E%0D%0Ac' where ( b = 1 )");
}

TEST(Dialect, RefusesWhatIsOutsideTheDialect) {
    // Each entry must throw SqlError, whether it is a second statement, a forbidden kind, a
    // missing or empty condition, an impossible date, an unbalanced quote or parenthesis, a
    // foreign parameter, a misplaced placeholder or nothing at all.
    const char* refused[] = {
        "select 1; drop table tClients",        // a second statement
        "DROP TABLE tClients",                  // not a statement kind of the client
        "PRAGMA writable_schema=1",
        "ATTACH DATABASE '/tmp/x' AS x",
        "Update tClients set CliNom='X'",       // every row
        "Update tClients set CliNom='X' where ", // an empty condition
        "Delete * From tClients",
        "select * from T where d=#02/30/2009#", // no such date
        "select * from T where a='open",
        "select * from T where a=?",            // SQLite's own parameters
        "select * from T where a=:other",
        "select * from T where (a=1",
        "Update T set a=:NewID where (b=1)",    // placeholders only as INSERT values
        "",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(translate(sql, false), SqlError);
    }
}

TEST(Dialect, ControlBytesAreRefusedWithTheirPosition) {
    // The NUL is appended as a char so that it stays in the std::string; inside a single literal
    // it would end the text. It sits at zero-based index 25, after the 25 characters of "select 1
    // from T where a=1".
    const std::string sql = std::string("select 1 from T where a=1") + '\0' + "; drop table T";
    try {
        translate(sql, false);
        // Reaching this line means translate accepted the NUL, which fails the test.
        FAIL() << "a NUL byte must be refused";
    } catch (const SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("0x00"), std::string::npos) << e.what();
        // The error reports the byte as 0x00 and its one-based position, 26.
        EXPECT_NE(std::string(e.what()).find("position 26"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace webserver::sql
