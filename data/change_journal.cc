#include "data/change_journal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <utility>

#include "platform/decimal_text.h"

namespace data {

namespace {

constexpr std::string_view CheckKey = " check=";
// No line of a change is shorter: its words and its check take this much.
constexpr std::size_t MinimumLineSize = 80;
constexpr char HexDigits[] = "0123456789abcdef";

std::uint64_t textHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
  for (char each : text) {
    hash ^= static_cast<unsigned char>(each);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string hexOf(std::uint64_t number) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(number));
  return text;
}

void appendHex(std::string& out, const std::vector<std::uint8_t>& bytes) {
  std::size_t at = out.size();
  out.resize(at + bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    out[at++] = HexDigits[byte >> 4];
    out[at++] = HexDigits[byte & 15];
  }
}

std::optional<std::vector<std::uint8_t>> bytesOfHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  auto digit = [](char each) {
    if (each >= '0' && each <= '9') return each - '0';
    if (each >= 'a' && each <= 'f') return each - 'a' + 10;
    return -1;
  };
  for (std::size_t at = 0; at < text.size(); at += 2) {
    int high = digit(text[at]);
    int low = digit(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

// Each line begins with its newline, so that a line cut short by a crash stays a line of its own,
// apart from the next one appended, and fails its check alone. The check covers the text after
// the newline.
void appendCheck(std::string& line) {
  std::uint64_t hash = textHash(std::string_view(line).substr(1));
  line += CheckKey;
  line += hexOf(hash);
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) space = line.size();
    parts.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  return parts;
}

std::optional<std::uint64_t> numberOf(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t number = 0;
  for (char each : text) {
    if (each < '0' || each > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(each - '0');
  }
  return number;
}

int nationOfName(std::string_view name) {
  for (int nation = 0; nation < NationCount; ++nation) {
    if (name == platform::NationFileNames[nation]) return nation;
  }
  return -1;
}

void appendSpans(std::string& out, const Change& change) {
  for (std::size_t index = 0; index < change.spans.size(); ++index) {
    if (index > 0) out += ',';
    platform::appendDecimal(out, change.spans[index].offset);
    out += ':';
    appendHex(out, change.spans[index].bytes);
  }
}

// Room for every word of a change line but the bytes, each offset's digits and the check.
constexpr std::size_t LineWordsSize = 200;
constexpr std::size_t SpanWordsSize = 21;

// The size of the change line of an entry, or a little more: reserved before it is built.
std::size_t changeLineSize(const JournalEntry& entry) {
  std::size_t size = LineWordsSize + entry.program.size() + entry.undoes.size() * SpanWordsSize;
  for (const ChangeSpan& span : entry.change.spans) size += SpanWordsSize + span.bytes.size() * 2;
  for (int nation = 0; nation < NationCount; ++nation) {
    size += SpanWordsSize + (entry.change.perFile[nation].size() + entry.old[nation].size()) * 2;
  }
  return size;
}

bool readSpans(std::string_view text, Change& change) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view item = text.substr(start, comma - start);
    std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) return false;
    std::optional<std::uint64_t> offset = numberOf(item.substr(0, colon));
    std::optional<std::vector<std::uint8_t>> bytes = bytesOfHex(item.substr(colon + 1));
    if (!offset || !bytes) return false;
    change.spans.push_back({static_cast<std::int64_t>(*offset), std::move(*bytes)});
    start = comma + 1;
  }
  return true;
}

// Takes one key=value word into the entry; false when it cannot be read.
bool readWord(std::string_view word, JournalEntry& entry) {
  std::size_t equals = word.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view key = word.substr(0, equals);
  std::string_view value = word.substr(equals + 1);
  if (key == "id" || key == "time" || key == "reach") {
    std::optional<std::uint64_t> number = numberOf(value);
    if (!number) return false;
    if (key == "id") entry.id = *number;
    if (key == "time") entry.time = static_cast<std::int64_t>(*number);
    if (key == "reach") entry.change.reach = static_cast<std::int64_t>(*number);
    return true;
  }
  if (key == "by") return entry.program = value, true;
  if (key == "outcome") return entry.outcome = value, true;
  if (key == "spans") return readSpans(value, entry.change);
  if (key == "undoes") {
    std::size_t start = 0;
    while (start < value.size()) {
      std::size_t comma = value.find(',', start);
      if (comma == std::string_view::npos) comma = value.size();
      std::optional<std::uint64_t> id = numberOf(value.substr(start, comma - start));
      if (!id) return false;
      entry.undoes.push_back(*id);
      start = comma + 1;
    }
    return true;
  }
  bool isOld = key.starts_with("old.");
  bool isNew = key.starts_with("new.");
  if (!isOld && !isNew) return true;  // a word of a later version: passed over
  int nation = nationOfName(key.substr(4));
  std::optional<std::vector<std::uint8_t>> bytes = bytesOfHex(value);
  if (nation < 0 || !bytes) return false;
  (isOld ? entry.old[nation] : entry.change.perFile[nation]) = std::move(*bytes);
  return true;
}

// The line without its check, when the check is there and right.
std::optional<std::string_view> verified(std::string_view line) {
  std::size_t check = line.rfind(CheckKey);
  if (check == std::string_view::npos) return std::nullopt;
  std::string_view body = line.substr(0, check);
  if (line.substr(check + CheckKey.size()) != hexOf(textHash(body))) return std::nullopt;
  return body;
}

std::uint64_t nowInNanoseconds() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

}  // namespace

std::string changeLine(const JournalEntry& entry) {
  std::string line;
  line.reserve(changeLineSize(entry));
  line += "\nchange id=";
  platform::appendDecimal(line, entry.id);
  line += " time=";
  platform::appendDecimal(line, entry.time);
  line += " by=";
  line += entry.program;
  line += " reach=";
  platform::appendDecimal(line, entry.change.reach);
  if (!entry.undoes.empty()) {
    line += " undoes=";
    for (std::size_t index = 0; index < entry.undoes.size(); ++index) {
      if (index > 0) line += ',';
      platform::appendDecimal(line, entry.undoes[index]);
    }
  }
  line += " spans=";
  appendSpans(line, entry.change);
  auto appendBytes = [&](const char* key, int nation, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return;
    line += key;
    line += platform::NationFileNames[nation];
    line += '=';
    appendHex(line, bytes);
  };
  for (int nation = 0; nation < NationCount; ++nation) {
    appendBytes(" new.", nation, entry.change.perFile[nation]);
    appendBytes(" old.", nation, entry.old[nation]);
  }
  appendCheck(line);
  return line;
}

std::string outcomeLine(std::uint64_t id, const std::string& outcome) {
  std::string line = "\nend id=";
  platform::appendDecimal(line, id);
  line += " outcome=";
  line += outcome;
  appendCheck(line);
  return line;
}

std::vector<JournalEntry> parseJournal(const std::string& text) {
  std::vector<JournalEntry> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t newline = text.find('\n', start);
    if (newline == std::string::npos) newline = text.size();
    std::string_view line(text.data() + start, newline - start);
    start = newline + 1;
    std::optional<std::string_view> body = verified(line);
    if (!body) continue;
    std::vector<std::string_view> parts = words(*body);
    JournalEntry entry;
    bool read = true;
    for (std::size_t index = 1; index < parts.size() && read; ++index) {
      read = readWord(parts[index], entry);
    }
    if (!read) continue;
    if (parts[0] == "change") {
      entry.outcome.clear();
      entries.push_back(std::move(entry));
    } else if (parts[0] == "end") {
      for (auto each = entries.rbegin(); each != entries.rend(); ++each) {
        if (each->id == entry.id) {
          each->outcome = entry.outcome;
          break;
        }
      }
    }
  }
  return entries;
}

std::string journalPathForWorkingDirectory() {
  std::string folder = platform::journalFolder();
  platform::FileResult<std::string> directory = platform::workingDirectory();
  if (folder.empty() || !directory) return "";
  // Nothing is ever added to the game directory: a home inside it keeps no journal.
  if ((folder + "/").starts_with(*directory + "/")) return "";
  std::string name = directory->substr(directory->rfind('/') + 1);
  for (char& each : name) {
    bool plain = (each >= 'a' && each <= 'z') || (each >= 'A' && each <= 'Z') ||
                 (each >= '0' && each <= '9') || each == '-' || each == '_' || each == '.';
    if (!plain) each = '_';
  }
  if (name.size() > 40) name.resize(40);
  return folder + "/" + (name.empty() ? "root" : name) + "-" + hexOf(textHash(*directory)) +
         ".journal";
}

bool ChangeJournal::openFile(bool create) {
  // Kept open for the run, the journal is looked for at its path each time: one that another
  // program removed or replaced meanwhile is let go, and the one at the path opened (or made),
  // so that a change is never recorded in a file no one will read.
  // A game directory renamed or moved meanwhile keeps the files being written: the journal is
  // the one named after the directory as it is now, where the next program on it looks.
  if (followsWorkingDirectory_) {
    std::string now = journalPathForWorkingDirectory();
    if (now != path_) {
      path_ = std::move(now);
      file_.reset();
    }
  }
  if (file_ && file_->isAt(path_)) return true;
  file_.reset();
  knownSize_ = -1;
  if (path_.empty()) {
    problem_ = "no folder for it outside the game directory (XDG_STATE_HOME, HOME)";
    return false;
  }
  platform::FileResult<platform::JournalFile> opened = platform::JournalFile::open(path_, create);
  if (!opened) {
    if (create) problem_ = path_ + ": " + opened.error().text();
    return false;
  }
  file_ = std::move(*opened);
  return true;
}

std::vector<JournalEntry> ChangeJournal::entries() {
  if (!openFile(false)) return {};
  platform::FileResult<std::vector<std::uint8_t>> bytes = file_->readAll();
  if (!bytes) return {};
  return parseJournal(std::string(bytes->begin(), bytes->end()));
}

std::vector<JournalEntry> ChangeJournal::unfinished() {
  if (!openFile(false)) return {};
  return readUnfinished();
}

std::vector<JournalEntry> ChangeJournal::readUnfinished() {
  platform::FileResult<std::vector<std::uint8_t>> bytes = file_->readAll();
  if (!bytes) return {};
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The ids that ended, and the change lines in order; an end line that says "failed" leaves its
  // change to be completed.
  std::vector<std::string_view> finished;
  std::vector<std::pair<std::string_view, std::string_view>> changes;  // id, whole line
  for (std::size_t start = text.find('\n'); start != std::string_view::npos;) {
    std::size_t end = text.find('\n', start + 1);
    std::string_view line = text.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
    start = end;
    bool isChange = line.starts_with("change id=");
    if (!isChange && !line.starts_with("end id=")) continue;
    std::string_view id = line.substr(line.find('=') + 1);
    id = id.substr(0, id.find(' '));
    if (isChange) {
      changes.emplace_back(id, line);
    } else if (line.find(" outcome=failed ") == std::string_view::npos) {
      finished.push_back(id);
    }
  }
  std::sort(finished.begin(), finished.end());
  std::string lines;
  for (const auto& [id, line] : changes) {
    if (!std::binary_search(finished.begin(), finished.end(), id)) {
      lines += "\n" + std::string(line);
    }
  }
  return parseJournal(lines);
}

std::vector<JournalEntry> ChangeJournal::unfinishedUnderLocks() {
  lookedUnderLocks_ = false;
  if (!openFile(false)) return {};
  platform::FileResult<std::int64_t> size = file_->size();
  // Under the locks the journal stays where it was found until this program's change is
  // recorded: the change needs no second look for it.
  lookedUnderLocks_ = true;
  if (size && *size == knownSize_) return {};
  std::vector<JournalEntry> found = readUnfinished();
  knownSize_ = size ? *size : -1;
  return found;
}

void ChangeJournal::appended(const std::string& line, bool written) {
  knownSize_ =
      written && knownSize_ >= 0 ? knownSize_ + static_cast<std::int64_t>(line.size()) : -1;
}

bool ChangeJournal::begin(JournalEntry& entry) {
  // A journal that could not be written before is tried again: it may be writable now.
  problem_.clear();
  bool looked = std::exchange(lookedUnderLocks_, false) && file_;
  if (!looked && !openFile(true)) return false;
  entry.id = std::max(nowInNanoseconds(), lastId_ + 1);
  lastId_ = entry.id;
  entry.time = static_cast<std::int64_t>(entry.id / 1000000000);
  std::string line = changeLine(entry);
  platform::FileStatus written =
      file_->append({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
  appended(line, written.ok());
  if (!written) {
    problem_ = path_ + ": " + written.error().text();
    return false;
  }
  written = file_->sync();
  if (!written) {
    // The line may reach the disk all the same: an end line says the change was never begun
    // under the journal's protection, so that it is not taken for one a crash cut short.
    problem_ = path_ + ": " + written.error().text();
    line = outcomeLine(entry.id, "unprotected");
    file_->append({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
    knownSize_ = -1;
    return false;
  }
  return true;
}

void ChangeJournal::finish(const JournalEntry& entry, const std::string& outcome) {
  lookedUnderLocks_ = false;
  if (!file_ || !problem_.empty()) return;
  std::string line = outcomeLine(entry.id, outcome);
  platform::FileStatus written =
      file_->append({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
  // A change that failed is left to be completed: the next look reads the journal again.
  appended(line, written.ok() && outcome != "failed");
  keepWithinLimits();
}

void ChangeJournal::keepWithinLimits() {
  // Looked at every hundred changes of this run, or at its first; read only when it is long
  // enough to hold more changes than are kept, since no line is shorter than MinimumLineSize.
  if (changesSinceBound_++ % 100 != 0) return;
  platform::FileResult<std::int64_t> size = file_->size();
  if (!size || static_cast<std::size_t>(*size) < JournalChangeLimit * MinimumLineSize) return;
  platform::FileResult<std::vector<std::uint8_t>> bytes = file_->readAll();
  if (!bytes) return;
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::vector<std::size_t> starts;  // where each change line begins
  for (std::size_t at = text.find("\nchange "); at != std::string_view::npos;
       at = text.find("\nchange ", at + 1)) {
    starts.push_back(at);
  }
  if (starts.size() <= JournalChangeLimit && text.size() <= JournalByteLimit) return;
  // The newest half of what the limits allow is kept, so that the cut is made seldom; the end
  // lines of the changes dropped, if any lie behind the cut, name no change and are passed over.
  std::size_t keep = std::min(starts.size(), JournalChangeLimit / 2);
  std::size_t cut = starts[starts.size() - keep];
  while (text.size() - cut > JournalByteLimit / 2 && keep > 1) cut = starts[starts.size() - --keep];
  std::string_view kept(text.data() + cut, text.size() - cut);
  file_->replaceWith({reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()});
  knownSize_ = -1;
}

}  // namespace data
