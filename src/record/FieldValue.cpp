/*
 * Prepares field values for their controls and marks a new record's starting values on its
 * controls. LoadFieldValue takes either the default or the XML child and normalises it by tInfo
 * and tControl. SetStartValue stores a value as a control property, and AtStartValue compares a
 * value against it.
 */
#include "FieldValue.h"

#include "platform/DelphiDate.h"
#include "platform/DelphiNumbers.h"

#include <QObject>
#include <QVariant>

namespace record {

QString DecodeEditText(QString text) {
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&cr;"), QStringLiteral("\r\n"));
}

void LoadFieldValue(TsDesc& desc, const server::TXml& valueCursor, bool isNew) {
    QString value;
    if (isNew)
        value = desc.defval;
    else
        server::XmlGet(valueCursor, desc.ValueTag(), value);
    if (desc.tControl == 109 && desc.tInfo == 2) value = DecodeEditText(value);
    // A "now" date becomes today's date as text, so the control shows a real date.
    if (desc.tInfo == 1 && value == u"now") value = platform::DateToStr(platform::Date());
    if (desc.tInfo == 4 || desc.tInfo == 5) value.remove(u' ');
    if (desc.tInfo == 5) {
        double amount = 0;
        // Text that cannot be read as a number, including empty text, becomes the amount 0.
        if (!platform::TryStrToFloat(value, amount)) amount = 0;
        value = platform::FormatAmount(amount);
    }
    // A new record's loaded value stays empty even when a default was loaded, so its defaulted
    // fields already differ from their loaded value.
    desc.OrigValue = isNew ? QString() : value;
    desc.CurValue = value;
}

namespace {

constexpr const char* kStartValue = "StartValue";

} // namespace

void SetStartValue(QObject* control, const std::optional<QString>& value) {
    if (control) control->setProperty(kStartValue, value ? QVariant(*value) : QVariant());
}

// A null control, or one with no start value set, never counts as being at its start value.
bool AtStartValue(const QObject* control, const QString& value) {
    const QVariant start = control ? control->property(kStartValue) : QVariant();
    return start.isValid() && start.toString() == value;
}

} // namespace record
