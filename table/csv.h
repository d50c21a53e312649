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
// ended by a line feed.
std::string csvRecord(const std::vector<std::string>& fields);

// One record read, with the line of the text it begins on (counted from 1).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;

  bool operator==(const CsvRecord&) const = default;
};

// The records of a text, or the fault that stopped the reading.
struct CsvRead {
  std::vector<CsvRecord> records;  // those before the fault
  std::string error;               // "line 4: ...", empty when the whole text was read
};

// Reads records ended by LF or CRLF; the line break after the last record may be left out, and
// an empty line is a record of one empty field. A quoted field may span lines. Faults: a quote
// inside a field that does not begin with one, anything but a comma or a line break after a
// closing quote, a quoted field never closed, a carriage return outside quotes that is not part
// of CRLF.
CsvRead parseCsv(std::string_view text);

}  // namespace table
