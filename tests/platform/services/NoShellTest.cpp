/*
 * Scans the game's sources for calls that run a shell and for string literals that name one. Strip
 * splits a source into code with comments and literals blanked and a list of the string literals;
 * ShellUses then searches the code for calls and the literals for shell names. One test proves the
 * scan on small snippets, and the other applies it to each .cpp and .h file under src. The
 * snippets matter because a scan that finds nothing would otherwise look the same as clean
 * sources.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game starts other programs only with an argument vector (posix_spawn), so
// nothing it reads from outside can become a shell command. This scan finds the
// calls that would hand a string to a shell, or start one.

// Blanks out comments and the insides of string and character literals, keeping
// every newline, so positions still give the right line. The literals' contents
// are returned separately, with their line numbers.
struct Stripped {
    // As long as the input, with one character out for each one in, so an offset here is also an
    // offset in the source.
    std::string code;
    // Line number and contents of string literals. In ordinary ones the backslash of an escape is
    // dropped, so \" is stored as a plain quote. Character literals are blanked but not listed.
    std::vector<std::pair<int, std::string>> literals;
};

Stripped Strip(const std::string& text) {
    Stripped out;
    out.code.reserve(text.size());
    int line = 1;
    size_t i = 0;
    // Copies a character and counts lines as it goes, which is how the literals get their line
    // numbers.
    auto keep = [&](char c) {
        out.code += c;
        if (c == '\n') ++line;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops before the newline, which the next turn of the main loop copies and counts.
            while (i < text.size() && text[i] != '\n') {
                out.code += ' ';
                ++i;
            }
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            out.code += "  ";
            while (i < text.size() &&
                   !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
                keep(text[i] == '\n' ? '\n' : ' ');
                ++i;
            }
            if (i < text.size()) {
                out.code += "  ";
                i += 2;
            }
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"') {
            // A raw string: R"delim( ... )delim"
            const size_t open = text.find('(', i + 2);
            // Without an opening bracket this is no raw string. The R is copied as code and the
            // quote after it is then read as an ordinary literal.
            if (open == std::string::npos) {
                keep(c);
                ++i;
                continue;
            }
            // The closing mark repeats the delimiter: R"x( ends only at )x", so a plain quote
            // inside does not end it. If the mark is absent, the literal runs to the end of the
            // text.
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            size_t end = text.find(close, open + 1);
            if (end == std::string::npos) end = text.size();
            // Taken before the blanking loop, which moves the line count on past each newline
            // inside the literal.
            const int startLine = line;
            std::string literal = text.substr(open + 1, end - open - 1);
            out.code += "R\"";
            for (size_t k = i + 2; k < std::min(end + close.size(), text.size()); ++k)
                keep(text[k] == '\n' ? '\n' : ' ');
            out.literals.emplace_back(startLine, literal);
            i = std::min(end + close.size(), text.size());
        } else if (c == '"' || c == '\'') {
            std::string literal;
            keep(c);
            ++i;
            // A literal that is not closed ends with its line, so a stray quote cannot swallow the
            // lines after it.
            while (i < text.size() && text[i] != c && text[i] != '\n') {
                // Takes the backslash and the next character together, so an escaped quote does
                // not end the literal.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    literal += text[i + 1];
                    out.code += "  ";
                    i += 2;
                    continue;
                }
                literal += text[i];
                out.code += ' ';
                ++i;
            }
            if (i < text.size() && text[i] == c) {
                keep(c);
                ++i;
            }
            if (c == '"') out.literals.emplace_back(line, literal);
        } else {
            keep(c);
            ++i;
        }
    }
    return out;
}

int LineAt(const std::string& code, size_t offset) {
    return 1 + static_cast<int>(std::count(
                   code.begin(), code.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// "NAME:LINE: why" for every call or literal in text that would reach a shell.
std::vector<std::string> ShellUses(const std::string& text, const std::string& name) {
    // The first group demands the start of the text or a character that cannot be in an
    // identifier. So std::system( matches through its colon, while my_system( and ecosystem ( do
    // not. Space before the bracket is allowed.
    static const std::regex call(
        R"((^|[^A-Za-z0-9_])(system|popen|wordexp|execl|execlp|execle|execv|execvp|execve|execvpe|fexecve)\s*\()");
    // Matches a literal only when it begins with a shell's name, with or without /bin/ or
    // /usr/bin/, and then ends or goes on after white space, or when it is just "-c". "sh" and
    // "/usr/bin/bash -c" match; "shell" does not.
    static const std::regex shell(
        R"(^\s*((/usr)?/bin/)?(sh|bash|dash|zsh|ksh|csh)(\s.*)?$|^\s*-c\s*$)");
    std::vector<std::string> found;
    const Stripped s = Strip(text);
    for (auto it = std::sregex_iterator(s.code.begin(), s.code.end(), call);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        // Uses the position of the name, not of the whole match. The match may begin with the
        // newline before the name, and that would give the line above.
        found.push_back(name + ":" +
                        std::to_string(LineAt(s.code, static_cast<size_t>(m.position(2)))) +
                        ": calls " + m.str(2) + "(");
    }
    // Literals are reported after all the calls, an order the expected lists in the test rely on.
    for (const auto& [line, literal] : s.literals)
        if (std::regex_search(literal, shell))
            found.push_back(name + ":" + std::to_string(line) + ": names a shell: \"" + literal +
                            "\"");
    return found;
}

TEST(NoShell, TheScanFindsEveryWayIntoAShellAndNothingElse) {
    struct Case {
        const char* code;
        std::vector<std::string> found;
    };
    // In the last case a quote inside a character literal must not open a string, or the system
    // call after it would be blanked and missed.
    const Case cases[] = {
        {"int r = std::system(command.c_str());", {"f.cpp:1: calls system("}},
        {"x();\nFILE* p = popen(cmd, \"r\");", {"f.cpp:2: calls popen("}},
        {"execl(\"/bin/sh\", \"sh\", \"-c\", s, nullptr);",
         {"f.cpp:1: calls execl(", "f.cpp:1: names a shell: \"/bin/sh\"",
          "f.cpp:1: names a shell: \"sh\"", "f.cpp:1: names a shell: \"-c\""}},
        {"execvp (argv[0], argv);", {"f.cpp:1: calls execvp("}},
        {"wordexp(pattern, &result, 0);", {"f.cpp:1: calls wordexp("}},
        {"const char* kShell = \"/usr/bin/bash -c\";",
         {"f.cpp:1: names a shell: \"/usr/bin/bash -c\""}},
        {"auto s = R\"(sh)\";", {"f.cpp:1: names a shell: \"sh\""}},
        // Not calls into a shell: other names that end the same way, comments,
        // the words inside strings, and the argument-vector spawn the game uses.
        {"std::filesystem::path p; Subsystem(); my_system(1); ecosystem (2);", {}},
        {"// std::system(cmd) would be wrong here\n/* popen(x) */", {}},
        {"log.Write(\"the system(s) failed\"); auto q = \"shell\";", {}},
        {"posix_spawnp(&pid, program.c_str(), &actions, &attributes, arguments, environ);", {}},
        {"char c = '\"'; system (x);", {"f.cpp:1: calls system("}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellUses(c.code, "f.cpp"), c.found) << c.code;
}

TEST(NoShell, NoSourceOfTheGameStartsAShell) {
    // Only src is scanned, so the shell names in this test's own snippets are not reported.
    const fs::path root = fs::path(VARNOK_SOURCE_DIR) / "src";
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        ASSERT_TRUE(in) << entry.path();
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const auto uses = ShellUses(text, fs::relative(entry.path(), VARNOK_SOURCE_DIR).string());
        found.insert(found.end(), uses.begin(), uses.end());
        ++files;
    }
    // Without this check the test would also pass when the folder holds no sources at all.
    EXPECT_GT(files, 0) << "no sources under " << root;
    // Each use becomes its own failure, so a single run lists them all.
    for (const std::string& f : found) ADD_FAILURE() << f;
}

}  // namespace
