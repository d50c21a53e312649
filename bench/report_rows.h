#pragma once

#include <string>

#include "bench/report.h"

// The groups of rows of the benchmark table, each added to the table from all the figures.
namespace bench::rows {

void startup(const AllFigures& f, Table& table);
void nextStep(const AllFigures& f, Table& table);
void otherSteps(const AllFigures& f, Table& table);
void list(const AllFigures& f, Table& table);
void edit(const AllFigures& f, Table& table);
void redraw(const AllFigures& f, Table& table);
void idle(const AllFigures& f, Table& table);
void memory(const AllFigures& f, Table& table);
void sameWithLargeFiles(const AllFigures& f, Table& table);

// The latency and bytes of the editor's frames of one kind, beside a peer's (empty: none).
void frameRows(const AllFigures& f, Table& table, const std::string& what,
               FrameSummary EditorFigures::*member, const FrameSummary& peer);

// Cells of a figure.
std::string ms(const FrameSummary& frames);
std::string bytes(const FrameSummary& frames);
std::string cpu(double microseconds);
Verdict verdict(bool met);
// hexedit's frames of that kind; none when hexedit was not there.
const FrameSummary& hexedit(const AllFigures& f, FrameSummary PeerFigures::*member);

}  // namespace bench::rows
