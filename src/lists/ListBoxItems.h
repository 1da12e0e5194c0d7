#pragma once
// The multi-choice list boxes read from the reference lists: their items, the keys behind them
// (the key map ";K1;K2;K3"), which items a stored value ";K1;K3;" selects, and the value and
// summary a selection gives back.
#include "server/TagReader.h"

#include <QList>
#include <QStringList>

namespace lists {

struct ListBoxFill {
    QStringList Items;
    QList<int> Selected; // positions of the selected items, in list order
    QString KeyMap;      // ";" + key of each item, in item order
    QString Summary;     // texts of the selected items joined by " - "
};

// Every item of the section listName + "S": its eText shown (entities decoded), its Abbr as the key. An item
// is selected when ";" + its key + ";" occurs in the stored value, letter case aside.
ListBoxFill FillListBox(const server::TXml& XmlEquip, const QString& listName, const QString& stored);
// The new-vehicle models whose make occurs in `makes` (inSite) or does not (!inSite); the key of a
// model is its name as sent, in upper case; the name is shown decoded.
ListBoxFill FillListBoxModels(const server::TXml& XmlEquip, const QString& makes, bool inSite,
                              const QString& stored);
// The makes sold by a site (its Marques, the site compared in upper case); "VW" for a site the
// lists do not know.
QString GetSiteMarques(const server::TXml& XmlEquip, const QString& site);

// The stored value of a selection: ";" + the key of each selected item in list order, closed by
// ";", or empty; and the texts of the selected items joined by " - ".
struct ListBoxChoice {
    QString Value;
    QString Summary;
};
ListBoxChoice ListBoxValue(const QString& keyMap, const QStringList& items, const QList<int>& selected);

} // namespace lists
