#include "table/table_rows.h"

#include "table/csv_rows.h"
#include "table/json_rows.h"

namespace table {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

TableFormat formatOf(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t\r\n");
  bool json = start != std::string_view::npos && (text[start] == '[' || text[start] == '{');
  return json ? TableFormat::Json : TableFormat::Csv;
}

}  // namespace

RowsRead readTableRows(std::string_view text) {
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  if (formatOf(text) == TableFormat::Json) return rowsFromJson(text);
  return rowsFromCsv(text);
}

}  // namespace table
