#pragma once
// A posted photo is decoded whole before it is published: a file the desk's previews or a
// browser would show broken, or one made to exhaust the decoder, is refused.
#include <string>
#include <string_view>

namespace webserver {

struct JpegBounds {
    unsigned maxSide = 2048;                  // pixels, each way (the desk sends 640 x 480 and 120 x 90)
    long maxDecoderBytes = 32L * 1024 * 1024; // libjpeg's working memory (a progressive file's coefficients)
    int maxScans = 64;                        // a progressive file's passes, each a decoding of the whole picture
};

// Empty when `bytes` are one whole JPEG picture within the bounds, with nothing after its end;
// else the French reason, naming the file `shownName`.
std::string jpegFault(std::string_view bytes, const std::string& shownName, const JpegBounds& bounds = {});

} // namespace webserver
