#pragma once

#include <string>
#include <string_view>
#include <vector>

// Comma-separated values as RFC 4180 has them: fields separated by commas, records by line
// breaks, and a field in double quotes where it holds a comma, a quote or a line break, its
// quotes doubled.
namespace table {

// A field as it is written: in double quotes, with each quote doubled, when it holds a comma, a
// double quote, CR or LF, or when it begins or ends with a space (which some readers would
// trim); as it is otherwise.
std::string csvField(std::string_view text);

// A record as it is written: its fields, each as csvField writes it, separated by commas and
// ended by a line feed. An empty field whose entry in `quoteEmpty` is true is written as "",
// so that a reader can tell an empty text from a blank cell.
std::string csvRecord(const std::vector<std::string>& fields,
                      const std::vector<bool>& quoteEmpty = {});

// One record read, with the line of the text it begins on (counted from 1).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
  std::vector<bool> quoted = {};  // whether each field was written in quotes
  std::size_t width = 0;          // the fields written, the empty ones at the end too

  // Records are alike when their lines and fields are; how a field was written is not compared.
  bool operator==(const CsvRecord& other) const {
    return line == other.line && fields == other.fields;
  }
};

// Bounds on what one text may hold, so that no input fills the memory: CsvRecordLimit records
// beside the first, the header line.
inline constexpr std::size_t CsvRecordLimit = 1000;
inline constexpr std::size_t CsvFieldLimit = 64;
inline constexpr std::size_t CsvFieldSizeLimit = 65536;  // bytes of one field

// The records of a text, or the fault that stopped the reading.
struct CsvRead {
  std::vector<CsvRecord> records;  // those before the fault
  std::string error;               // "line 4: ...", empty when the whole text was read
  bool unbroken = false;           // the last record kept has no line break after it
};

// Reads records separated by the separator (',' unless given) and ended by LF or CRLF; the line
// break after the last record may be left out. A record of nothing but empty unquoted fields
// (an empty line, or ",,," as spreadsheets write) is passed over, and the empty unquoted fields
// at the end of a record are dropped. A quoted field may span lines. Faults: a quote inside a
// field that does not begin with one, anything but a separator or a line break after a closing
// quote, a quoted field never closed, a carriage return outside quotes that is not part of
// CRLF, more than CsvRecordLimit records after the first or CsvFieldLimit fields in one, a field of
// more than CsvFieldSizeLimit bytes. Without `quoting` a quote is a character as any other, as in
// tab-separated text that escapes with backslashes.
CsvRead parseCsv(std::string_view text, char separator = ',', bool quoting = true);

}  // namespace table
