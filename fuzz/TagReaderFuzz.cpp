// The tag reader over any answer file: a search answer's count and items, a record's sections,
// the structure descriptors and an update's outcome, read as the rooms read them.
#include "FuzzInput.h"
#include "server/TagReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::optional<QString> text = server::LoadTextFile(fuzz::asFile(data, size));
    if (!text) return 0;
    const server::TXml answer(*text);
    QString value;
    server::XmlAttr(answer, QStringLiteral("RowCount"), value);
    for (const auto& [list, item] : {std::pair{u"TVehS", u"TVeh"},
                                     {u"axStructS", u"axStruct"},
                                     {u"LogItems", u"LogItem"},
                                     {u"AXQueryS", u"AXQuery"},
                                     {u"tVO", u"Frevo"}}) {
        server::TXml cursor = answer;
        server::XmlSelect(cursor, QString::fromUtf16(list));
        for (int guard = 0; server::XmlNext(cursor, QString::fromUtf16(item)) != 0; ++guard) {
            if (guard > 100000) __builtin_trap(); // XmlNext must consume what it steps over
            for (const char* name : {"idTVO", "vInfo", "descInfo", "Message", "NewID", "CliNom"})
                server::XmlGet(cursor, QString::fromLatin1(name), value);
        }
    }
    server::TXml outcome = answer;
    server::XmlSelect(outcome, QStringLiteral("OutParams"));
    server::XmlGet(outcome, QStringLiteral("NewID"), value);
    server::GetListField(*text, 3);
    return 0;
}
