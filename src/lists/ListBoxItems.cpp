/*
 * Reads the multi-choice lists from the reference XML and turns stored values into selections and
 * back. FillListBox and FillListBoxModels walk one section of XmlEquip through a local cursor and
 * hand each item to add, which builds the shown texts, the key map, the selected positions and the
 * summary in one pass. ListBoxValue does the reverse, working from the key map a fill produced.
 */
#include "ListBoxItems.h"

#include "ReferenceLists.h"
#include "platform/AsciiCase.h"

namespace lists {
namespace {

using server::TXml;

const QString kSummarySeparator = QStringLiteral(" - ");

// Both sides are upper-cased and the key is framed by ';', so a stored ";ab;c;" selects key "C"
// but not "A", since ";A;" does not occur in ";AB;C;".
bool storedHas(const QString& storedUpper, const QString& key) {
    return storedUpper.contains(u';' + platform::asciiUpper(key) + u';');
}

void add(ListBoxFill& fill, const QString& text, const QString& key, bool selected) {
    if (selected) {
        // The position is the item count before the append, which is the index the item is about
        // to get.
        fill.Selected << int(fill.Items.size());
        if (!fill.Summary.isEmpty()) fill.Summary += kSummarySeparator;
        fill.Summary += text;
    }
    fill.Items << text;
    fill.KeyMap += u';' + key;
}

} // namespace

ListBoxFill FillListBox(const TXml& XmlEquip, const QString& listName, const QString& stored) {
    ListBoxFill fill;
    const QString upper = platform::asciiUpper(stored);
    TXml list = XmlEquip;
    server::XmlSelect(list, listName + u'S');
    while (server::XmlNext(list, listName) != 0) {
        const QString key = server::XmlValue(list, QStringLiteral("Abbr"));
        add(fill, DecodeItemText(server::XmlValue(list, QStringLiteral("eText"))), key,
            storedHas(upper, key));
    }
    return fill;
}

ListBoxFill FillListBoxModels(const TXml& XmlEquip, const QString& makes, bool inSite,
                              const QString& stored) {
    ListBoxFill fill;
    const QString upper = platform::asciiUpper(stored);
    TXml list = XmlEquip;
    server::XmlSelect(list, QStringLiteral("VNModelsS"));
    while (server::XmlNext(list, QStringLiteral("VNModels")) != 0) {
        const QString model = server::XmlValue(list, QStringLiteral("vnModel"));
        const QString make = platform::asciiUpper(server::XmlValue(list, QStringLiteral("vnMark")));
        // A model without make is one of the other makes.
        if ((!make.isEmpty() && makes.contains(make)) != inSite) continue;
        const QString key = platform::asciiUpper(model);
        add(fill, DecodeItemText(model), key, storedHas(upper, key));
    }
    return fill;
}

QString GetSiteMarques(const TXml& XmlEquip, const QString& site) {
    const QString wanted = platform::asciiUpper(site);
    TXml list = XmlEquip;
    server::XmlSelect(list, QStringLiteral("InfoSiteS"));
    while (server::XmlNext(list, QStringLiteral("InfoSite")) != 0)
        if (platform::asciiUpper(server::XmlValue(list, QStringLiteral("Site"))) == wanted)
            return server::XmlValue(list, QStringLiteral("Marques"));
    return QStringLiteral("VW");
}

ListBoxChoice ListBoxValue(const QString& keyMap, const QStringList& items, const QList<int>& selected) {
    ListBoxChoice choice;
    for (const int i : selected) {
        // Keys are taken from the key map by position, so keyMap and items must come from the same
        // fill; with keys A, B, C and items 0 and 2 selected, the value is ";A;C;".
        choice.Value += u';' + server::GetListField(keyMap, i + 2);
        if (!choice.Summary.isEmpty()) choice.Summary += kSummarySeparator;
        choice.Summary += items.value(i);
    }
    if (!choice.Value.isEmpty()) choice.Value += u';';
    return choice;
}

} // namespace lists
