// The multi-choice lists read from the reference lists, the value a selection stores, and the
// statements that add to or delete from the reference tables.
#include "lists/ListBoxItems.h"

#include "lists/RubricStatement.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace lists;

namespace {

server::TXml equip() {
    server::TXml x;
    x.Document = "<document><Concession>GARV</Concession>"
                 "<InfoSiteS><InfoSite><Site>Nord</Site><Marques>ALBA;BRIO</Marques></InfoSite>"
                 "<InfoSite><Site>SUD</Site><Marques>VW</Marques></InfoSite></InfoSiteS>"
                 "<VNModelsS>"
                 "<VNModels><vnMark>alba</vnMark><vnModel>A1</vnModel></VNModels>"
                 "<VNModels><vnMark>VW</vnMark><vnModel>Golf</vnModel></VNModels>"
                 "<VNModels><vnMark>BRIO</vnMark><vnModel>B2</vnModel></VNModels>"
                 "<VNModels><vnMark></vnMark><vnModel>Sans marque</vnModel></VNModels>"
                 "<VNModels><vnMark>VW</vnMark><vnModel>Polo</vnModel></VNModels>"
                 "</VNModelsS>"
                 "<OptionsVNS>"
                 "<OptionsVN><Abbr>Hiver</Abbr><eText>Pack hiver</eText></OptionsVN>"
                 "<OptionsVN><Abbr>TECH</Abbr><eText>Pack &amp; techno</eText></OptionsVN>"
                 "<OptionsVN><Abbr>TOIT</Abbr><eText>Toit ouvrant</eText></OptionsVN>"
                 "</OptionsVNS></document>";
    return x;
}

} // namespace

TEST(ListBoxItems, StoredKeysSelectInAnyLetterCaseOnlyBetweenSemicolons) {
    const struct {
        const char* stored;
        QList<int> selected;
        const char* summary;
    } cases[] = {
        {";HIVER;toit;", {0, 2}, "Pack hiver - Toit ouvrant"},
        {";TECH;", {1}, "Pack & techno"},
        {"TECH;TOIT", {}, ""}, // no ";" before TECH, none after TOIT
        {";TECHNO;", {}, ""},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const ListBoxFill fill = FillListBox(equip(), "OptionsVN", c.stored);
        EXPECT_EQ(fill.Items, (QStringList{"Pack hiver", "Pack & techno", "Toit ouvrant"}));
        EXPECT_EQ(fill.KeyMap, ";Hiver;TECH;TOIT");
        EXPECT_EQ(fill.Selected, c.selected);
        EXPECT_EQ(fill.Summary, c.summary);
    }
    const ListBoxFill none = FillListBox(equip(), "Absente", ";HIVER;");
    EXPECT_TRUE(none.Items.isEmpty());
    EXPECT_EQ(none.KeyMap, "");
}

// The texts are shown as they were typed; the keys, which records store, stay as they are sent.
TEST(ListBoxItems, TextsShowTheirEntitiesDecoded) {
    const struct {
        const char* sent;
        const char* shown;
    } cases[] = {
        {"Contr\xF4le technique &lt; 6 mois", "Contr\xF4le technique < 6 mois"},
        {"Jantes &gt; 17&quot;", "Jantes > 17&quot;"},
        {"&lt;&amp;&gt;", "<&>"},
    };
    for (const auto& c : cases) {
        server::TXml x;
        x.Document = QString::fromLatin1("<ComplementS><Complement><Abbr>A&amp;B</Abbr><eText>") +
                     QString::fromLatin1(c.sent) + "</eText></Complement></ComplementS>";
        const ListBoxFill fill = FillListBox(x, "Complement", ";A&AMP;B;");
        EXPECT_EQ(fill.Items, QStringList{QString::fromLatin1(c.shown)}) << c.sent;
        EXPECT_EQ(fill.Summary, QString::fromLatin1(c.shown)) << c.sent;
        EXPECT_EQ(fill.KeyMap, ";A&amp;B") << c.sent;
    }
    server::TXml models;
    models.Document = "<VNModelsS><VNModels><vnMark>VW</vnMark><vnModel>Golf &lt;R&gt;</vnModel></VNModels>"
                      "</VNModelsS>";
    const ListBoxFill fill = FillListBoxModels(models, "VW", true, ";GOLF &LT;R&GT;;");
    EXPECT_EQ(fill.Items, QStringList{"Golf <R>"});
    EXPECT_EQ(fill.KeyMap, ";GOLF &LT;R&GT;");
    EXPECT_EQ(fill.Selected, QList<int>{0});
}

TEST(ListBoxItems, SelectionStoresTheListsKeysInListOrder) {
    const QString keyMap = ";Hiver;TECH;TOIT";
    const QStringList items = {"Pack hiver", "Pack techno", "Toit ouvrant"};
    const struct {
        QList<int> selected;
        const char* value;
        const char* summary;
    } cases[] = {
        {{0, 2}, ";Hiver;TOIT;", "Pack hiver - Toit ouvrant"},
        {{1}, ";TECH;", "Pack techno"},
        {{}, "", ""}, // nothing chosen stores nothing, not ";"
    };
    for (const auto& c : cases) {
        const ListBoxChoice choice = ListBoxValue(keyMap, items, c.selected);
        EXPECT_EQ(choice.Value, c.value);
        EXPECT_EQ(choice.Summary, c.summary);
    }
    // Loaded as ";hiver;toit;", one more click stores the keys as the list spells them.
    const ListBoxFill fill = FillListBox(equip(), "OptionsVN", ";toit;hiver;");
    EXPECT_EQ(ListBoxValue(fill.KeyMap, fill.Items, fill.Selected).Value, ";Hiver;TOIT;");
}

TEST(ListBoxItems, ModelsOfTheSitesMakesAndOfTheOthers) {
    const struct {
        const char* site;
        const char* makes;
        QStringList inSite, others;
    } cases[] = {
        {"NORD", "ALBA;BRIO", {"A1", "B2"}, {"Golf", "Sans marque", "Polo"}},
        {"sud", "VW", {"Golf", "Polo"}, {"A1", "B2", "Sans marque"}},
        {"OUEST", "VW", {"Golf", "Polo"}, {"A1", "B2", "Sans marque"}}, // unknown site
        {"", "VW", {"Golf", "Polo"}, {"A1", "B2", "Sans marque"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const QString makes = GetSiteMarques(equip(), c.site);
        EXPECT_EQ(makes, c.makes);
        const ListBoxFill in = FillListBoxModels(equip(), makes, true, ";polo;A1;");
        const ListBoxFill out = FillListBoxModels(equip(), makes, false, ";polo;A1;");
        EXPECT_EQ(in.Items, c.inSite);
        EXPECT_EQ(out.Items, c.others);
        // The key of a model is its name in upper case.
        for (const ListBoxFill* fill : {&in, &out})
            for (int i = 0; i < fill->Items.size(); ++i) {
                EXPECT_EQ(server::GetListField(fill->KeyMap, i + 2), fill->Items[i].toUpper());
                EXPECT_EQ(fill->Selected.contains(i), fill->Items[i] == "Polo" || fill->Items[i] == "A1");
            }
    }
}

TEST(RubricStatement, StatementsOfTheThreeTables) {
    RubricEntry e;
    e.ListName = "InfoCouleur";
    e.Make = "L'ALBA";
    e.Model = "A'1";
    e.Version = " 1.6 d'or ";
    e.Concession = "GARV";
    const struct {
        const char* table;
        const char* value;
        bool deletion;
        const char* statement;
    } cases[] = {
        {"ListRubrics", "Gris d'argent", false,
         "Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values ('InfoCouleur', "
         "0, '..' "
         ",'Gris d''argent')"},
        {"LISTRUBRICS", " Noir & <blanc> ", true,
         "Delete * From ListRubrics where RubricType='InfoCouleur' and RubricText='Noir %26 %3Cblanc%3E'"},
        {"ListModels", "", true, "Delete * From ListModels where VMarque='L''ALBA' and VModele='A''1'"},
        {"listmodels", "", false, "Insert into ListModels (VMarque, VModele) Values ('L''ALBA', 'A''1')"},
        {"ListVersions", "", true,
         "Delete * From ListVersions where VMarque='L''ALBA' and VModele='A''1' and VVersion='1.6 d''or' and "
         "VConcession='GARV'"},
        {"ListVersions", "", false,
         "Insert into ListVersions (VMarque, VModele, VVersion, VConcession) Values ('L''ALBA', 'A''1', "
         "'1.6 d''or', 'GARV')"},
        {"ListOptions", "Rouge", false, ""},
        {"InfoCouleur", "Rouge", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.deletion ? " -" : " +"));
        e.RubricTable = c.table;
        e.Value = c.value;
        EXPECT_EQ(RubricStatement(e, c.deletion), c.statement);
    }
    // An "&" in the make would cut the statement where the address's parameters are split, a "%"
    // be taken for an escape.
    e.RubricTable = "ListModels";
    e.Make = "B&B";
    EXPECT_EQ(RubricStatement(e, true), "Delete * From ListModels where VMarque='B%26B' and VModele='A''1'");
    e.Make = "100%de";
    EXPECT_EQ(RubricStatement(e, true),
              "Delete * From ListModels where VMarque='100%25de' and VModele='A''1'");
}
