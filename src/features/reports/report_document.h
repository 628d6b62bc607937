#pragma once

// A report as the PDF writer lays it out: a page orientation and a flow of paragraphs, spaces
// and tables from top to bottom. Plain values, so that a report can be composed on the UI
// thread and rendered on another.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vidaroradi::features {

enum class PageOrientation { portrait, landscape };

enum class ColumnAlignment { left, center };

// A grey level from 0 (black) to 1 (white).
struct Grey {
  double level = 0.1;
};

inline constexpr Grey textColor{0.1};
inline constexpr Grey mutedColor{0.42};

struct Paragraph {
  std::string text;
  double size = 10;  // points
  bool bold = false;
  Grey color = textColor;
  // Moves to the next page together with the start of the block after it (a heading stays
  // with its table).
  bool keepWithNext = false;
};

// Vertical space in points. Space that would end a page is dropped, not carried over.
struct Space {
  double height = 0;
};

struct TableColumn {
  std::string heading;
  double share = 1;  // the column's part of the available width, relative to the others
  ColumnAlignment alignment = ColumnAlignment::left;
};

// A header row in bold on a shaded background, repeated at the top of every page the table
// continues on; rules between the rows and under the last one.
struct Table {
  std::vector<TableColumn> columns;
  std::vector<std::vector<std::string>> rows;  // each as long as `columns`
  double fontSize = 9;
};

using ReportBlock = std::variant<Paragraph, Space, Table>;

struct ReportDocument {
  std::string title;  // the PDF's document title
  PageOrientation orientation = PageOrientation::portrait;
  std::vector<ReportBlock> blocks;

  // Appends a block. Built in place: moving a whole variant trips GCC 12's
  // maybe-uninitialized analysis.
  template <class Block>
  void add(Block block) {
    blocks.emplace_back(std::in_place_type<Block>, std::move(block));
  }
};

// Slips to be cut apart, one per recipient: each a short flow of blocks that fits on its slip
// (a table on a slip never breaks).
struct SlipSheet {
  std::string title;  // the PDF's document title
  std::vector<std::vector<ReportBlock>> slips;
};

}  // namespace vidaroradi::features
