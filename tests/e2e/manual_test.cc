// The documentation against the programs: every option that a program's --help lists, of the
// program and of each of its subcommands, is named in the synopsis of its manual page and of the
// README, and in the manual's OPTIONS; the manual pages render without warnings. The option lists
// are read from the programs' own help, so that a new option without its documentation fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/plain_run.h"
#include "e2e/table_game.h"
#include "support/nation_game.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::fileText;

fs::path sourceRoot() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line + " ") {
    if (c != ' ' && c != ',') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// The options of a help text: the leading words of each line that begins with two spaces and a
// dash ("  -h,--help   Print ...", "  --separator TEXT ...", "  --   what follows ...").
std::vector<std::string> helpOptions(const std::string& help) {
  std::vector<std::string> options;
  for (const std::string& line : linesOf(help)) {
    if (!line.starts_with("  -")) continue;
    for (const std::string& word : wordsOf(line)) {
      if (!word.starts_with('-')) break;
      options.push_back(word);
    }
  }
  return options;
}

// The names listed under "Subcommands:" in a help text, up to the next blank line.
std::vector<std::string> helpSubcommands(const std::string& help) {
  std::vector<std::string> names;
  bool listed = false;
  for (const std::string& line : linesOf(help)) {
    if (line == "Subcommands:") {
      listed = true;
    } else if (listed && line.empty()) {
      break;
    } else if (listed && line.starts_with("  ")) {
      names.push_back(wordsOf(line).front());
    }
  }
  return names;
}

std::string runHelp(const std::string& program, std::vector<std::string> arguments) {
  arguments.push_back("--help");
  SessionOptions options;
  options.program = program;
  options.arguments = arguments;
  PlainRunResult result = runWithoutTerminal(options);
  EXPECT_EQ(result.status, ExitStatus::exited(0)) << program << " " << arguments.front();
  return result.out;
}

// Each command line of weapon-table ("", "dump", ...) with the options its help lists,
// subcommands of subcommands included.
void addToolCommands(const std::string& command,
                     std::map<std::string, std::vector<std::string>>& commands) {
  std::vector<std::string> arguments = wordsOf(command);
  std::string help = runHelp(toolPath(), arguments);
  commands[command] = helpOptions(help);
  for (const std::string& name : helpSubcommands(help)) {
    addToolCommands(command.empty() ? name : command + " " + name, commands);
  }
}

// The manual page as man shows it, on one long line a paragraph, with plain ASCII dashes.
std::string renderedManual(const std::string& page) {
  SessionOptions options;
  options.program = "/usr/bin/man";
  options.arguments = {"--nh", "--nj", "-l", (sourceRoot() / "man" / page).string()};
  options.environment = {"MANWIDTH=400"};
  PlainRunResult result = runWithoutTerminal(options);
  EXPECT_EQ(result.status, ExitStatus::exited(0)) << result.err;
  std::string text;
  for (std::size_t at = 0; at < result.out.size(); ++at) {
    // U+2010 (hyphen) and U+2212 (minus) are how groff draws a dash in UTF-8.
    std::string_view rest = std::string_view(result.out).substr(at);
    if (rest.starts_with("\u2010") || rest.starts_with("\u2212")) {
      text += '-';
      at += 2;
    } else {
      text += result.out[at];
    }
  }
  return text;
}

// The text of a manual's section, from its heading to the next.
std::string section(const std::string& manual, const std::string& heading) {
  std::string text;
  bool inside = false;
  for (const std::string& line : linesOf(manual)) {
    bool isHeading = !line.empty() && line[0] != ' ';
    if (isHeading) inside = line == heading;
    if (inside && !isHeading) text += line + "\n";
  }
  return text;
}

// Whether the text names the option as a word of its own: "--file" is not in "--files".
bool namesOption(const std::string& text, const std::string& option) {
  auto partOfWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
  for (std::size_t at = text.find(option); at != std::string::npos;
       at = text.find(option, at + 1)) {
    bool before = at > 0 && partOfWord(text[at - 1]);
    std::size_t end = at + option.size();
    bool after = end < text.size() && partOfWord(text[end]);
    if (!before && !after) return true;
  }
  return false;
}

// The line of a synopsis that starts a command line ("weapon-table dump ..."), or "".
std::string synopsisLine(const std::string& synopsis, const std::string& command) {
  for (const std::string& line : linesOf(synopsis)) {
    std::vector<std::string> words = wordsOf(line);
    std::vector<std::string> wanted = wordsOf(command);
    if (words.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), words.begin())) {
      bool longer = words.size() > wanted.size() && !words[wanted.size()].starts_with('[') &&
                    !words[wanted.size()].starts_with('-') &&
                    !std::isupper(static_cast<unsigned char>(words[wanted.size()][0]));
      if (!longer) return line;
    }
  }
  return "";
}

// The README's synopses: the indented lines of its code blocks.
std::string readmeSynopsis() {
  std::string text;
  for (const std::string& line : linesOf(fileText(sourceRoot() / "README.md"))) {
    if (line.starts_with("    ")) text += line + "\n";
  }
  return text;
}

struct Documented {
  std::string program;
  std::string manualPage;
  std::map<std::string, std::vector<std::string>> commands;  // command line -> its options
};

std::vector<Documented> documentedPrograms() {
  Documented editor{"weapon-editor", "weapon-editor.1", {}};
  editor.commands[""] = helpOptions(runHelp(EDITOR_PATH, {}));
  Documented tool{"weapon-table", "weapon-table.1", {}};
  addToolCommands("", tool.commands);
  return {editor, tool};
}

bool isHelpOption(const std::string& option) {
  return option == "-h" || option == "--help";
}

// The lists are read from the help as it is laid out today: a change of layout that hid the
// options would let the comparisons below pass on nothing.
TEST(ManualTest, TheHelpIsReadAsOptionsAndSubcommands) {
  std::vector<Documented> programs = documentedPrograms();
  for (const Documented& program : programs) {
    const std::vector<std::string>& top = program.commands.at("");
    EXPECT_NE(std::find(top.begin(), top.end(), "--version"), top.end()) << program.program;
  }
  const auto& tool = programs[1].commands;
  EXPECT_GE(tool.size(), 7u) << "the tool and its six subcommands";
  const std::vector<std::string>& import = tool.at("import");
  EXPECT_NE(std::find(import.begin(), import.end(), "--separator"), import.end());
}

TEST(ManualTest, EveryOptionIsInTheSynopsesAndTheManualsOptions) {
  std::string readme = readmeSynopsis();
  for (const Documented& program : documentedPrograms()) {
    std::string manual = renderedManual(program.manualPage);
    std::string synopsis = section(manual, "SYNOPSIS");
    std::string optionsSection = section(manual, "OPTIONS");
    for (const auto& [command, options] : program.commands) {
      std::string line = command.empty() ? program.program : program.program + " " + command;
      std::string manualLine = synopsisLine(synopsis, line);
      std::string readmeLine = synopsisLine(readme, line);
      EXPECT_NE(manualLine, "") << program.manualPage << " has no synopsis of " << line;
      EXPECT_NE(readmeLine, "") << "README.md has no synopsis of " << line;
      for (const std::string& option : options) {
        EXPECT_TRUE(namesOption(optionsSection, option))
            << program.manualPage << "'s OPTIONS lack " << option << " (" << line << ")";
        // The help option of each subcommand is named once, for the whole program.
        if (!command.empty() && isHelpOption(option)) continue;
        EXPECT_TRUE(namesOption(manualLine, option))
            << program.manualPage << ": " << line << " lacks " << option;
        EXPECT_TRUE(namesOption(readmeLine, option))
            << "README.md: " << line << " lacks " << option;
      }
    }
  }
}

TEST(ManualTest, TheHelpHoldsNoControlCharacters) {
  for (const Documented& program : documentedPrograms()) {
    for (const auto& [command, options] : program.commands) {
      std::string path = program.program == "weapon-editor" ? EDITOR_PATH : toolPath();
      std::string help = runHelp(path, wordsOf(command));
      for (char c : help) {
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32)
            << program.program << " " << command << " --help holds byte " << int(c);
      }
    }
  }
}

// Each page's footer names the program's version as --version prints it.
TEST(ManualTest, EachPageNamesTheProgramsVersion) {
  for (const Documented& program : documentedPrograms()) {
    SessionOptions options;
    options.program = program.program == "weapon-editor" ? EDITOR_PATH : toolPath();
    options.arguments = {"--version"};
    PlainRunResult version = runWithoutTerminal(options);
    ASSERT_EQ(version.status, ExitStatus::exited(0)) << program.program;
    std::string line = version.out.substr(0, version.out.find('\n'));
    EXPECT_NE(renderedManual(program.manualPage).find(line), std::string::npos) << line;
  }
}

TEST(ManualTest, ManAndLexgrogReadThePagesWithoutAWarning) {
  for (const char* page : {"weapon-editor.1", "weapon-table.1"}) {
    std::string path = (sourceRoot() / "man" / page).string();
    SessionOptions man;
    man.program = "/usr/bin/man";
    man.arguments = {"--warnings", "-l", path};
    man.environment = {"MANWIDTH=80"};
    PlainRunResult shown = runWithoutTerminal(man);
    EXPECT_EQ(shown.status, ExitStatus::exited(0)) << page;
    EXPECT_EQ(shown.err, "") << page;
    SessionOptions lexgrog;
    lexgrog.program = "/usr/bin/lexgrog";
    lexgrog.arguments = {path};
    PlainRunResult parsed = runWithoutTerminal(lexgrog);
    EXPECT_EQ(parsed.status, ExitStatus::exited(0)) << page << parsed.out << parsed.err;
  }
}

}  // namespace
}  // namespace e2e
