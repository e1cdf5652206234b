// doc_text.h: reading the pages of docs/ the way a test checks them against the code's tables:
// a page's synopsis (its first indented block), the first cells of one of its tables, the code
// spans of a text and the option names it mentions.
#pragma once
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace doctext {

// The page docs/NAME as text; empty when it cannot be read.
inline std::string Read(const std::string& name) {
    std::ifstream file(std::string(TALLORDER_TEST_DIR) + "/../docs/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first block of lines indented by four spaces (blank lines inside it kept), unindented.
inline std::string Synopsis(const std::string& page) {
    std::string block;
    bool in = false;
    for (const std::string& line : Lines(page)) {
        if (line.rfind("    ", 0) == 0) {
            in = true;
            block += line.substr(4) + "\n";
        } else if (in && !line.empty()) {
            break;
        } else if (in) {
            block += "\n";
        }
    }
    return block;
}

// The first cells of the first table after the line `after` (a heading), header row left out.
inline std::vector<std::string> FirstCells(const std::string& page, const std::string& after) {
    std::vector<std::string> cells;
    bool found = after.empty(), header = true;
    for (const std::string& line : Lines(page)) {
        if (!found) {
            found = line == after;
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            if (!cells.empty() || !header) break;
            continue;
        }
        if (header || line.rfind("|---", 0) == 0) {
            header = false;
            continue;
        }
        cells.push_back(line.substr(1, line.find(" |", 1) - 1));
    }
    return cells;
}

// The texts between backquotes.
inline std::vector<std::string> CodeSpans(const std::string& text) {
    std::vector<std::string> spans;
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return spans;
}

// Every "--name" the text mentions.
inline std::set<std::string> OptionNames(const std::string& text) {
    std::set<std::string> names;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
        if (end > at + 2) names.insert(text.substr(at, end - at));
        at = end - 2;
    }
    return names;
}

// Whether `text` holds `words` as a whole: what follows is not part of a word.
inline bool HoldsWhole(const std::string& text, const std::string& words) {
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
        const size_t end = at + words.size();
        const auto wordChar = [&](size_t i) { return std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-'; };
        const bool startsClean = at == 0 || !wordChar(at - 1);
        const bool endsClean = end == text.size() || !wordChar(end);
        if (startsClean && endsClean) return true;
    }
    return false;
}

} // namespace doctext
