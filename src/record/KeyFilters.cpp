/*
 * Binds the character filters of InputRules to named controls on the form's sheets. The
 * constructor tags each listed control with its filter as a dynamic property and installs one
 * event filter on all of them. On each key press, eventFilter reads that property back, then lets
 * the key through, replaces it or swallows it.
 */
#include "KeyFilters.h"

#include "app/AxGarvex.h"
#include "platform/FormBuilder.h"
#include "record/ChangeTracker.h"
#include "record/InputRules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace record {
namespace {

struct Filtered {
    int sheet;
    const char* name;
    KeyFilter filter;
};

constexpr Filtered kFiltered[] = {
    {0, "cImmatriculation", KeyFilter::Registration},
    {1, "cVDImmatriculation", KeyFilter::Registration},
    {2, "cVNImmatriculation", KeyFilter::Registration},
    {7, "vImmatriculation", KeyFilter::Registration},
    {6, "aCliNom", KeyFilter::UpperCase},
    {6, "aCliPrenom", KeyFilter::UpperCase},
    {6, "aCliAdresse1", KeyFilter::UpperCase},
    {6, "aCliAdresse2", KeyFilter::UpperCase},
    {6, "aCliVille", KeyFilter::UpperCase},
    {7, "vInfoVersion", KeyFilter::UpperCase},
    {7, "vInfoTypeVersion", KeyFilter::UpperCase},
};

// Read back by eventFilter to find each control's filter.
constexpr const char* kKeyFilter = "KeyFilter";

// Types a character where the user's key would have put it.
void insertText(QObject* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->insert(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->insertPlainText(text);
}

} // namespace

TKeyFilters::TKeyFilters(app::TAxGarvex& form, TChangeTracker& changes) : QObject(&form), m_changes(changes) {
    for (const Filtered& f : kFiltered) {
        QWidget* control = platform::Require<QWidget>(form.Sheets[f.sheet], f.name);
        control->setProperty(kKeyFilter, int(f.filter));
        control->installEventFilter(this);
    }
}

bool TKeyFilters::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys whose text is empty or longer than one character pass through unchanged.
    if (key->text().size() != 1) return false;
    const auto filter = KeyFilter(watched->property(kKeyFilter).toInt());
    const QChar typed = key->text().front();
    const QChar kept = FilteredKey(filter, typed);
    // Registration fields tell the change tracker about every one-character key before it is
    // handled, even a key that is then dropped.
    if (filter != KeyFilter::UpperCase) m_changes.EditChange(static_cast<QWidget*>(watched));
    if (kept == typed) return false;
    // A replaced key is inserted here and the original is swallowed, e.g. 'a' typed in a name
    // becomes 'A'. A null result only swallows the key.
    if (!kept.isNull()) insertText(watched, QString(kept));
    return true;
}

} // namespace record
