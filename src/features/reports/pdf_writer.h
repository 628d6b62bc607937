#pragma once

// Lays a report out on A4 pages and writes it as a PDF with the report fonts embedded.

#include <vector>

#include "features/reports/report_document.h"
#include "features/reports/report_fonts.h"

namespace vidaroradi::features {

// ISO A4 in points, and the margin on every side (2 cm).
inline constexpr double a4ShortSide = 595.28;
inline constexpr double a4LongSide = 841.89;
inline constexpr double pageMargin = 56.69;

// The PDF of the document. A pure function of its inputs: every cairo, pango and fontconfig
// object is made and released inside the call, and only the two report fonts are known to
// it (never a system font), so it may run on any thread. Throws std::runtime_error when a
// font cannot be loaded or the PDF cannot be written.
std::vector<unsigned char> writePdf(const ReportDocument& document, const ReportFonts& fonts);

// The slips on portrait A4 pages, the same way: every slip as high as the tallest, as many
// under each other per page as fit, with dashed cut lines across the page between them.
std::vector<unsigned char> writeSlipsPdf(const SlipSheet& sheet, const ReportFonts& fonts);

}  // namespace vidaroradi::features
