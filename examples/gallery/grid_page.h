#pragma once

// The grid page: a table's grid with its titles, row numbers, scroll bars, a selection and,
// when asked, the button strip, drawn from a table of texts laid out as a table client gives
// it (row 0 the headers, column 0 the row labels), through the table renderer.

#include <string>
#include <vector>

#include "platform/win32/standin_image.h"

namespace gallery::grid {

struct Arguments {
    // Rows of cells, the first the headers and the first cell of each the row's label.
    std::vector<std::vector<std::wstring>> table;
    int width = 800;
    int height = 400;
    // The selected block of the grid, zero-based: rows [rowStart, rowEnd) by columns
    // [columnStart, columnEnd); none when empty.
    int rowStart = -1, rowEnd = -1, columnStart = -1, columnEnd = -1;
    bool wholeRows = false;
    int topRow = 0;      // the grid's first visible row
    int leftColumn = 0;  // and column
    bool buttonStrip = false;
    bool rowLabels = false;  // the row numbers show column 0's texts
    // The screen's resolution the grid's owner sizes it for: the window, the 16-pixel rows, the
    // 100-pixel columns and the 60-pixel row numbers scale with it.
    unsigned dpi = 96;
};

struct Picture {
    standin::Image image;
    std::vector<int> columnRights;  // the columns' right edges in the picture
    int titleBottom = 0;            // the title band's bottom and the row numbers' right edge
    int rowNumbersRight = 0;
};

Picture DrawGrid(const Arguments& arguments);

struct PrintOptions {
    int dpi = 600;            // the printer's resolution
    bool titles = true;       // the column titles on the first page row
    bool rowLabels = false;   // the row labels on the first page column
    std::wstring title = L"Table";
    std::wstring pdf;         // the document printed
    std::string pngPrefix;    // each page also as PREFIX-N.png
};

struct Printed {
    long result = 0;  // the print service's HRESULT
    int pages = 0;    // pages printed
    int pagesAcross = 0;
    int pagesDown = 0;
    int lineHeight = 0;             // printer units a row
    int titleHeight = 0;            // and the title font's height
    int labelWidth = 0;             // the row labels' column
    std::vector<int> columnWidths;  // printer units a column
};

// Prints the table's grid through the host's print service, a page at a time.
Printed PrintGrid(const Arguments& arguments, const PrintOptions& options);

// A table of `rows` data rows and `columns` data columns of made-up measurements.
std::vector<std::vector<std::wstring>> SampleTable(int rows, int columns);

}  // namespace gallery::grid
