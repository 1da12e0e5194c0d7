// The layout pass on the real window: kinds, places, rights, scope, limits and bad descriptors.
#include "RecordWindowFixture.h"
#include "platform/Controls.h"
#include "platform/DelphiDate.h"
#include "platform/FormBuilder.h"
#include "record/EntryCheck.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using platform::Require;

namespace {

// The caption label a field got: a label of the container with the descriptor's Tag and text.
QLabel* captionOf(QWidget* container, const QString& text) {
    for (QLabel* l : container->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->text() == text) return l;
    return nullptr;
}

int labelsWithText(QWidget* container, const QString& text) {
    int n = 0;
    for (QLabel* l : container->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        n += l->text() == text;
    return n;
}

} // namespace

class LayoutTest : public RecordWindowTest {
protected:
    // A used-vehicle record: page 0, page 1 with its key first.
    void UsedVehiclePages() const {
        AddPage("_TVO", 0, "fVO0", "");
        AddPage("_TVO", 1, "fVO1", "c", "Occasion");
        AddField("fVO1", "idTVO", "", 0, 525, 0);
    }
    // A window over the answers a first load (with `changes`) left in TEMP, its structure file
    // replaced by `structure`: the layout pass is the test's to run.
    std::unique_ptr<app::TAxGarvex> OverStructure(const Keys& changes, const char* structure) {
        Open(changes).reset();
        QFile f(Temp() + "/XmlStruct.xml");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(structure);
        f.close();
        auto w = std::make_unique<app::TAxGarvex>(dialogs);
        w->Timer1->stop();
        record::AttachRecordForm(*w);
        return w;
    }
};

TEST_F(LayoutTest, KindFollowsTheRecordAndShowsItsPages) {
    for (const auto& [kind, page, group, prefix] : {std::tuple{"_TVO", 1, "fVO1", "c"},
                                                    {"_TVD", 2, "fVD2", "cVD"},
                                                    {"_TVN", 3, "fVN3", "cVN"},
                                                    {"_TCL", 7, "fCL7", "a"}}) {
        AddPage(kind, 0, std::string(group) + "0", "");
        AddPage(kind, page, group, prefix, std::string("Onglet ") + kind);
    }
    Sql("INSERT INTO tVehicles (idTVO, idVO, TypeVO, StatutVD, Concession, Site) VALUES "
        "(20, 20, 2, 'EN DEMONSTRATION', 'MERISCA', 'NORD'), (21, 21, 2, '', 'MERISCA', 'NORD');"
        "INSERT INTO tClients (idClient, Concession, Site) VALUES (30, 'MERISCA', 'NORD');");
    const struct {
        const char* what;
        QString idTVO, idClient, idTypeVO, kind;
        int sheet;
        QColor header;
    } cases[] = {
        {"used vehicle", "12", "", "1", "_TVO", 0, QColor(64, 64, 240)},
        {"demonstration vehicle opened as one", "20", "", "3", "_TVD", 1, QColor(204, 89, 118)},
        {"demonstration vehicle opened as a new one", "20", "", "1", "_TVN", 2, QColor(64, 64, 240)},
        {"new-vehicle order", "21", "", "3", "_TVN", 2, QColor(64, 64, 240)},
        {"new vehicle, type 1", "0", "", "1", "_TVO", 0, QColor(64, 64, 240)},
        {"new vehicle, type 2", "0", "", "2", "_TVN", 2, QColor(64, 64, 240)},
        {"customer", "", "30", "1", "_TCL", 6, QColor(64, 64, 240)},
        {"customer 0", "", "0", "1", "_TCL", 6, QColor(64, 64, 240)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = Open({{"idTVO", c.idTVO}, {"idClient", c.idClient}, {"idTypeVO", c.idTypeVO}});
        EXPECT_EQ(w->State.RecordKind, c.kind);
        EXPECT_EQ(w->JvXPBtnNewVO->text(), c.kind.mid(2));
        for (int sheet = 0; sheet < 9; ++sheet)
            EXPECT_EQ(w->Tabs->isTabVisible(sheet), sheet == c.sheet) << sheet;
        EXPECT_EQ(w->Tabs->currentIndex(), c.sheet);
        EXPECT_EQ(w->Tabs->tabText(c.sheet), "Onglet " + c.kind);
        EXPECT_EQ(w->xcInfoNVO->palette().color(QPalette::Disabled, QPalette::Base), c.header);
        EXPECT_EQ(w->xcIdentity->isVisibleTo(w.get()), c.kind == "_TCL");
        EXPECT_FALSE(w->PanelSplash->isVisibleTo(w.get()));
        // The buttons of the kind, for a user who is no super-administrator.
        EXPECT_EQ(w->JvXPBtnNewVO->isVisibleTo(w.get()), c.kind != "_TVD");
        EXPECT_EQ(w->JvXPBtnSuppr->isVisibleTo(w.get()), c.kind == "_TCL");
        EXPECT_FALSE(w->JvXPBtnSweep->isVisibleTo(w.get()));
        EXPECT_EQ(Require<QLabel>(w.get(), "LbInfoOptions")->isVisibleTo(w.get()),
                  c.kind == "_TVD" || c.kind == "_TVN");
        EXPECT_EQ(w->State.FlagNewEnreg, c.idTVO == "0" || c.idClient == "0");
        EXPECT_EQ(w->JvXPBtnPrint->isEnabled(), c.kind == "_TCL" || (c.kind != "_TVN" && c.idTVO != "0"));
    }
}

TEST_F(LayoutTest, CreatedControlsAndCaptionsTakeTheirPlacesFromTwips) {
    UsedVehiclePages();
    const auto field = [&](const char* name, const char* caption, int left, int top, int width, int height,
                           int tControl = 109) {
        Desc d{"fVO1",
               "1",
               caption,
               name,
               "SVO",
               "",
               std::to_string(width),
               std::to_string(left),
               std::to_string(top),
               std::to_string(height),
               "0",
               "2",
               std::to_string(tControl),
               "0",
               "FALSE",
               "1",
               ""};
        Add(d);
    };
    field("Essai1", "Un :", 1395, 1125, 1200, 200);    // left 93, top 40, width 80, height 13 -> 18
    field("Essai2", "Deux :", 1410, 1500, 22, 315);    // left 94, top 65, width 1
    field("Essai3", "Trois :", 6000, 1875, 23, 315);   // left 400, top 90, width 2
    field("Essai4", "Quatre :", 6015, 600, 1500, 315); // left 401, top 5
    field("Essai5", "Liste :", 3000, 3000, 1500, 1500, 110);
    AddPage("_TVO", 4, "fEQU", "c");
    field("InfoEquiInterieur", "Intérieur :", 150, 945, 3015, 5655, 110);
    Sql("UPDATE StructDesc SET descInfo='fEQU' WHERE vInfo='InfoEquiInterieur';");
    auto w = Open();
    QWidget* sheet = w->Sheets[0];
    const struct {
        const char* name;
        QRect edit;
        int captionLeft;
    } cases[] = {
        {"Un :", {93, 40, 80, 17}, 5},
        {"Deux :", {94, 65, 1, 20}, 46},
        {"Trois :", {400, 90, 2, 20}, 352},
        {"Quatre :", {401, 5, 100, 20}, 379},
    };
    const std::vector<record::TsDesc>& descs = w->State.Pages[1].Descs;
    ASSERT_EQ(descs.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        const record::TsDesc& d = descs[i + 1];
        ASSERT_NE(d.ValueControl, nullptr);
        EXPECT_EQ(d.ValueControl->parentWidget(), sheet);
        EXPECT_EQ(d.ValueControl->geometry(), cases[i].edit);
        ASSERT_NE(d.CaptionLabel, nullptr);
        EXPECT_EQ(d.CaptionLabel->text(), cases[i].name);
        EXPECT_EQ(d.CaptionLabel->x(), cases[i].captionLeft);
        EXPECT_EQ(d.CaptionLabel->y(), cases[i].edit.y() + 2);
        EXPECT_EQ(record::BoundDescriptor(w->State.Pages, d.ValueControl), &d);
    }
    // A created list box lies 21 pixels below its place, its caption at its left above it.
    const record::TsDesc& list = descs[5];
    ASSERT_NE(list.ListBox, nullptr);
    EXPECT_EQ(list.ListBox->geometry(), QRect(200, 186, 100, 104));
    EXPECT_EQ(list.CaptionLabel->pos(), QPoint(200, 167));
    // The form's own list box keeps its place; its caption stands 20 pixels above it, at its left.
    auto* interior = Require<QListWidget>(w->Sheets[3], "cInfoEquiInterieur");
    const record::TsDesc& found = w->State.Pages[4].Descs[0];
    EXPECT_EQ(found.ListBox, interior);
    EXPECT_EQ(found.CaptionLabel->pos(), QPoint(interior->x(), interior->y() - 18));
    EXPECT_EQ(record::BoundDescriptor(w->State.Pages, interior), &found);
}

TEST_F(LayoutTest, FormControlsBindByNameWithTheirCaptionBeforeThem) {
    AddPage("_TVO", 1, "fVO1", "c");
    AddField("fVO1", "NVO", "N° VO :", 1650, 645);
    AddField("fVO1", "KMS", "Kilométrage :", 6000, 645, 1500, 109, 4);
    AddField("fVO1", "KMS", "Encore :", 6000, 645, 1500, 109, 4);
    AddField("fVO1", "InfoVersion", "Version :", 10500, 645);
    auto w = Open();
    auto* nvo = Require<QWidget>(w->Sheets[0], "cNVO");
    auto* kms = Require<QWidget>(w->Sheets[0], "cKMS");
    const auto& descs = w->State.Pages[1].Descs;
    // The first descriptor of page 1 is found back from its control like any other: its edits
    // are recorded.
    EXPECT_EQ(descs[0].ValueControl, nvo);
    EXPECT_EQ(record::BoundDescriptor(w->State.Pages, nvo), &descs[0]);
    EXPECT_EQ(platform::ControlText(nvo), "4711");
    platform::SetControlText(nvo, "4712");
    EXPECT_EQ(descs[0].CurValue, "4712");
    // A control named by two descriptors belongs to the last one.
    platform::SetControlText(kms, "43000");
    EXPECT_EQ(descs[2].CurValue, "43000");
    EXPECT_EQ(descs[1].CurValue, "42000");
    // Each found control keeps its place; its caption stands at its top, left of it.
    QLabel* caption = captionOf(w->Sheets[0], "N° VO :");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->pos(), QPoint(62, nvo->y() + 2));
    EXPECT_LE(caption->x() + caption->width(), nvo->x());
    // A control found again, its Tag already set, gets no second caption.
    EXPECT_EQ(record::BoundDescriptor(w->State.Pages, kms), &descs[2]);
    EXPECT_EQ(labelsWithText(w->Sheets[0], "Kilométrage :"), 1);
    EXPECT_EQ(labelsWithText(w->Sheets[0], "Encore :"), 0);
    EXPECT_EQ(platform::ControlText(Require<QWidget>(w->Sheets[0], "cInfoVersion")), "Orla 2 1.2 Alize");
}

TEST_F(LayoutTest, EnabledTwoAndThreeShowFieldsByRight) {
    UsedVehiclePages();
    // The user holds SVO, not VENDEURS.
    AddField("fVO1", "CV", "CV :", 1650, 645, 1500, 109, 4, "SVO", "2");
    AddField("fVO1", "KMS", "Km :", 1650, 1005, 1500, 109, 4, "VENDEURS", "2");
    AddField("fVO1", "Immatriculation", "Immat :", 1650, 1365, 1500, 109, 2, "SVO", "3");
    AddField("fVO1", "MEC", "MEC :", 1650, 1725, 1500, 109, 1, "VENDEURS", "3");
    auto w = Open();
    const struct {
        const char* name;
        bool shown, enabled;
    } cases[] = {{"cCV", true, true},
                 {"cKMS", false, false},
                 {"cImmatriculation", false, true},
                 {"cMEC", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = Require<QWidget>(w->Sheets[0], c.name);
        EXPECT_EQ(control->isVisibleTo(w->Sheets[0]), c.shown);
        EXPECT_EQ(control->isEnabled(), c.enabled);
    }
    EXPECT_EQ(captionOf(w->Sheets[0], "Km :"), nullptr);
    EXPECT_NE(captionOf(w->Sheets[0], "MEC :"), nullptr);
}

TEST_F(LayoutTest, AnotherDealershipsRecordIsShownEmptyOnPagesLaidOutBefore) {
    UsedVehiclePages();
    AddField("fVO1", "NVO", "N° :", 1650, 645);
    AddField("fVO1", "KMS", "Km :", 1650, 1005, 1500, 109, 4);
    Sql("INSERT INTO tVehicles (idTVO, idVO, TypeVO, Concession, Site, NVO, KMS) VALUES (13, 13, 1, 'AUTRE', "
        "'NORD', 99, 7);");
    auto w = Open();
    EXPECT_EQ(platform::ControlText(Require<QWidget>(w->Sheets[0], "cKMS")), "42000");
    w->SetIdTVO("13");
    w->UpdateView(false);
    EXPECT_EQ(w->State.Pages[1].Descs[2].CurValue, "");
    EXPECT_EQ(platform::ControlText(Require<QWidget>(w->Sheets[0], "cKMS")), "");
    EXPECT_EQ(platform::ControlText(Require<QWidget>(w->Sheets[0], "cNVO")), "");
    EXPECT_TRUE(w->State.XmlRecord.Document.isEmpty());
}

TEST_F(LayoutTest, DateLimitsOffWhileTheyLieAheadAndReadAgainNextLoad) {
    UsedVehiclePages();
    Sql("UPDATE OptDates SET Opt_LimiteDateDebFrevo='2999-01-01';");
    auto w = Open();
    const app::FormState& s = w->State;
    EXPECT_EQ(s.LimiteDateDeb, 0);
    EXPECT_EQ(s.LimiteDateFin, 0);
    EXPECT_EQ(s.LimiteDateDebFrevo, 0);
    EXPECT_EQ(s.LimiteDateDebKundor, 0);
    EXPECT_EQ(s.LimiteDateVerrouVNVO, 0);
    EXPECT_NE(s.ServerNow, 0);

    Sql("UPDATE OptDates SET Opt_LimiteDateDebFrevo='2009-02-01';");
    w->UpdateView(false);
    EXPECT_EQ(s.LimiteDateDeb, platform::EncodeDate(2009, 1, 1));
    EXPECT_EQ(s.LimiteDateDebFrevo, platform::EncodeDate(2009, 2, 1));
    EXPECT_EQ(s.LimiteDateVerrouVNVO, platform::EncodeDate(2008, 1, 1));
    EXPECT_EQ(s.LimiteDateFin, s.ServerNow);

    // Read once per run: later changes wait for the next run.
    Sql("UPDATE OptDates SET Opt_LimiteDateDeb='2009-06-01';");
    w->UpdateView(false);
    EXPECT_EQ(s.LimiteDateDeb, platform::EncodeDate(2009, 1, 1));
}

TEST_F(LayoutTest, DeliveredBeforeTheLockDateGreysEveryField) {
    UsedVehiclePages();
    AddField("fVO1", "CV", "CV :", 1650, 645, 1500, 109, 4);
    AddField("fVO1", "DateLivraison", "Livré :", 1650, 1005, 1500, 109, 1);
    Sql("UPDATE OptDates SET Opt_LimiteDateVerrouVNVO='2009-01-01';"
        "UPDATE tVehicles SET DateLivraison='2008-06-15' WHERE idTVO=12;");
    auto w = Open();
    EXPECT_TRUE(w->State.LockByDate);
    EXPECT_FALSE(w->State.RecordInScope);
    EXPECT_FALSE(w->State.RecordEditable);
    for (const char* name : {"cCV", "cDateLivraison"}) {
        QWidget* control = Require<QWidget>(w->Sheets[0], name);
        EXPECT_FALSE(control->isEnabled()) << name;
        EXPECT_EQ(control->palette().color(QPalette::Disabled, QPalette::Base),
                  platform::InactiveBorderColor());
    }
    EXPECT_EQ(platform::ControlText(Require<QWidget>(w->Sheets[0], "cDateLivraison")), "15/06/2008");

    // Delivered after the lock date: editable.
    Sql("UPDATE tVehicles SET DateLivraison='2009-06-15' WHERE idTVO=12;");
    w->UpdateView(false);
    EXPECT_FALSE(w->State.LockByDate);
    EXPECT_TRUE(Require<QWidget>(w->Sheets[0], "cCV")->isEnabled());
}

TEST_F(LayoutTest, ACustomerWithoutVehicleGreysThePageOfVehicles) {
    AddPage("_TCL", 0, "fCL0", "");
    AddPage("_TCL", 8, "fCL8", "v", "Véhicules");
    AddField("fCL8", "idTVO", "", 0, 525, 0);
    AddField("fCL8", "Immatriculation", "Immat :", 7425, 645, 1500, 109, 2, "KUNDOR");
    Sql("INSERT INTO tClients (idClient, Concession, Site) VALUES (30, 'MERISCA', 'NORD'), (31, 'MERISCA', "
        "'NORD');"
        "INSERT INTO TVehiclesKundor (idTVO, idClient, Immatriculation) VALUES (5, 31, 'AB-123-CD');");
    auto w = Open({{"idTVO", ""}, {"idClient", "30"}});
    QWidget* plate = Require<QWidget>(w->Sheets[7], "vImmatriculation");
    EXPECT_EQ(w->State.VehicleCount, 0);
    EXPECT_FALSE(plate->isEnabled());
    EXPECT_EQ(plate->palette().color(QPalette::Disabled, QPalette::Base), platform::InactiveBorderColor());

    w->SetIdClient("31");
    w->UpdateView(false);
    EXPECT_EQ(w->State.VehicleCount, 1);
    EXPECT_TRUE(plate->isEnabled());
    EXPECT_EQ(platform::ControlText(plate), "AB-123-CD");
}

TEST_F(LayoutTest, RefreshPutsTheNewValuesIntoTheSameControls) {
    UsedVehiclePages();
    AddField("fVO1", "KMS", "Km :", 1650, 645, 1500, 109, 4);
    AddField("fVO1", "Essai", "Essai :", 1650, 1005, 1500, 109, 5);
    AddField("fVO1", "PrixVente", "Prix :", 1650, 1365, 1500, 109, 5);
    Sql("UPDATE tVehicles SET PrixVente=1234.5 WHERE idTVO=12;"
        "INSERT INTO tVehicles (idTVO, idVO, TypeVO, Concession, Site, KMS, PrixVente) VALUES (14, 14, 1, "
        "'MERISCA', 'NORD', 7, 99);");
    auto w = Open();
    const int children = int(w->Sheets[0]->children().size());
    const auto& descs = w->State.Pages[1].Descs;
    EXPECT_EQ(platform::ControlText(descs[3].ValueControl), "1234.50");
    EXPECT_EQ(platform::ControlText(descs[2].ValueControl), "0.00");
    w->SetIdTVO("14");
    w->UpdateView(false);
    EXPECT_EQ(platform::ControlText(Require<QWidget>(w->Sheets[0], "cKMS")), "7");
    EXPECT_EQ(platform::ControlText(descs[3].ValueControl), "99.00");
    EXPECT_EQ(descs[3].OrigValue, "99.00");
    EXPECT_EQ(int(w->Sheets[0]->children().size()), children);
    EXPECT_EQ(w->LbIdTVO->text(), "14");
}

TEST_F(LayoutTest, MandatoryFieldLoadedEmptyHasItsCaptionUnderlined) {
    UsedVehiclePages();
    for (const auto& [field, value] : {std::pair{"PrixVente", "5"}, {"PrixReprise", ""}, {"CV", "0"}}) {
        Desc d{"fVO1", "1",    std::string(field) + " :",
               field,  "SVO",  "",
               "1500", "1650", "645",
               "315",  "0",    field == std::string("CV") ? "4" : "5",
               "109",  "0",    "TRUE",
               "1",    ""};
        Add(d);
        if (*value) Sql(std::string("UPDATE tVehicles SET ") + field + "=" + value + " WHERE idTVO=12;");
    }
    auto w = Open();
    const auto& descs = w->State.Pages[1].Descs;
    EXPECT_FALSE(descs[1].CaptionLabel->font().underline());
    EXPECT_TRUE(descs[2].CaptionLabel->font().underline());
    EXPECT_TRUE(descs[3].CaptionLabel->font().underline());
}

TEST_F(LayoutTest, ThePassWritesItsTraceLines) {
    UsedVehiclePages();
    AddField("fVO1", "NVO", "N° :", 1650, 645);
    Sql("UPDATE StructDesc SET fieldInfo='ListX;Nom' WHERE vInfo='NVO';");
    auto w = Open();
    QStringList lines;
    for (const QString& l : TraceLines())
        lines << l.mid(l.indexOf(QStringLiteral(" - ")) + 3);
    const QStringList expected = {"UpdateView FlagNewEnreg -> 0 - 12",
                                  "dans UpdateTabDesc : 1",
                                  "dans UpdateTabDesc : 2",
                                  "on UpdateTabDesc : 1 - 12",
                                  "dans UpdateTabDesc : 3",
                                  "dans UpdateTabDesc : 4",
                                  "Ajout desc Onglet : 1",
                                  "Trait. desc Onglet : 1 -1 0",
                                  "premier Ajout desc Onglet : 1 -1 0",
                                  "p2 Ajout desc Onglet : fVO1",
                                  "z2 Ajout desc Onglet : fVO1 - idTVO",
                                  "info rubrique : fVO1NVOListX;Nom",
                                  "z2 Ajout desc Onglet : fVO1 - NVO",
                                  "UpdateTabDesc FlagNewEnreg -> 0 -  - "};
    qsizetype at = 0;
    for (const QString& e : expected) {
        at = lines.indexOf(e, at);
        EXPECT_GE(at, 0) << e.toStdString();
        if (at < 0) break;
    }
    w->UpdateView(false);
    EXPECT_TRUE(TraceLines().join('\n').contains("p3 Ajout desc Onglet : 1 - 1"));
}

TEST_F(LayoutTest, BadDescriptorsLayOutWithoutFault) {
    UsedVehiclePages();
    AddPage("_TVO", 3, "fVO3", "cVN");
    // Not a number: 20 twips, one pixel.
    Add({"fVO1", "1", "Largeur :", "Essai1", "SVO", "", "large", "gauche", "haut", "x", "y", "2", "109",
         "rouge", "FALSE", "1", ""});
    // An unknown kind found on the form is only shown; one not found becomes a number edit.
    AddField("fVO1", "KMS", "Km :", 1650, 1005, 1500, 999);
    AddField("fVO1", "Essai2", "Inconnu :", 1650, 1365, 1500, 999);
    // A list kind on a form edit binds nothing rather than a second control.
    AddField("fVO1", "CV", "CV :", 1650, 1725, 1500, 110);
    // Page 0 below 1000 has no container; 1000 and more lands on the accounting panel.
    AddField("fVO0", "Essai3", "Zéro :", 1650, 645);
    Add({"fVO0", "1001", "Compta :", "Essai4", "COMPTA", "", "1500", "1650", "645", "315", "0", "2", "109",
         "0", "FALSE", "1", ""});
    auto w = Open();
    const auto& p1 = w->State.Pages[1].Descs;
    ASSERT_EQ(p1.size(), 5u);
    EXPECT_EQ(p1[1].Width, 1);
    EXPECT_EQ(p1[1].ValueControl->geometry(), QRect(1, -34, 1, 17));
    EXPECT_EQ(p1[2].ValueControl, nullptr);
    EXPECT_TRUE(Require<QWidget>(w->Sheets[0], "cKMS")->isVisibleTo(w->Sheets[0]));
    EXPECT_NE(qobject_cast<QLineEdit*>(p1[3].ValueControl), nullptr);
    EXPECT_EQ(p1[4].ListBox, nullptr);
    const auto& p0 = w->State.Pages[0].Descs;
    ASSERT_EQ(p0.size(), 2u);
    EXPECT_EQ(p0[0].ValueControl, nullptr);
    EXPECT_EQ(p0[1].ValueControl->parentWidget(), Require<QWidget>(w->Sheets[2], "PanelCompta"));
    EXPECT_EQ(p0[1].CaptionLabel->parentWidget(), p0[1].ValueControl->parentWidget());
    EXPECT_FALSE(w->PanelSplash->isVisibleTo(w.get()));
}

// Page 0 describes the record as a whole: a field of it that the descriptors place on the
// accounting panel is found back from its control and shows its value there, read-only, since
// no statement of page 0 is ever sent.
TEST_F(LayoutTest, APageZeroFieldOnTheAccountingPanelShowsItsValueReadOnly) {
    UsedVehiclePages();
    AddField("fVO0", "idTVO", "", 0, 0, 0, 109, 4);
    Add({"fVO0", "1001", "Km :", "KMS", "COMPTA", "", "1500", "1650", "645", "315", "0", "4", "109", "0",
         "FALSE", "1", ""});
    auto w = Open();
    auto& p0 = w->State.Pages[0].Descs;
    ASSERT_EQ(p0.size(), 2u);
    QWidget* kms = p0[1].ValueControl;
    ASSERT_NE(kms, nullptr);
    EXPECT_EQ(kms->parentWidget(), Require<QWidget>(w->Sheets[2], "PanelCompta"));
    EXPECT_EQ(platform::ControlText(kms), "42000");
    EXPECT_EQ(record::BoundDescriptor(w->State.Pages, kms), &p0[1]);
    EXPECT_FALSE(kms->isEnabled());
    platform::SetControlText(kms, "43000");
    EXPECT_TRUE(w->State.Pages[0].PendingSql.isEmpty());
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    w->UpdateView(false);
    EXPECT_EQ(platform::ControlText(kms), "42000");
}

// Answers the server never gives, written over the response file before the pass reads it.
TEST_F(LayoutTest, AnswersWithoutSectionsOrDescriptorsNeitherStopNorHideTheFault) {
    UsedVehiclePages();
    AddField("fVO1", "KMS", "Km :", 1650, 645, 1500, 109, 4);
    auto w = Open();
    record::TLayout& layout = Form(*w).Layout;
    const auto answer = [&](const char* file, const QByteArray& text) {
        QFile f(Temp() + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    QWidget* kms = Require<QWidget>(w->Sheets[0], "cKMS");

    // A section without idtVO: its idVO identifies the record.
    answer("XmlVO.xml",
           "<document><User><UserConcession>MERISCA</UserConcession><UserSite>#</UserSite></User>"
           "<tVO><idVO>77</idVO><TypeVO>1</TypeVO><Concession>MERISCA</Concession><KMS>5</KMS></tVO>"
           "</document>");
    layout.UpdateTabDesc(false, true);
    EXPECT_EQ(w->LbIdTVO->text(), "77");
    EXPECT_EQ(platform::ControlText(kms), "5");

    // No section at all: every field empty, no right, the pages kept.
    answer("XmlVO.xml", "<document><LogItems><LogItem>erreur</LogItem></LogItems></document>");
    layout.UpdateTabDesc(false, true);
    EXPECT_EQ(platform::ControlText(kms), "");
    EXPECT_FALSE(kms->isEnabled());
    EXPECT_TRUE(w->Tabs->isTabVisible(0));

    // No structure file: the load stops with the splash shown and says why.
    QFile::remove(Temp() + "/XmlStruct.xml");
    w->ShowSplash();
    w->UpdateView(true);
    EXPECT_TRUE(w->PanelSplash->isVisibleTo(w.get()));
    EXPECT_TRUE(w->WarningLine().contains("XmlStruct.xml")) << w->WarningLine().toStdString();
}

// The server writes every key; a structure file written by another one may leave keys out: they
// then keep the text of the last earlier field of the page that had them.
TEST_F(LayoutTest, MissingKeysKeepTheTextOfTheItemBefore) {
    UsedVehiclePages();
    auto w = OverStructure(
        {}, "<document><axStructS>"
            "<axStruct><descInfo>_TVO</descInfo><idNum>1</idNum><txtInfo>VO</txtInfo><vInfo>fVO1</vInfo>"
            "<tag>tVehicles</tag><defval>c</defval></axStruct>"
            "<axStruct><descInfo>fVO1</descInfo><vInfo>Essai1</vInfo><txtInfo>Un :</txtInfo><tag>SVO</tag>"
            "<left>1650</left><top>645</top><tControl>109</tControl><tInfo>2</tInfo></axStruct>"
            "<axStruct><vInfo>Essai2</vInfo><width>1500</width><top>1005</top><height>315</height></axStruct>"
            "<axStruct><vInfo>Essai3</vInfo><top>1365</top><txtInfo>Trois :</txtInfo></axStruct>"
            "</axStructS></document>");
    record::TRecordForm& form = Form(*w);
    form.Layout.UpdateTabDesc(true, true);
    const auto& descs = w->State.Pages[1].Descs;
    ASSERT_EQ(descs.size(), 3u);
    // No width yet in the pass: 20 twips, one pixel; then 1500 twips, kept by the next item.
    EXPECT_EQ(descs[0].ValueControl->geometry(), QRect(110, 8, 1, 17));
    EXPECT_EQ(descs[1].ValueControl->geometry(), QRect(110, 32, 100, 20));
    EXPECT_EQ(descs[2].ValueControl->geometry(), QRect(110, 56, 100, 20));
    // Caption, rights and kind come from the items before too.
    EXPECT_EQ(descs[1].txtInfo, "Un :");
    EXPECT_EQ(descs[2].txtInfo, "Trois :");
    EXPECT_EQ(descs[2].RightsTag, ";SVO;");
    EXPECT_TRUE(descs[2].ValueControl->isEnabled());
}

// Page descriptors, the grids' columns and the fields of other kinds or pages lie between a
// page's fields in the structure file: none of their keys is a field's.
TEST_F(LayoutTest, AFieldTakesMissingKeysOnlyFromTheEarlierFieldsOfItsPage) {
    UsedVehiclePages();
    auto w = OverStructure(
        {{"idTVO", "0"}},
        "<document><axStructS>"
        "<axStruct><descInfo>_TVO</descInfo><idNum>1</idNum><txtInfo>VO</txtInfo><vInfo>fVO1</vInfo>"
        "<tag>tVehicles</tag><defval>c</defval></axStruct>"
        "<axStruct><descInfo>_TVO</descInfo><idNum>9</idNum><txtInfo>Clés</txtInfo><vInfo>fVO9</vInfo>"
        "<tag>tVehicles</tag><defval>k</defval></axStruct>"
        "<axStruct><descInfo>gFrev</descInfo><vInfo>MontantHT</vInfo><txtInfo>Montant :</txtInfo>"
        "<tag>COMPTA</tag><width>3000</width><tInfo>5</tInfo><tControl>111</tControl>"
        "<notNull>TRUE</notNull><enabled>2</enabled></axStruct>"
        "<axStruct><descInfo>fVN3</descInfo><vInfo>Prix</vInfo><left>6000</left><color>255</color>"
        "<fieldInfo>ListePrix</fieldInfo></axStruct>"
        "<axStruct><descInfo>fVO1</descInfo><vInfo>Essai1</vInfo><top>645</top></axStruct>"
        "<axStruct><vInfo>Essai2</vInfo><txtInfo>Deux :</txtInfo><tag>SVO</tag><width>1500</width>"
        "<left>1650</left><tInfo>4</tInfo><tControl>109</tControl></axStruct>"
        "<axStruct><vInfo>Essai3</vInfo><top>1005</top></axStruct>"
        "<axStruct><descInfo>fVO9</descInfo><vInfo>Essai9</vInfo><top>645</top></axStruct>"
        "</axStructS></document>");
    record::TRecordForm& form = Form(*w);
    w->State.FlagNewEnreg = true;
    form.Layout.UpdateTabDesc(true, true);
    const auto& p1 = w->State.Pages[1].Descs;
    const auto& p9 = w->State.Pages[9].Descs;
    ASSERT_EQ(p1.size(), 3u);
    ASSERT_EQ(p9.size(), 1u);
    const struct {
        const record::TsDesc& desc;
        const char* caption;
        const char* rights;
        int tInfo, tControl;
        QRect place;
    } cases[] = {
        // Nothing before it on its page: every missing key takes its default.
        {p1[0], "", ";;", 0, 0, QRect(1, 8, 1, 17)},
        {p1[1], "Deux :", ";SVO;", 4, 109, QRect(110, 8, 100, 17)},
        {p1[2], "Deux :", ";SVO;", 4, 109, QRect(110, 32, 100, 17)},
        {p9[0], "", ";;", 0, 0, QRect(1, 8, 1, 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc.FieldName.toStdString());
        EXPECT_EQ(c.desc.txtInfo, c.caption);
        EXPECT_EQ(c.desc.RightsTag, c.rights);
        EXPECT_EQ(c.desc.tInfo, c.tInfo);
        EXPECT_EQ(c.desc.tControl, c.tControl);
        EXPECT_EQ(c.desc.defval, "");
        EXPECT_EQ(c.desc.CurValue, ""); // a new record's default, never the page's control prefix
        EXPECT_FALSE(c.desc.notNull);
        EXPECT_EQ(c.desc.FontColor, 0);
        EXPECT_EQ(c.desc.ListKey, c.desc.FieldName);
        ASSERT_NE(c.desc.ValueControl, nullptr);
        EXPECT_EQ(c.desc.ValueControl->geometry(), c.place);
    }
}

TEST_F(LayoutTest, AVehicleWithAPhotoKeepsItsNumberAndSite) {
    UsedVehiclePages();
    AddField("fVO1", "NVO", "N° :", 1650, 645, 1500, 109, 4);
    AddField("fVO1", "KMS", "Km :", 1650, 1005, 1500, 109, 4);
    Sql("UPDATE tVehicles SET NomImage='M0041012-01' WHERE idTVO=12;");
    auto w = Open();
    QWidget* number = Require<QWidget>(w->Sheets[0], "cNVO");
    EXPECT_FALSE(number->isEnabled());
    EXPECT_FALSE(Require<QWidget>(w->Sheets[0], "cSite")->isEnabled());
    EXPECT_TRUE(Require<QWidget>(w->Sheets[0], "cKMS")->isEnabled());
    EXPECT_TRUE(Require<QWidget>(w->Sheets[0], "czFeuilleMarge")->isEnabled());

    Sql("UPDATE tVehicles SET NomImage=NULL WHERE idTVO=12;");
    w->UpdateView(false);
    EXPECT_TRUE(number->isEnabled());
    // Without the right, no photo opens the number either.
    Sql("UPDATE StructDesc SET tag='VENDEURS' WHERE vInfo='NVO';");
    w.reset();
    QFile::remove(Temp() + "/XmlStruct.xml"); // kept twelve hours otherwise
    auto other = Open();
    ASSERT_EQ(other->State.Pages[1].Descs[1].RightsTag, ";VENDEURS;");
    EXPECT_FALSE(Require<QWidget>(other->Sheets[0], "cNVO")->isEnabled());
}
