/*
 * Draws seeded walks one step at a time from what the session lets the user reach, runs each step
 * as soon as it is drawn, and stops at the first broken invariant. Each step is drawn from the
 * live screen, so a found walk is kept as its list of steps and re-run by Replay, not by drawing
 * again. Describe prints a walk in the same brace form as the Walk and Step initialisers, so it
 * can be pasted into a regression test. Shrink replays cut-down copies from scratch and keeps the
 * shortest one that still breaks the same invariant.
 */
#include "Walk.h"

#include "Database.h"
#include "Photos.h"
#include "Session.h"
#include "record/LineGrid.h"

#include <QElapsedTimer>
#include <random>

namespace walk {
namespace {

// The names match the enumerators, so Describe's output reads back as Act::X; "?" only for a value
// outside the enumeration.
const char* actName(Act a) {
    switch (a) {
    case Act::Type:
        return "Type";
    case Act::Choose:
        return "Choose";
    case Act::Tick:
        return "Tick";
    case Act::Cell:
        return "Cell";
    case Act::Icon:
        return "Icon";
    case Act::NewAction:
        return "NewAction";
    case Act::Save:
        return "Save";
    case Act::New:
        return "New";
    case Act::Delete:
        return "Delete";
    case Act::Print:
        return "Print";
    case Act::Margin:
        return "Margin";
    case Act::Reload:
        return "Reload";
    case Act::Tab:
        return "Tab";
    case Act::CtrlTab:
        return "CtrlTab";
    case Act::Search:
        return "Search";
    case Act::Result:
        return "Result";
    case Act::Open:
        return "Open";
    case Act::Restart:
        return "Restart";
    case Act::ServerDown:
        return "ServerDown";
    case Act::ServerUp:
        return "ServerUp";
    case Act::PhotoSend:
        return "PhotoSend";
    case Act::PhotoDefault:
        return "PhotoDefault";
    case Act::PhotoDelete:
        return "PhotoDelete";
    }
    return "?";
}

// None has no case of its own and reaches the shared return below, so every value gets a name.
const char* answerName(Answer a) {
    switch (a) {
    case Answer::Yes:
        return "Yes";
    case Answer::No:
        return "No";
    case Answer::Cancel:
        return "Cancel";
    case Answer::None:
        break;
    }
    return "None";
}

// Backslashes are escaped first, so the backslashes added for quotes and newlines are not doubled
// again. For example, a text holding a quote and a newline comes out with a backslash before the
// quote and the newline written as backslash-n, all inside double quotes.
QString quoted(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"));
    return u'"' + out + u'"';
}

// What users type, by kind of field: valid values in their habits, and the mistakes they make.
const std::vector<QString> kDates = {"15/06/2026", "01/12/2026", "010626",     "1/6/26",     "31/02/2010",
                                     "01/01/2019", "01/01/2031", "29/02/2024", "ab/cd/efgh", ""};
const std::vector<QString> kWhole = {"12", "12 500", "0", "-5", "4a", "999999999999", ""};
const std::vector<QString> kAmounts = {"12 500,50", "12500,50", "1.250,00", "12 500 €", "19990",
                                       "12,5a",     "1.25",     "0",        "-300",     ""};
const std::vector<QString> kTexts = {"Chloé Lefèvre",
                                     "O'NEIL",
                                     "L'ISLE-ADAM",
                                     "100%de",
                                     "%41",
                                     "Dit \"le grand\"",
                                     "Cœur à l'Œuvre ç",
                                     QString("Très longue remarque àéèù ").repeated(6),
                                     "Ligne une\nLigne deux",
                                     ""};

// What they look for: numbers, plates, names and phones, whole or begun.
const std::vector<QString> kSearches = {"24", "5", "80", "AB", "MAR", "DUP", "Lefèvre", "06", "03 20", "%"};

// Uniform over the indices; `from` must not be empty, since size() - 1 would wrap around.
template <class T> const T& pick(std::mt19937& rng, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}
// Uniform in 0..n-1, and 0 when n is 0 or less, so an empty list, a grid of one line or a walk
// without records yields index 0 instead of an invalid range.
int below(std::mt19937& rng, int n) {
    return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng);
}
// Two-way (Yes, No) unless `cancel` allows the third answer, for questions that offer Cancel.
Answer anyAnswer(std::mt19937& rng, bool cancel) {
    const int k = below(rng, cancel ? 3 : 2);
    return k == 0 ? Answer::Yes : k == 1 ? Answer::No : Answer::Cancel;
}

// What a user does in the blurring window: one drag over the plate or about (now and then a mere
// click, or past the photo's edge), a second one sometimes, the sliders and "Inverser".
QString blurScript(std::mt19937& rng) {
    QStringList script;
    // below(rng, 3) / 2 is 0, 0 or 1, so one drag always and a second one with a chance of one in
    // three.
    for (int drags = 1 + below(rng, 3) / 2; drags > 0; --drags) {
        // The start is inside the 640 × 480 photo; the end can fall past its edge.
        const int x = below(rng, 640), y = below(rng, 480);
        const bool click = below(rng, 8) == 0;
        // One drag in eight is a click with no movement. Otherwise dx is in -120..120 and dy in
        // -30..90, so drags mostly go right or down.
        const int dx = click ? 0 : below(rng, 241) - 120, dy = click ? 0 : below(rng, 121) - 30;
        script << QStringLiteral("z %1 %2 %3 %4").arg(x).arg(y).arg(x + dx).arg(y + dy);
        // After each drag, up to three slider or "Inverser" commands in any order: f with 2..10, t
        // with 1..100, or i.
        for (int k = below(rng, 4); k > 0; --k) {
            const int which = below(rng, 3);
            script << (which == 0   ? QStringLiteral("f %1").arg(2 + below(rng, 9))
                       : which == 1 ? QStringLiteral("t %1").arg(1 + below(rng, 100))
                                    : QStringLiteral("i"));
        }
    }
    return script.join(u' ');
}

// A step carrying only its act, every other field at its default: the fallback when the drawn act
// has nothing to act on.
Step only(Act act) {
    Step step;
    step.act = act;
    return step;
}

// The next step, from what the window lets the user reach now.
Step drawStep(std::mt19937& rng, const Session& session, int records) {
    struct Weighted {
        Act act;
        int weight;
    };
    // The weights add up to 128. below(rng, 128) is walked down the list: for example k = 45
    // passes Type (45 - 40 = 5), then 5 < 6 selects Choose. ServerUp has no weight; it is drawn
    // only above.
    static const std::vector<Weighted> kWeights = {
        {Act::Type, 40},        {Act::Choose, 6},     {Act::Tick, 2},    {Act::Save, 12},
        {Act::New, 3},          {Act::Delete, 1},     {Act::Print, 3},   {Act::Margin, 2},
        {Act::Reload, 4},       {Act::Tab, 10},       {Act::CtrlTab, 2}, {Act::Open, 8},
        {Act::Restart, 3},      {Act::ServerDown, 1}, {Act::Cell, 12},   {Act::Icon, 4},
        {Act::NewAction, 2},    {Act::Search, 4},     {Act::Result, 4},  {Act::PhotoSend, 3},
        {Act::PhotoDefault, 1}, {Act::PhotoDelete, 1}};
    // While the server is down, one draw in three brings it back first, so the server does not
    // stay down for the rest of the walk.
    if (!session.ServerRunning() && below(rng, 3) == 0) return only(Act::ServerUp);
    int total = 0;
    for (const Weighted& w : kWeights)
        total += w.weight;
    int k = below(rng, total);
    // Only used if the loop finds nothing, which cannot happen because k < total.
    Act act = Act::Save;
    for (const Weighted& w : kWeights) {
        if (k < w.weight) {
            act = w.act;
            break;
        }
        k -= w.weight;
    }
    Step step;
    step.act = act;
    switch (act) {
    case Act::Type:
    case Act::Choose:
    case Act::Tick: {
        // Only fields of the drawn act count, so a Type step never lands on a list or a check box.
        std::vector<Session::Field> fields;
        for (const Session::Field& f : session.Fields())
            if (f.act == act) fields.push_back(f);
        if (fields.empty()) return only(Act::Save);
        const Session::Field& f = pick(rng, fields);
        step.sheet = f.sheet;
        step.field = f.name;
        // For Choose this is the item to take; Type and Tick get a value here too, but their own
        // code decides what to do with it.
        step.index = below(rng, f.items);
        // The field is left in seven steps out of ten; the rest leave the typed text pending in
        // the field.
        step.leave = below(rng, 10) < 7;
        // tInfo 1 draws dates, 4 whole numbers, 5 amounts; any other kind draws free texts.
        step.text = f.tInfo == 1   ? pick(rng, kDates)
                    : f.tInfo == 4 ? pick(rng, kWhole)
                    : f.tInfo == 5 ? pick(rng, kAmounts)
                                   : pick(rng, kTexts);
        return step;
    }
    case Act::Cell:
    case Act::Icon: {
        const auto grids = session.Grids();
        if (grids.empty()) return only(Act::Save);
        const Session::Grid& g = pick(rng, grids);
        step.field = g.name;
        step.index = 1 + below(rng, g.lines - 1);
        std::vector<int> editable;
        // kinds[c] describes column c + 1, so `editable` holds 1-based column numbers and
        // step.sheet - 1 indexes back into kinds.
        for (int c = 0; c < int(g.kinds.size()); ++c)
            if (g.kinds[c] >= 0) editable.push_back(c + 1);
        if (editable.empty()) return only(Act::Save);
        step.sheet = pick(rng, editable);
        using Kind = record::LineGridColumn::Kind;
        switch (Kind(g.kinds[step.sheet - 1])) {
        case Kind::Date:
            step.text = pick(rng, kDates);
            break;
        case Kind::Number:
            step.text = pick(rng, kAmounts);
            break;
        case Kind::Combo:
            // A combo cell gets an item number 0..7 as its text, whatever the list's length.
            step.text = QString::number(below(rng, 8));
            break;
        default:
            step.text = pick(rng, kTexts);
        }
        return step;
    }
    case Act::Tab: {
        const auto tabs = session.VisibleTabs();
        if (tabs.empty()) return only(Act::Save);
        step.index = pick(rng, tabs);
        return step;
    }
    // Delete, Reload and Restart are answered only Yes or No; Result and Open may also get Cancel.
    case Act::Delete:
        step.answer = anyAnswer(rng, false);
        return step;
    case Act::Reload:
        step.answer = anyAnswer(rng, false);
        return step;
    case Act::Search:
        step.index = below(rng, 5);
        step.text = pick(rng, kSearches);
        return step;
    case Act::Result:
        step.index = below(rng, 10);
        step.answer = anyAnswer(rng, true);
        return step;
    case Act::Open:
        // An index into walk.records; 0 when the walk has no records.
        step.index = below(rng, records);
        step.answer = anyAnswer(rng, true);
        return step;
    case Act::Restart:
        step.answer = anyAnswer(rng, false);
        return step;
    case Act::PhotoSend:
        step.text = QString::fromLatin1(pick(rng, CameraFiles()).name);
        // sheet 1 sends through the blurring window, playing a drawn script and closing it saved
        // three times in four.
        step.sheet = below(rng, 2);
        if (step.sheet == 1) {
            step.field = blurScript(rng);
            step.leave = below(rng, 4) != 0;
        }
        return step;
    case Act::PhotoDefault:
    case Act::PhotoDelete:
        // 0..3, reduced modulo the stored list's length when the step is acted on.
        step.index = below(rng, 4);
        return step;
    default:
        return step;
    }
}

} // namespace

QString Describe(const Step& s) {
    // The single call taking three strings fills %3, %4 and %5 at once, in the order of Step's
    // fields, so the output follows the Step initialiser.
    return QStringLiteral("{Act::%1, %2, %3, %4, %5, %6, Answer::%7}")
        .arg(QLatin1String(actName(s.act)))
        .arg(s.sheet)
        .arg(quoted(s.field), quoted(s.text), QLatin1String(s.leave ? "true" : "false"))
        .arg(s.index)
        .arg(QLatin1String(answerName(s.answer)));
}

QString Describe(const Walk& walk) {
    QStringList records;
    for (const Record& r : walk.records)
        records << "{" + quoted(r.kind) + ", " + quoted(r.id) + "}";
    // Records and steps are written as nested braces, one step per line, matching the Walk
    // initialiser.
    QString out = "Walk{" + quoted(walk.user) + ",\n     {" + records.join(", ") + "},\n     {\n";
    for (const Step& s : walk.steps)
        out += "      " + Describe(s) + ",\n";
    return out + "     }}";
}

Walk Draw(std::uint32_t seed, int count, std::optional<Failure>& failure, Figures* figures) {
    std::mt19937 rng(seed);
    // A user of each kind: the super-administrator, the accountant of every site, salespeople of
    // one or two sites, and the read-only user of another site.
    static const std::vector<QString> kUsers = {"1000001", "1000002", "1000004", "1000005", "1000006"};
    Walk walk;
    walk.user = pick(rng, kUsers);
    // At most six demo records, shuffled by the same generator, so a seed always yields the same
    // user, records and first-opened record.
    std::vector<Record> pool = DemoRecords();
    std::shuffle(pool.begin(), pool.end(), rng);
    pool.resize(std::min<std::size_t>(pool.size(), 6));
    walk.records = pool;

    // Cleared first, so a failure left in the caller's variable from an earlier walk cannot stop
    // this walk at once.
    failure.reset();
    QElapsedTimer timer;
    timer.start();
    Session session(walk);
    // The failing step is kept in walk.steps, so the walk returned ends with the step that broke.
    for (int i = 0; i < count && !failure; ++i) {
        walk.steps.push_back(drawStep(rng, session, int(walk.records.size())));
        failure = session.Run(walk.steps.back(), i);
    }
    if (figures) *figures = {int(walk.steps.size()), timer.elapsed() / 1000.0};
    return walk;
}

std::optional<Failure> Replay(const Walk& walk, Figures* figures) {
    QElapsedTimer timer;
    timer.start();
    std::optional<Failure> failure;
    int done = 0;
    {
        Session session(walk);
        // `done` is incremented after the failing step too, so it counts the steps that were run,
        // including the one that failed.
        for (int i = 0; i < int(walk.steps.size()) && !failure; ++i, ++done)
            failure = session.Run(walk.steps[i], i);
    }
    if (figures) *figures = {done, timer.elapsed() / 1000.0};
    return failure;
}

Walk Shrink(Walk walk, const Failure& failure) {
    // Steps after the failing one cannot matter, so they are cut first: a failure at step 7 leaves
    // 8 steps.
    walk.steps.resize(std::min<std::size_t>(walk.steps.size(), failure.step + 1));
    // Each try replays from a fresh demo and matches only the invariant's name, not the step or
    // the detail.
    const auto stillFails = [&](const std::vector<Step>& steps) {
        Walk tried = walk;
        tried.steps = steps;
        const auto f = Replay(tried);
        return f && f->invariant == failure.invariant;
    };
    // Delta debugging: drop chunks while the walk fails the same way, finer and finer.
    std::size_t chunks = 2;
    while (walk.steps.size() >= 2) {
        const std::size_t size = walk.steps.size();
        // Rounded up, so the chunks cover every step: 10 steps in 3 chunks gives a length of 4,
        // and the cuts are steps 0-3, 4-7 and 8-9.
        const std::size_t length = (size + chunks - 1) / chunks;
        bool dropped = false;
        for (std::size_t start = 0; start < size; start += length) {
            std::vector<Step> rest(walk.steps.begin(), walk.steps.begin() + start);
            rest.insert(rest.end(), walk.steps.begin() + std::min(size, start + length), walk.steps.end());
            // The first chunk whose removal still fails is kept out; the granularity then loosens
            // by one, but never below two chunks.
            if (!rest.empty() && stillFails(rest)) {
                walk.steps = rest;
                chunks = std::max<std::size_t>(chunks - 1, 2);
                dropped = true;
                break;
            }
        }
        if (dropped) continue;
        // When no chunk can go and chunks are already single steps, no single step can be dropped,
        // so the search ends.
        if (chunks >= size) break;
        // With no drop, the chunks double, capped at one per step: 2, 4, 8, and so on up to size.
        chunks = std::min(size, chunks * 2);
    }
    return walk;
}

} // namespace walk
