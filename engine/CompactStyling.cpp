#include "engine/CompactStyling.h"

#include <algorithm>
#include <unordered_map>

#include "engine/HtmlStream.h"
#include "engine/ShortColour.h"

namespace corvalen::compact {

namespace {

// a to z, then a letter and letters or digits. Lower case only: a page
// without a doctype matches class names regardless of case.
std::string className(std::size_t index)
{
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz";
    constexpr char alphanumerics[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(1, letters[index % 26]);
    for (index /= 26; index > 0; index /= 36) {
        --index;
        name += alphanumerics[index % 36];
    }
    return name;
}

// A class of this table's own, so that two fragments on one page never
// style each other's cells: named after the picture and after the rules it
// scopes, so that tables whose rules differ (another scale, other colours)
// never share a name, and the same table always has the same one.
std::string tableClass(std::uint64_t hash)
{
    constexpr char alphanumerics[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = "k";
    for (int i = 0; i < 7; ++i, hash /= 36)
        name += alphanumerics[hash % 36];
    return name;
}

// Gives a colour a class where its rule costs less than its cells save.
long long addColourClasses(const Survey& survey, Styling& styling)
{
    long long saved = 0;
    for (const auto& [colour, cells] : survey.commonestColours) {
        if (styling.classOf.size() == mostClasses)
            break;
        if (cells < fewestCellsThatPay || colour == styling.ground)
            continue;
        const std::string name = className(styling.classOf.size());
        const std::string written = shortColour(colour);
        const std::string rule = "." + styling.tableClass + " ." + name + "{background:" + written + "}";
        const long long perCell = static_cast<long long>(sizeof " bgcolor=" - 1 + written.size()) -
                                  static_cast<long long>(sizeof " class=" - 1 + name.size());
        const long long saving = cells * perCell - static_cast<long long>(rule.size());
        if (saving <= 0)
            continue;
        saved += saving;
        styling.rules += rule;
        styling.classOf.add(colour, name);
    }
    return saved;
}

// The commonest row height as the rule for rows; the others say theirs in a
// style attribute, since a rule outweighs a height attribute.
long long addRowHeightRule(const Survey& survey, int scale, Styling& styling)
{
    std::unordered_map<long long, long long> rowsOfHeight;
    for (const long long height : survey.rows.sizes(scale))
        ++rowsOfHeight[height];
    if (rowsOfHeight.empty())
        return 0;
    const auto commonest = std::max_element(rowsOfHeight.begin(), rowsOfHeight.end(), [](const auto& a, const auto& b) {
        return a.second < b.second || (a.second == b.second && a.first > b.first);
    });
    const std::string rule = "." + styling.tableClass + " tr{height:" + std::to_string(commonest->first) + "px}";
    long long saving = commonest->second * (static_cast<long long>(sizeof " height=" - 1) + decimalDigits(commonest->first)) -
                       static_cast<long long>(rule.size());
    for (const auto& [height, rows] : rowsOfHeight)
        if (height != commonest->first)
            saving -= rows * static_cast<long long>(sizeof " style=height:px" - sizeof " height=");
    if (saving <= 0)
        return 0;
    styling.rules += rule;
    styling.rowHeight = commonest->first;
    return saving;
}

// The rules are written with a stand-in of the name's length, then named
// after what they say.
void nameTheTable(const Survey& survey, Styling& styling)
{
    const std::string standIn = styling.tableClass;
    std::uint64_t hash = survey.hash;
    for (const char c : styling.rules)
        hash = mixed(hash, static_cast<unsigned char>(c));
    styling.tableClass = tableClass(hash);
    for (std::size_t at = styling.rules.find(standIn); at != std::string::npos;
         at = styling.rules.find(standIn, at + standIn.size()))
        styling.rules.replace(at, standIn.size(), styling.tableClass);
}

} // namespace

Styling chooseStyling(const Survey& survey, int scale)
{
    Styling styling;
    styling.tableClass = tableClass(0);
    styling.ground = tableColour(survey.commonestColours, survey.anyTransparent);
    const long long saved = addColourClasses(survey, styling) + addRowHeightRule(survey, scale, styling);
    const long long blockCost = static_cast<long long>(sizeof "<style></style> class=" - 1 + styling.tableClass.size());
    if (saved <= blockCost) {
        styling.classOf.clear();
        styling.rules.clear();
        styling.rowHeight = 0;
    }
    nameTheTable(survey, styling);
    return styling;
}

} // namespace corvalen::compact
