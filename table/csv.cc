#include "table/csv.h"

namespace table {

namespace {

// Reads a text record by record, field by field, keeping the line it has reached.
class CsvParser {
 public:
  CsvParser(std::string_view text, char separator, bool quoting)
      : text_(text), separator_(separator), quoting_(quoting) {}

  CsvRead parse() {
    while (result_.error.empty() && at_ < text_.size()) parseRecord();
    return std::move(result_);
  }

 private:
  void parseRecord() {
    CsvRecord record{line_, {}, {}};
    std::size_t blanks = 0;  // empty unquoted fields not yet kept: they may end the record
    do {
      ++record.width;
      bool quoted = quoting_ && peek() == '"';
      std::string field = quoted ? quotedField() : plainField();
      if (!quoted && field.empty()) {
        ++blanks;
        continue;
      }
      keep(record, blanks, std::move(field), quoted);
    } while (result_.error.empty() && endOfField());
    if (!result_.error.empty() || record.fields.empty()) return;
    // The first record is the header line, which the limit leaves out.
    if (result_.records.size() == CsvRecordLimit + 1) {
      line_ = record.line;
      fail("more than " + std::to_string(CsvRecordLimit) + " records; a weapon table has 245");
      return;
    }
    result_.records.push_back(std::move(record));
    result_.unbroken = at_ == text_.size() && text_.back() != '\n';
  }

  // Keeps a field, after the empty ones before it.
  void keep(CsvRecord& record, std::size_t& blanks, std::string field, bool quoted) {
    if (record.fields.size() + blanks >= CsvFieldLimit) {
      fail("more than " + std::to_string(CsvFieldLimit) + " fields in one record");
      return;
    }
    record.fields.insert(record.fields.end(), blanks, "");
    record.quoted.insert(record.quoted.end(), blanks, false);
    blanks = 0;
    record.fields.push_back(std::move(field));
    record.quoted.push_back(quoted);
  }

  // After a field: true when a comma leads on to another field of the record; false when the
  // record ends at a line break or the end of the text, or on a fault.
  bool endOfField() {
    if (at_ == text_.size()) return false;
    if (peek() == separator_) {
      ++at_;
      return true;
    }
    if (!lineBreak()) fail("expected a separator or the end of the line after a closing quote");
    return false;
  }

  // Moves past a line break at the current place, if there is one.
  bool lineBreak() {
    std::size_t length = peek() == '\n' ? 1 : text_.substr(at_, 2) == "\r\n" ? 2 : 0;
    if (length == 0) return false;
    at_ += length;
    ++line_;
    return true;
  }

  // A field that does not begin with a quote: everything up to a comma or a line break.
  std::string plainField() {
    std::size_t start = at_;
    while (at_ < text_.size() && peek() != separator_ && peek() != '\n' && peek() != '\r') {
      if (quoting_ && peek() == '"') {
        return fail("a quote inside a field that does not begin with one");
      }
      ++at_;
    }
    if (at_ - start > CsvFieldSizeLimit) return tooLong();
    std::string field(text_.substr(start, at_ - start));
    if (peek() == '\r' && text_.substr(at_, 2) != "\r\n") {
      return fail("a carriage return outside quotes");
    }
    return field;
  }

  // A field in quotes, in which a doubled quote stands for one.
  std::string quotedField() {
    int opened = line_;
    std::string field;
    std::size_t end = closingQuote();
    if (end - at_ > CsvFieldSizeLimit + 1) return tooLong();
    field.reserve(end - at_);
    for (++at_; at_ < text_.size(); ++at_) {
      if (peek() == '"' && text_.substr(at_, 2) != "\"\"") {
        ++at_;
        return field;
      }
      if (peek() == '"') ++at_;
      if (peek() == '\n') ++line_;
      field += peek();
    }
    line_ = opened;
    return fail("a quoted field that is never closed");
  }

  // Where the quoted field at the current place ends: its closing quote, or the end of the text.
  std::size_t closingQuote() const {
    std::size_t at = at_ + 1;
    while (at < text_.size()) {
      std::size_t quote = text_.find('"', at);
      if (quote == std::string_view::npos || quote + 1 >= text_.size()) return text_.size();
      if (text_[quote + 1] != '"') return quote;
      at = quote + 2;
    }
    return text_.size();
  }

  std::string tooLong() {
    return fail("a field of more than " + std::to_string(CsvFieldSizeLimit) +
                " bytes; no weapon table holds one");
  }

  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  // Records the fault and stops the reading; gives an empty field for the caller to return.
  std::string fail(const std::string& fault) {
    if (result_.error.empty()) result_.error = "line " + std::to_string(line_) + ": " + fault;
    at_ = text_.size();
    return "";
  }

  std::string_view text_;
  char separator_;
  bool quoting_;
  std::size_t at_ = 0;
  int line_ = 1;
  CsvRead result_;
};

bool needsQuotes(std::string_view text) {
  if (text.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

}  // namespace

std::string csvField(std::string_view text) {
  if (!needsQuotes(text)) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string csvRecord(const std::vector<std::string>& fields, const std::vector<bool>& quoteEmpty) {
  std::string record;
  for (std::size_t index = 0; index < fields.size(); ++index) {
    if (index > 0) record += ',';
    bool quoted = fields[index].empty() && index < quoteEmpty.size() && quoteEmpty[index];
    record += quoted ? "\"\"" : csvField(fields[index]);
  }
  return record + '\n';
}

CsvRead parseCsv(std::string_view text, char separator, bool quoting) {
  return CsvParser(text, separator, quoting).parse();
}

}  // namespace table
