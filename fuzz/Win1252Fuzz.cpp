// The Windows-1252 codec: every byte string decodes, and encodes back to itself; any UTF-8 text
// encodes without failing.
#include "FuzzInput.h"
#include "platform/Win1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    const QString text = platform::fromWin1252(input);
    if (platform::toWin1252(text) != input) __builtin_trap();
    platform::toWin1252(QString::fromUtf8(input));
    return 0;
}
