// The walk from fixed seeds holds every invariant, and so does each walk it found failing, shrunk
// to its fewest steps and replayed from scratch on a fresh demo.
#include "Walk.h"

#include <gtest/gtest.h>

namespace {

using walk::Act;
using walk::Answer;
using walk::Walk;

std::string explain(const std::optional<walk::Failure>& failure, const Walk& w) {
    return failure ? (failure->invariant + " au pas " + QString::number(failure->step) + " : " +
                      failure->detail + "\n" + walk::Describe(w))
                         .toStdString()
                   : std::string();
}

struct Found {
    const char* name; // what the user meets
    Walk walk;
};
void PrintTo(const Found& found, std::ostream* os) {
    *os << found.name;
}

// Records of the walks below: a few of each kind, some locked by their delivery date.
const std::vector<walk::Record> kVN = {{"VN", "1006"}, {"VN", "1007"}, {"VO", "1003"}, {"CL", "1"}};
const std::vector<walk::Record> kVD = {{"VD", "1009"}, {"VO", "1013"}};

const Found kFound[] = {
    // Ctrl+Tab reaches a page the record does not show.
    {"CtrlTabReachesOnlyShownTabs", {"1000004", kVN, {{Act::CtrlTab, 0, "", "", false, 0, Answer::None}}}},
    // A value typed, then another record asked for and its question answered Non.
    {"NonDropsATypedAmount",
     {"1000001",
      {{"VO", "1013"}, {"CL", "2"}, {"VO", "1003"}},
      {{Act::Open, 0, "", "", false, 2, Answer::Cancel},
       {Act::Type, 0, "MontantReprise", "12 500 €", true, 0, Answer::None},
       {Act::Open, 0, "", "", false, 1, Answer::No}}}},
    {"NonDropsTheOrderDateStampedByATypedDate",
     {"1000004",
      kVN,
      {{Act::Type, 2, "DateFacture", "31/02/2010", true, 0, Answer::None},
       {Act::Open, 0, "", "", false, 2, Answer::No}}}},
    // A new record dropped by Actualiser after a delete leaves nothing waiting.
    {"ActualiserDropsTheNewRecordAfterADelete",
     {"1000001",
      kVD,
      {{Act::Delete, 0, "", "", false, 0, Answer::Yes}, {Act::Reload, 0, "", "", false, 0, Answer::Yes}}}},
    // A date before its lower limit, saved with the cursor still in the field.
    {"ADateBeforeItsLimitIsNotSavedFromTheField",
     {"1000002",
      kVN,
      {{Act::Type, 2, "DateDisponibilite", "01/12/2026", false, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // The order's balance follows its financing: the screen shows what is stored.
    {"TheBalanceFollowsTheFinancing",
     {"1000004",
      {{"VN", "1007"}},
      {{Act::Type, 2, "VFinancement", "19990", true, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A new record, then the costs tab: Enregistrer stays lit while the record waits.
    {"ANewRecordStillWaitsOnTheCostsTab",
     {"1000002",
      {{"VO", "1001"}},
      {{Act::New, 0, "", "", false, 0, Answer::None}, {Act::Tab, 0, "", "", false, 4, Answer::None}}}},
    // An action's comment edited, a search, another cell, Enregistrer: nothing is left waiting unlit.
    {"AnEditedActionIsSavedOrStillLit",
     {"1000001",
      {{"CL", "2"}},
      {{Act::Cell, 6, "ngAction", "100%de", false, 3, Answer::None},
       {Act::Search, 0, "", "5", false, 3, Answer::None},
       {Act::Cell, 5, "ngAction", "1", false, 1, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A new action left without its mandatory cells: Enregistrer says why it does not save.
    {"ASaveStoppedByANewActionSaysWhy",
     {"1000001",
      {{"CL", "2"}},
      {{Act::NewAction, 0, "", "", false, 0, Answer::None},
       {Act::Type, 6, "CliEmployeur", "Dit \"le grand\"", true, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A new customer: what its defaults would insert lights Enregistrer.
    {"ANewCustomerWaitsLit", {"1000002", {{"CL", "2"}}, {{Act::New, 0, "", "", false, 0, Answer::None}}}},
    // An action's cell edited, then a refused birth date: the action still waits, lit.
    {"AnEditedActionStaysLitAfterARefusedDate",
     {"1000001",
      {{"CL", "2"}},
      {{Act::Cell, 9, "ngAction", "7", false, 2, Answer::None},
       {Act::Type, 6, "CliDateNaissance", "01/01/2019", true, 0, Answer::None}}}},
    // A computed date typed over, then saved: the screen shows what is stored.
    {"AComputedDateShowsWhatIsStored",
     {"1000002",
      {{"VO", "1013"}, {"VN", "1007"}},
      {{Act::Open, 0, "", "", false, 1, Answer::Yes},
       {Act::Type, 2, "DateEchReglement", "01/01/2019", true, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A new record's order date, then a VD opened with Non: the order page it does not show keeps
    // nothing waiting.
    {"NonLeavesNothingOnAPageTheNextRecordHides",
     {"1000002",
      {{"VO", "1013"}, {"CL", "2"}, {"VD", "1019"}, {"VO", "1003"}, {"VO", "1001"}, {"VN", "1016"}},
      {{Act::Open, 0, "", "", false, 5, Answer::Cancel},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Type, 2, "DatePresFinancement", "01/12/2026", false, 0, Answer::None},
       {Act::Open, 0, "", "", false, 2, Answer::No}}}},
    // A new record's defaults are no one's typing: the journal never keeps them, so a Non after a
    // restart or another record asked for, or Actualiser answered Oui, leaves nothing behind.
    {"NonLeavesNoNewRecordsDefaultsInTheJournal",
     {"1000001",
      {{"VN", "1016"}, {"VD", "1010"}, {"CL", "3"}, {"VD", "1019"}, {"VO", "1013"}, {"VN", "1007"}},
      {{Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Restart, 0, "", "", false, 0, Answer::No},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Open, 0, "", "", false, 0, Answer::No}}}},
    {"ActualiserLeavesNoNewRecordsDefaultsInTheJournal",
     {"1000002",
      {{"VD", "1009"}, {"VO", "1003"}, {"VN", "1007"}, {"VN", "1006"}, {"CL", "2"}, {"VO", "1001"}},
      {{Act::Open, 0, "", "", false, 2, Answer::Yes},
       {Act::Search, 0, "", "MAR", false, 2, Answer::None},
       {Act::Result, 0, "", "", false, 4, Answer::Yes},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Restart, 0, "", "", false, 0, Answer::Yes},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Reload, 0, "", "", false, 0, Answer::Yes}}}},
    {"ARestartAfterADeleteOffersNoDefaults",
     {"1000005",
      {{"VO", "1003"}, {"CL", "1"}, {"CL", "3"}, {"VN", "1016"}, {"VO", "1001"}, {"VO", "1013"}},
      {{Act::Open, 0, "", "", false, 1, Answer::Yes},
       {Act::Delete, 0, "", "", false, 0, Answer::Yes},
       {Act::Restart, 0, "", "", false, 0, Answer::No}}}},
    // A name typed on a new customer, the window killed, its values dropped: the new customer
    // shows as it starts, its defaults alone waiting, and nothing is journaled.
    {"NonOnANewCustomersJournalLeavesItAsItStarts",
     {"1000005",
      {{"CL", "2"}},
      {{Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Type, 6, "CliNom", "O'NEIL", true, 0, Answer::None},
       {Act::Restart, 0, "", "", false, 0, Answer::No}}}},
    // A new customer's save refused while the cursor waits in a field of another tab: the warning
    // line says why.
    {"ARefusedSaveOfANewCustomerSaysWhy",
     {"1000005",
      {{"CL", "1"}, {"VD", "1009"}, {"VO", "1001"}, {"VN", "1008"}, {"CL", "2"}, {"VO", "1003"}},
      {{Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Type, 6, "CliNom", "Chloé Lefèvre", true, 0, Answer::None},
       {Act::Tab, 0, "", "", false, 8, Answer::None},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A new customer's refused save, then another record answered Non: nothing is left waiting for
    // the customer's vehicles.
    {"NonAfterARefusedNewCustomerLeavesNoVehicleStatement",
     {"1000004",
      {{"VN", "1006"}, {"VN", "1008"}, {"CL", "3"}, {"VN", "1016"}, {"VD", "1019"}, {"VO", "1003"}},
      {{Act::Open, 0, "", "", false, 2, Answer::Yes},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None},
       {Act::Open, 0, "", "", false, 4, Answer::No}}}},
    // A short date typed without leaving its field, then Enregistrer: saved, or refused with a reason.
    {"AShortDateSavedFromItsFieldSaysWhyWhenRefused",
     {"1000004",
      {{"VN", "1008"}, {"VN", "1007"}, {"VD", "1019"}, {"VD", "1010"}, {"VO", "1001"}, {"VN", "1006"}},
      {{Act::Open, 0, "", "", false, 5, Answer::No},
       {Act::Type, 2, "DateAnnulation", "1/6/26", false, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A short date out of its limits typed without leaving its field, then Enregistrer.
    {"AShortDateOutOfItsLimitsIsNotSavedFromTheField",
     {"1000002",
      {{"VD", "1010"}, {"VO", "1001"}, {"VO", "1013"}, {"VN", "1006"}, {"VD", "1019"}, {"VD", "1009"}},
      {{Act::Search, 0, "", "06", false, 3, Answer::None},
       {Act::Result, 0, "", "", false, 0, Answer::No},
       {Act::Type, 2, "DateLivrMaxi", "1/6/26", false, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A due date typed without leaving its field, then Enregistrer: its treasury date follows it
    // into the database as on the screen.
    {"TheTreasuryDateFollowsADueDateSavedFromItsField",
     {"1000005",
      {{"VO", "1001"}, {"VD", "1009"}, {"VN", "1006"}, {"VN", "1007"}, {"VD", "1019"}, {"VN", "1008"}},
      {{Act::Open, 0, "", "", false, 3, Answer::No},
       {Act::Type, 2, "DateEcheance", "010626", false, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // Another site chosen for a demonstration vehicle, then Enregistrer: the salesperson the screen
    // shows is the one stored.
    {"TheSalespersonShownAfterASiteChangeIsStored",
     {"1000001",
      {{"VD", "1010"}, {"VN", "1006"}, {"CL", "1"}, {"VN", "1016"}, {"VO", "1002"}, {"VO", "1013"}},
      {{Act::Choose, 1, "Site", "Chloé Lefèvre", true, 2, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A new record typed, the window killed and its values dropped, another new record dropped:
    // nothing of the first is left in the journal.
    {"DroppedJournalOfANewRecordStaysDropped",
     {"1000004",
      {{"VN", "1008"}, {"CL", "3"}, {"VN", "1016"}, {"VO", "1001"}, {"VD", "1010"}, {"VO", "1003"}},
      {{Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Type, 2, "VFinancement", "1.25", true, 0, Answer::None},
       {Act::Restart, 0, "", "", false, 0, Answer::No},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Reload, 0, "", "", false, 0, Answer::Yes}}}},
    {"RestoredJournalOfANewRecordIsDroppedByNon",
     {"1000005",
      {{"VN", "1006"}, {"CL", "3"}, {"VN", "1007"}, {"VO", "1013"}, {"VN", "1008"}, {"CL", "2"}},
      {{Act::Open, 0, "", "", false, 3, Answer::Yes},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Type, 0, "DateLivraison", "01/12/2026", true, 0, Answer::None},
       {Act::Restart, 0, "", "", false, 0, Answer::Yes},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Open, 0, "", "", false, 1, Answer::No}}}},
    // A date typed, the server stopped, the window killed and started again while it is down,
    // the server back, a save: the journal is offered by the first load that succeeds.
    {"AJournalLeftWhileTheServerWasOutIsOfferedOnItsReturn",
     {"1000002",
      {{"VO", "1002"}, {"VN", "1008"}, {"VO", "1003"}, {"VO", "1013"}, {"VN", "1007"}, {"VD", "1010"}},
      {{Act::Open, 0, "", "", false, 4, Answer::Cancel},
       {Act::Type, 2, "DateAnnulation", "010626", true, 0, Answer::None},
       {Act::ServerDown, 0, "", "", false, 0, Answer::None},
       {Act::Restart, 0, "", "", false, 0, Answer::Yes},
       {Act::ServerUp, 0, "", "", false, 0, Answer::None},
       {Act::Type, 2, "InfoVersion", "", true, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None}}}},
    // A telephone number refused as it is left holds the user in the field: the search and its
    // result meet the refusal again, which is no question to drop anything.
    {"ARefusedTelephoneNumberHoldsTheUserThroughASearch",
     {"1000005",
      {{"VO", "1002"}, {"VO", "1003"}, {"CL", "1"}, {"VD", "1010"}, {"VN", "1007"}, {"VO", "1001"}},
      {{Act::Open, 0, "", "", false, 2, Answer::Yes},
       {Act::Type, 6, "CliTelBur", "Dit \"le grand\"", true, 0, Answer::None},
       {Act::Search, 0, "", "5", false, 4, Answer::None},
       {Act::Result, 0, "", "", false, 0, Answer::No}}}},
    // A choice made while the server is out, the window killed: its journal waits, kept, for a
    // load that can offer it, whatever is dropped meanwhile.
    {"AJournalNotYetOfferedIsKeptThroughNon",
     {"1000001",
      {{"VD", "1010"}, {"VD", "1009"}, {"CL", "3"}, {"VN", "1006"}, {"CL", "1"}, {"VN", "1008"}},
      {{Act::Open, 0, "", "", false, 2, Answer::Yes},
       {Act::ServerDown, 0, "", "", false, 0, Answer::None},
       {Act::Choose, 6, "CliCivilite", "", false, 2, Answer::None},
       {Act::Restart, 0, "", "", false, 0, Answer::No},
       {Act::New, 0, "", "", false, 0, Answer::None},
       {Act::Open, 0, "", "", false, 4, Answer::No}}}},
    // A demonstration vehicle saved, the server stopped, two records asked for, the second with
    // Non: no figure of a page the vehicle does not show is left waiting.
    {"NonWithTheServerOutLeavesNoComputedFigure",
     {"1000004",
      {{"VN", "1007"}, {"VD", "1009"}, {"VD", "1010"}, {"VO", "1013"}, {"VD", "1019"}, {"CL", "2"}},
      {{Act::Open, 0, "", "", false, 1, Answer::Yes},
       {Act::Type, 1, "PrixVente", "", false, 0, Answer::None},
       {Act::Save, 0, "", "", false, 0, Answer::None},
       {Act::ServerDown, 0, "", "", false, 0, Answer::None},
       {Act::Open, 0, "", "", false, 0, Answer::Cancel},
       {Act::Open, 0, "", "", false, 3, Answer::No}}}},
};

} // namespace

class FoundWalk : public ::testing::TestWithParam<Found> {};

TEST_P(FoundWalk, HoldsEveryInvariant) {
    const auto failure = walk::Replay(GetParam().walk);
    EXPECT_FALSE(failure) << explain(failure, GetParam().walk);
}

INSTANTIATE_TEST_SUITE_P(Shrunk, FoundWalk, ::testing::ValuesIn(kFound),
                         [](const ::testing::TestParamInfo<Found>& info) { return info.param.name; });

class FixedSeedWalk : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(FixedSeedWalk, HoldsEveryInvariant) {
    std::optional<walk::Failure> failure;
    walk::Figures figures;
    const Walk w = walk::Draw(GetParam(), 100, failure, &figures);
    EXPECT_FALSE(failure) << explain(failure, w) << "\n(réduite par : garvex_walk --seconds 1 --seed "
                          << GetParam() << " --steps 100)";
    std::printf("graine %u : %d pas en %.1f s\n", GetParam(), figures.steps, figures.seconds);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FixedSeedWalk, ::testing::Values(11u, 22u, 33u, 44u));
