// The INI reader over any parameter file, and a key written into it reads back as written.
#include "FuzzInput.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    platform::IniFile ini(fuzz::asFile(data, size));
    for (const char* key : {"BaseHRef", "idTVO", "idTypeVO", "Trace", "TraceRepTemp", "WhereClause"})
        ini.ReadString(u"Options", QString::fromLatin1(key));
    ini.ReadInteger(u"Options", u"idTypeVO", -1);
    if (ini.WriteString(u"Options", u"FirstApplicationHandle", QStringLiteral("4242")) &&
        platform::IniFile(ini.fileName()).ReadString(u"Options", u"FirstApplicationHandle") != u"4242")
        __builtin_trap(); // a value written must be the value read
    return 0;
}
