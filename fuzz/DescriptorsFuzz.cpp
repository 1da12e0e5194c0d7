// The layout's descriptor reader over any structure answer: the page descriptors of the four
// kinds, then every field descriptor of the pages found, read through their inherited keys.
#include "FuzzInput.h"
#include "platform/Win1252.h"
#include "record/Descriptors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const server::TXml structure(platform::fromWin1252(fuzz::bytes(data, size)));
    for (const char* kind : {"_TVO", "_TVD", "_TVN", "_TCL"})
        for (int page = 0; page <= 9; ++page) {
            record::DescriptorKeys pageKeys;
            const auto found =
                record::FindPageDescriptor(structure, QString::fromLatin1(kind), page, pageKeys);
            if (!found) continue;
            server::TXml items = structure;
            server::XmlSelect(items, QStringLiteral("axStructS"));
            record::DescriptorKeys keys;
            while (server::XmlNext(items, QStringLiteral("axStruct")) != 0) {
                keys.ReadField(items);
                if (keys.descInfo != found->FieldGroup) continue;
                const record::TsDesc desc = record::FieldDescriptorOf(keys);
                const record::FieldGeometry g = record::GeometryOf(keys);
                record::CaptionLeft(g.Left, desc.tControl);
                record::VisibleFor(record::IntegerKey(keys.enabled), true);
                record::DecodeCaption(keys.txtInfo);
                record::ListDefinitionOf(desc.FieldName, keys.fieldInfo);
            }
        }
    return 0;
}
