#pragma once
// A parameter's value as the benches put it in a query string: every byte but letters, digits
// and "-_." as %XX.
#include <cctype>
#include <cstdio>
#include <string>

inline std::string encoded(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}
