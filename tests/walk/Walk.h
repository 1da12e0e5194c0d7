#pragma once
// A seeded walk of what the desk's users do, over the real window composed as the program composes
// it and the real web server on loopback over a demo SQLite file, with a judge that reads the
// database and the screen after every step. A failing walk is shrunk to its fewest steps and
// printed as readable steps that a test replays.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace walk {

enum class Act {
    Type,       // into `field` of sheet `sheet`: `text`, then leave the field when `leave`
    Choose,     // item `index` of the list `field` of sheet `sheet`
    Tick,       // the check box `field` of sheet `sheet`
    Cell,       // in grid `field`, line `index`, column `sheet`: `text` typed (a list: item number `text`)
    Icon,       // the state icon of line `index` of grid `field`: save or delete the line
    NewAction,  // Nouvelle action
    Save,       // Enregistrer
    New,        // Nouveau (the record kind the button shows)
    Delete,     // Supprimer, answered `answer`
    Print,      // Imprimer
    Margin,     // Feuille de Marge
    Reload,     // Actualiser, answered `answer`
    Tab,        // a click on tab `index`
    CtrlTab,    // Ctrl+Tab
    Search,     // the search button, the kind `index` (number, plate, customer, phone, mobile), `text` typed
    Result,     // a click on result row `index`, answered `answer`
    Open,       // "garvex --actualize" to record `record` (an index of the walk's records), answered `answer`
    Restart,    // the window killed and started again, its journal's question answered `answer`
    ServerDown, // the web server stopped
    ServerUp,   // and started again on its port
    // On the photo tab (its tab clicked first when another is shown):
    PhotoSend,    // the camera file `text` selected, then the send button; with `sheet` 1 the blur
                  // button, `field` played in the blurring window, closed saving when `leave`
    PhotoDefault, // the stored photo `index` selected, then the default-photo button
    PhotoDelete,  // the stored photo `index` selected, then the delete button
};

enum class Answer { None, Yes, No, Cancel };

struct Step {
    Act act = Act::Save;
    int sheet = 0;
    QString field;
    QString text;
    bool leave = false;
    int index = 0;
    Answer answer = Answer::None;
};

// A record of the demo dealership MER the walk may open.
struct Record {
    QString kind; // VO, VD, VN or CL
    QString id;   // idTVO, or idClient for CL
};

struct Walk {
    QString user;                // idUser of MER
    std::vector<Record> records; // records[0] is opened first
    std::vector<Step> steps;
};

struct Failure {
    int step = -1;     // index in Walk::steps
    QString invariant; // short name, the same for failures alike
    QString detail;
};

struct Figures {
    int steps = 0;
    double seconds = 0;
};

// Readable steps, one a line, as a regression test writes them.
QString Describe(const Step& step);
QString Describe(const Walk& walk);

// Draws a walk of `count` steps from `seed` over a fresh demo, running it as it goes; stops at the
// first failure, which it then holds.
Walk Draw(std::uint32_t seed, int count, std::optional<Failure>& failure, Figures* figures = nullptr);
// Runs the walk from scratch on a fresh demo: its first failure, none when every step holds.
std::optional<Failure> Replay(const Walk& walk, Figures* figures = nullptr);
// The fewest steps (dropped in halves, then one by one) that still fail with the same invariant.
Walk Shrink(Walk walk, const Failure& failure);

} // namespace walk
