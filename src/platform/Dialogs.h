#pragma once
// Everything the form asks of the desktop around it: message boxes, the mouse cursor, the Ctrl
// key, the web browser and the folder picker. The program uses QtDialogs; tests answer from a
// script (ScriptedDialogs) so that no modal box ever waits for a hand.
#include <QString>
#include <functional>
#include <optional>

namespace platform {

enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgIcon { Warning, Error, Information };
enum class MsgAnswer { Ok, Yes, No, Cancel };
enum class Cursor { Default, Hourglass };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A question's default answer, the one Enter gives, is the one that changes nothing (No, or
    // Cancel) unless `defaultAnswer` names another.
    virtual MsgAnswer MessageBox(const QString& text, const QString& caption,
                                 MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::Warning,
                                 std::optional<MsgAnswer> defaultAnswer = std::nullopt) = 0;
    // The cursor of the whole application.
    virtual void SetCursor(Cursor cursor) = 0;
    virtual Cursor CurrentCursor() const = 0;
    virtual bool CtrlHeld() const = 0;
    // Hands the address to the browser and returns at once; `done` is called later on this thread,
    // with false when no browser could open it.
    virtual void OpenBrowser(const QString& address, std::function<void(bool opened)> done) = 0;
    // Empty when the user cancels.
    virtual QString PickFolder(const QString& caption, const QString& startFolder) = 0;
};

} // namespace platform
