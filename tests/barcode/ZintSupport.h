#pragma once

// zint, an independent encoder, as the yardstick for bar patterns.

#ifdef VELL3_ZINT

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vell3::testing {

// zint's symbology numbers.
inline constexpr int kZintCode128 = 20;
inline constexpr int kZintGs1_128 = 16;
inline constexpr int kZintPostnet = 40;

// The rows of `zint --dump`: hexadecimal digits, each four modules. `options`
// go on zint's command line before the data.
inline std::vector<std::string> ZintRows(int symbology, const std::string& data,
                                         const std::string& options = "") {
    const std::string command = std::string(VELL3_ZINT) + " --dump -b " +
                                std::to_string(symbology) + " " + options + " -d '" + data + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return {};
    }
    std::vector<std::string> rows;
    std::array<char, 4096> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr) {
        std::string modules;
        for (const char* p = line.data(); *p != '\0'; ++p) {
            const char c = *p;
            int nibble = -1;
            if (c >= '0' && c <= '9') {
                nibble = c - '0';
            } else if (c >= 'A' && c <= 'F') {
                nibble = c - 'A' + 10;
            }
            if (nibble >= 0) {
                for (int bit = 3; bit >= 0; --bit) {
                    modules.push_back(((nibble >> bit) & 1) != 0 ? '1' : '0');
                }
            }
        }
        if (!modules.empty()) {
            rows.push_back(modules);
        }
    }
    return rows;
}

// Leading and trailing light modules (quiet zones, the dump's padding) aside.
inline std::string Bars(const std::string& modules) {
    const auto first = modules.find('1');
    if (first == std::string::npos) {
        return {};
    }
    return modules.substr(first, modules.rfind('1') - first + 1);
}

} // namespace vell3::testing

#endif
