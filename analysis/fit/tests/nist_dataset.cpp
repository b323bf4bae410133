/*
 * Reads NIST nonlinear regression files into NistDataset records and finds such files in a folder.
 * ReadNistDataset loads all lines, then makes one pass over them that recognises header entries by
 * their text, and a second over the line range the header gives for the observations. Whatever is
 * missing or malformed among the checked entries ends in an exception naming the file. The line
 * numbers in the header refer to the file as stored, so the lines have to stay complete and in
 * order between the two passes.
 */
#include "nist_dataset.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {

// Strips a trailing carriage return, so files with either kind of line ending give the same text.
// Blank lines are kept, because dropping one would shift the data range.
std::vector<std::string> ReadLines(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot be opened");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// An empty line counts as blank too. The character is taken as unsigned because isspace is
// undefined for negative values.
bool IsBlank(const std::string& line)
{
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

// Gives one value per word, so callers can check the number of columns by the size. A word that
// doesn't start with a number counts as 0.
std::vector<double> Numbers(const std::string& text)
{
    std::vector<double> values;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string token;
    while (in >> token)
        values.push_back(std::strtod(token.c_str(), nullptr));
    return values;
}

// Brings a formula to one spelling: "y = b1*(1-exp[-b2*x])  +  e" becomes "y=b1*(1-exp(-b2*x))".
// The error term is cut only at the very end, after blanks are gone, so a "+exp(" inside the
// formula survives.
std::string Normalise(const std::string& formula)
{
    std::string result;
    for (char c : formula) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        result += c == '[' ? '(' : c == ']' ? ')' : c;
    }
    const std::string errorTerm = "+e";
    if (result.size() >= errorTerm.size() &&
        result.compare(result.size() - errorTerm.size(), errorTerm.size(), errorTerm) == 0)
        result.erase(result.size() - errorTerm.size());
    return result;
}

std::string ModelFormula(const std::vector<std::string>& lines, std::size_t modelLine)
{
    std::string formula;
    // The "Model:" line names the class, the next the parameter count; the formula follows up
    // to the header of the starting values. A line with '=' starts a new statement.
    for (std::size_t i = modelLine + 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find("Start") != std::string::npos)
            break;
        if (IsBlank(line))
            continue;
        // A line without '=' continues the one before it: "y = b1" and "+ b2*x + e" join to
        // "y=b1+b2*x". A second statement is set off by ';'.
        if (!formula.empty() && line.find('=') != std::string::npos)
            formula += ';';
        formula += line;
    }
    return Normalise(formula);
}

// Without a colon, find returns npos and adding 1 wraps to 0, so the number is then read from the
// start of the line.
double ValueAfterColon(const std::string& line)
{
    return std::strtod(line.substr(line.find(':') + 1).c_str(), nullptr);
}

}  // namespace

NistDataset ReadNistDataset(const std::filesystem::path& file)
{
    const std::vector<std::string> lines = ReadLines(file);
    NistDataset data;
    data.name = file.stem().string();
    // Always throws, so the code after a failed check can rely on what was checked.
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(file.string() + ": " + what);
    };

    // Demands "Data" right before the bracket, so line ranges given for other sections don't
    // match.
    const std::regex dataRange(R"(Data\s+\(lines\s+(\d+)\s+to\s+(\d+)\))");
    const std::regex parameterLine(R"(^\s*b(\d+)\s*=(.*)$)");
    std::size_t firstData = 0, lastData = 0;
    std::smatch match;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (std::regex_search(line, match, dataRange)) {
            firstData = std::stoul(match[1]);
            lastData = std::stoul(match[2]);
        } else if (line.find("Level of Difficulty") != std::string::npos) {
            // Only the first word of the line is kept.
            std::istringstream(line) >> data.difficulty;
        } else if (line.rfind("Model:", 0) == 0) {
            data.formula = ModelFormula(lines, i);
        } else if (std::regex_match(line, match, parameterLine)) {
            // Everything after '=' has to be exactly four numbers. Parameters are stored in the
            // order of their lines.
            const std::vector<double> values = Numbers(match[2]);
            if (values.size() != 4)
                fail("line " + std::to_string(i + 1) + " holds no start 1, start 2, value and deviation");
            data.start1.push_back(values[0]);
            data.start2.push_back(values[1]);
            data.certified.push_back(values[2]);
            data.certifiedSd.push_back(values[3]);
        } else if (line.rfind("Residual Sum of Squares:", 0) == 0) {
            data.certifiedRss = ValueAfterColon(line);
        } else if (line.rfind("Residual Standard Deviation:", 0) == 0) {
            data.certifiedResidualSd = ValueAfterColon(line);
        }
    }
    // Checked only after the whole pass, so the entries may come in any order.
    if (data.difficulty.empty())
        fail("no level of difficulty");
    if (data.formula.empty())
        fail("no model formula");
    if (data.certified.empty())
        fail("no parameters");
    // A firstData of 0 means no range was found, and would also wrap around in the subtraction
    // below. Line numbers count from 1, so lastData may equal the number of lines.
    if (firstData == 0 || lastData < firstData || lastData > lines.size())
        fail("no data line range");

    for (std::size_t i = firstData - 1; i < lastData; ++i) {
        const std::vector<double> values = Numbers(lines[i]);
        if (values.size() < 2)
            fail("line " + std::to_string(i + 1) + " holds no observation");
        // The first observation sets the number of predictors, and each later one must have as
        // many columns. The response comes first; predictors are stored column by column.
        if (data.predictors.empty())
            data.predictors.resize(values.size() - 1);
        if (values.size() != data.predictors.size() + 1)
            fail("line " + std::to_string(i + 1) + " has a different number of columns");
        data.y.push_back(values[0]);
        for (std::size_t k = 1; k < values.size(); ++k)
            data.predictors[k - 1].push_back(values[k]);
    }
    return data;
}

// A folder named in the environment wins over the one built in. A variable that is set but empty
// counts as not set.
std::filesystem::path NistDirectory()
{
    if (const char* folder = std::getenv("TAVRIN_NIST_DIR"); folder && *folder)
        return folder;
    return TAVRIN_NIST_DEFAULT_DIR;
}

std::vector<std::filesystem::path> FindNistFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // With an error code the iterator doesn't throw for a folder that can't be opened but acts as
    // an empty one, so the caller gets an empty list.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".dat")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same sequence on each run.
    std::sort(files.begin(), files.end());
    return files;
}
