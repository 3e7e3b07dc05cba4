#include "convert/mail/ImageSource.h"

#include <algorithm>
#include <cctype>

#include "convert/mail/TemplateImages.h"

namespace corvalen::convert {

namespace {

std::string lowered(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    return -1;
}

// Whitespace and padding skipped, as browsers read a data: URI.
std::optional<std::vector<std::uint8_t>> base64Decoded(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '=')
            continue;
        const int digit = base64Digit(c);
        if (digit < 0)
            return std::nullopt;
        bits = bits << 6 | static_cast<std::uint32_t>(digit);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> held));
        }
    }
    return bytes;
}

ImageSource dataSource(std::string_view uri)
{
    const std::size_t comma = uri.find(',');
    if (comma == std::string_view::npos)
        return OtherSource{"a data: URI without data"};
    const std::string head = lowered(uri.substr(0, comma));
    const std::string_view payload = uri.substr(comma + 1);
    if (head.size() >= 7 && head.compare(head.size() - 7, 7, ";base64") == 0) {
        auto bytes = base64Decoded(percentDecoded(payload));
        if (!bytes)
            return OtherSource{"a data: URI whose base64 is not valid"};
        return DataSource{std::move(*bytes)};
    }
    const std::string decoded = percentDecoded(payload);
    return DataSource{std::vector<std::uint8_t>(decoded.begin(), decoded.end())};
}

// The scheme of a URL ("https" of "https://..."), if it has one: letters
// first, then letters, digits, '+', '-' or '.', up to a ':'.
std::optional<std::string> schemeOf(std::string_view src)
{
    const std::size_t colon = src.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(src[0])))
        return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = src[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    // A Windows drive letter ("C:\pictures\logo.png") is a path.
    if (colon == 1)
        return std::nullopt;
    return lowered(src.substr(0, colon));
}

std::string_view withoutQueryOrFragment(std::string_view path)
{
    return path.substr(0, std::min(path.find('?'), path.find('#')));
}

ImageSource fileUrlSource(std::string_view url)
{
    std::string_view rest = url.substr(5); // after "file:"
    if (rest.rfind("//", 0) == 0) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string host = lowered(rest.substr(0, std::min(slash, rest.size())));
        if (!host.empty() && host != "localhost")
            return OtherSource{"a file on another machine (file://" + host + ")"};
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    return LocalSource{percentDecoded(withoutQueryOrFragment(rest))};
}

} // namespace

ImageSource imageSource(std::string_view src)
{
    // Browsers strip leading and trailing spaces of a URL.
    while (!src.empty() && std::isspace(static_cast<unsigned char>(src.front())))
        src.remove_prefix(1);
    while (!src.empty() && std::isspace(static_cast<unsigned char>(src.back())))
        src.remove_suffix(1);
    if (src.empty())
        return OtherSource{"no source"};
    if (const std::optional<std::string> scheme = schemeOf(src)) {
        if (*scheme == "data")
            return dataSource(src.substr(5));
        if (*scheme == "file")
            return fileUrlSource(src);
        if (*scheme == "cid")
            return OtherSource{"an attachment (cid:)"};
        if (*scheme == "http" || *scheme == "https")
            return OtherSource{"a remote picture (" + *scheme + ":)"};
        return OtherSource{"a source of another kind (" + *scheme + ":)"};
    }
    if (src.rfind("//", 0) == 0)
        return OtherSource{"a remote picture (//)"};
    if (src.front() == '/')
        return OtherSource{"a path from a web site's root"};
    return LocalSource{percentDecoded(withoutQueryOrFragment(src))};
}

std::vector<std::string> localPicturePaths(std::string_view html)
{
    std::vector<std::string> paths;
    for (const TemplateImage& image : templateImages(html)) {
        const ImageSource source = imageSource(image.attribute("src").value_or(""));
        if (const auto* local = std::get_if<LocalSource>(&source))
            if (std::find(paths.begin(), paths.end(), local->path) == paths.end())
                paths.push_back(local->path);
    }
    return paths;
}

} // namespace corvalen::convert
