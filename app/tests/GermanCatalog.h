#pragma once

// The German catalog's texts as the tests of the German run read them from app/locale/de.po
// (each msgstr is one line there).

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace qv::app::test {

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The escapes the catalog and the sources use: \" \\ \n and \uXXXX.
inline std::string unescapedLiteral(const std::string& literal) {
    std::string out;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        const char next = literal[++i];
        if (next == 'u' && i + 4 < literal.size()) {
            const auto code = static_cast<char32_t>(std::stoul(literal.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (code < 0x80) {
                out += static_cast<char>(code);
                continue;
            }
            if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
            } else {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            }
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += next == 'n' ? '\n' : next;
        }
    }
    return out;
}

inline std::set<std::string> germanTexts() {
    std::set<std::string> texts;
    std::istringstream po(readWholeFile(QV_APP_SOURCE_DIR "/locale/de.po"));
    for (std::string line; std::getline(po, line);) {
        if (line.rfind("msgstr \"", 0) == 0 && line.size() > 9) {
            texts.insert(unescapedLiteral(line.substr(8, line.size() - 9)));
        }
    }
    return texts;
}

// The German run's environment, set before the main bundle first reads its table. The locale
// need not be installed: the table follows the variables, as gettext picks its catalog.
inline void useGerman() {
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANGUAGE");
}

}  // namespace qv::app::test
