#pragma once
// One run of a walk: a fresh copy of the demo database served on loopback, the window composed as
// the program composes it (its timer stopped, the clock fixed), message boxes answered from the
// step, and the judge that reads the database and the screen after each step.
#include "Photos.h"
#include "Walk.h"
#include "platform/ScriptedDialogs.h"

#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>

namespace webserver {
class Server;
}
class QAbstractButton;
class QWidget;

namespace walk {

// What a user can reach: a control shown and enabled.
bool reachable(const QWidget* w);
// A click of the user: only on a button shown and enabled.
void click(QAbstractButton* button);

struct Desk;

class Session {
public:
    explicit Session(const Walk& walk);
    ~Session();

    // Runs the step, then checks every invariant: the first that breaks.
    std::optional<Failure> Run(const Step& step, int index);

    // What a user can reach now, for drawing the next step.
    struct Field {
        int sheet = 0;
        QString name;
        int tInfo = 0;
        Act act = Act::Type; // Type, Choose or Tick
        int items = 0;       // of a list
    };
    std::vector<Field> Fields() const;
    struct Grid {
        QString name;
        int lines = 0;          // line 0 is the template
        std::vector<int> kinds; // of columns 1 to n: record::LineGridColumn::Kind, -1 when not editable
    };
    std::vector<Grid> Grids() const;
    std::vector<int> VisibleTabs() const;
    bool ServerRunning() const { return m_serverUp; }

private:
    void startServer();
    void writeIni(const Record& record) const;
    void openDesk();
    void closeDesk();
    void act(const Step& step);
    std::optional<Failure> judge(const Step& step, int index, bool pendingBefore, std::size_t boxesBefore,
                                 qint64 elapsed);
    // Every value the screen shows for the record's fields, by page and field name.
    std::map<QString, QString> shownValues() const;
    // Reloads the record on screen: the values that differ from what it showed, if any.
    std::optional<QString> screenAgainstBase();
    // The rows a locked or out-of-reach record keeps, read from the database.
    QString protectedRows(const Record& record) const;
    bool lockedFor(const Record& record) const;
    QString typedKey(int page, const QString& field) const;
    void rememberTyped(int page, const QString& field);
    void rememberShown();
    QString pendingText() const;
    std::optional<QString> wrongStoredValue() const;
    bool anythingPending() const;
    QString journalText() const;
    // What waits beyond a new record as it starts (each field at its default, the site list at
    // the user's site, no grid row): empty when nothing does.
    QString beyondAFreshNewRecord() const;
    // The photo tab: its steps and what the judge holds of them.
    bool showPhotoTab();
    void actPhoto(const Step& step);
    std::optional<std::pair<const char*, QString>> judgePhotos(const Step& step);
    QString photosDir() const;
    QString shownIdVO() const;

    const Walk& m_walk;
    QTemporaryDir m_dir;
    QString m_db;
    std::unique_ptr<webserver::Server> m_web;
    int m_port = 0;
    QString m_token; // the user's, in the desk's INI file
    bool m_serverUp = false;
    bool m_journalLeftOver = false; // a killed window's journal not offered yet
    int m_queuedBefore = 0; // the desk's queued writes before the step
    platform::ScriptedDialogs m_dialogs;
    std::unique_ptr<Desk> m_desk;
    bool m_readOnlyUser = false;
    QString m_userSites;
    QString m_firstSite; // the site a new record starts with: the user's own, else the first he has
    // Rows of the records the user may not write, as they were before the walk.
    std::map<int, QString> m_protected;
    // Per stored column typed into ("table|key|column"): the values the user typed that may be stored.
    struct Typed {
        QString table, keyColumn, key, column;
        int tInfo = 0;
        std::set<QString> allowed;
    };
    std::map<QString, Typed> m_typed;
    // A photo button the step clicked, with what was stored and shown before.
    struct PhotoStep {
        QString idVO; // of the vehicle shown
        bool writable = false;
        bool pending = false; // typed values waited to be saved
        PhotoStore before;
        QString defaultBefore;  // the vehicle's NomImage
        QStringList listBefore; // the stored-photo list, in its order
        QString selected;       // the stored photo the button acts on
        std::size_t boxes = 0;  // message boxes shown before the click
        bool blurOpened = false, blurStuck = false;
        QString blurNotFresh;
    };
    std::optional<PhotoStep> m_photo;
    // The vehicle whose transfer log the photo tab may still show; empty: none.
    QString m_logVehicle;
};

} // namespace walk
