#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The benchmark table, printed as Markdown with its columns lined up.
namespace bench {

enum class Verdict { None, Met, NotMet };

struct Row {
  Row(std::string measure, std::string small = "", std::string large = "", std::string hexedit = "",
      std::string ratio = "", std::string floor = "", std::string goal = "",
      Verdict verdict = Verdict::None)
      : measure(std::move(measure)),
        small(std::move(small)),
        large(std::move(large)),
        hexedit(std::move(hexedit)),
        ratio(std::move(ratio)),
        floor(std::move(floor)),
        goal(std::move(goal)),
        verdict(verdict) {}

  std::string measure;
  std::string small;  // the editor on 7 KB nation files
  std::string large;  // the editor on 100 MB nation files
  std::string hexedit;
  std::string ratio;  // editor (7 KB) / hexedit
  std::string floor;
  std::string goal;
  Verdict verdict = Verdict::None;
};

class Table {
 public:
  void add(Row row) { rows_.push_back(std::move(row)); }
  void print(std::FILE* out) const;
  // The goals not met, by their rows' measures.
  std::vector<std::string> unmet() const;

 private:
  std::vector<Row> rows_;
};

// "12.345"
std::string fixed(double value, int decimals);
// "1,234,567"
std::string grouped(double value);
// "0.25x", or "" when the divisor is not positive.
std::string ratio(double value, double divisor);

}  // namespace bench
